#include "peer.h"

#include "match/match_state.h"

#include <algorithm>
#include <cstdio>

namespace poyonpa::net {

namespace {

constexpr std::int64_t kHelloEveryMs = 100;
// A tick period, for the clocks' agreement.
constexpr std::int64_t kTickMs = kTickMilliseconds;
// Goodbyes are sent more than once: one may be lost.
constexpr int kGoodbyes = 3;

std::string hex(std::uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

PeerEnd endFor(EndReason reason)
{
    PeerEnd end;
    end.reason = reason;
    return end;
}

} // namespace

std::string describe(const PeerEnd &end)
{
    switch (end.reason) {
    case EndReason::None: return {};
    case EndReason::LocalQuit: return "network game left";
    case EndReason::OtherQuit: return "the other player left the game";
    case EndReason::Silent: return "the other player is gone: nothing heard for 5 s";
    case EndReason::NoAnswer: return "no answer from the host";
    case EndReason::Full: return "the host already has a player";
    case EndReason::Refused:
        switch (end.refusal) {
        case RefuseReason::Protocol:
            return "refused: network protocol " + std::to_string(end.ourProtocol) + " here, " +
                   std::to_string(end.theirProtocol) + " at the host";
        case RefuseReason::GameVersion:
            return "refused: game version " + end.ourVersion + " here, " + end.theirVersion + " at the host";
        case RefuseReason::Rules:
            return "refused: rules " + hex(end.ourRules) + " here, " + hex(end.theirRules) + " at the host";
        case RefuseReason::Full: return "the host already has a player";
        }
        return "refused";
    case EndReason::OutOfStep:
        return "the two games went out of step at tick " + std::to_string(end.tick) + " (digest " + hex(end.ourDigest) +
               " here, " + (end.theirDigest ? hex(*end.theirDigest) : std::string("unknown")) + " there)";
    }
    return {};
}

Peer::Peer(Session &session, PeerSettings settings, Send send, std::string hostAddress)
    : session_(session), settings_(std::move(settings)), send_(std::move(send)), other_(std::move(hostAddress))
{
    settings_.inputDelay = std::clamp(settings_.inputDelay, 0, RollbackGame::kMaxInputDelay);
    settings_.window = std::clamp(settings_.window, 0, RollbackGame::kMaxWindow);
    if (settings_.host)
        sessionNumber_ = settings_.nonce;
    else
        joinerNonce_ = settings_.nonce;
}

Peer::~Peer() = default;

void Peer::sendTo(const Datagram &datagram, const std::string &to)
{
    ++counters_.sent;
    counters_.sentBytes += static_cast<long long>(datagram.size);
    send_(datagram, to);
}

void Peer::start(std::int64_t nowMs)
{
    state_ = PeerState::Playing;
    startedAt_ = nowMs;
    lastHeard_ = nowMs;
    game_ = std::make_unique<RollbackGame>(session_, settings_.host ? 0 : 1, settings_.window, settings_.inputDelay);
    game_->setLocalInputsHeldThere(0);
    game_->setConfirmedObserver([this](std::int64_t tick, const TickInputs &inputs, const Session::Snapshot &after) {
        if (confirmed_)
            confirmed_(tick, inputs, after);
        if ((tick + 1) % kDigestEveryTicks == 0)
            confirmedDigest(tick + 1, stateDigest(after.state));
    });
    if (started_)
        started_(*game_);
}

void Peer::finish(const PeerEnd &end)
{
    if (state_ == PeerState::Ended)
        return;
    state_ = PeerState::Ended;
    end_ = end;
    end_.ourProtocol = kProtocolVersion;
    end_.ourVersion = settings_.gameVersion;
    end_.ourRules = settings_.rules;
}

void Peer::quit()
{
    if (state_ != PeerState::Playing) {
        finish(endFor(EndReason::LocalQuit));
        return;
    }
    state_ = PeerState::Leaving;
    leavingSince_ = lastNow_;
    ourLast_ = game_->localInputsHeld();
}

std::int64_t Peer::lastTick() const
{
    if (ourLast_ < 0)
        return theirLast_;
    return theirLast_ < 0 ? ourLast_ : std::min(ourLast_, theirLast_);
}

void Peer::sendBye(ByeReason reason, std::int64_t tick, int copies)
{
    Bye bye;
    bye.session = sessionNumber_;
    bye.reason = reason;
    bye.tick = static_cast<std::uint32_t>(tick);
    const Datagram d = encode(bye);
    for (int k = 0; k < copies; ++k)
        sendTo(d, other_);
}

void Peer::receive(std::span<const std::uint8_t> bytes, const std::string &from, std::int64_t nowMs)
{
    ++counters_.received;
    counters_.receivedBytes += static_cast<long long>(bytes.size());
    lastNow_ = nowMs;
    const std::optional<Message> message = decode(bytes);
    if (!message) {
        ++counters_.malformed;
        return;
    }
    if (state_ == PeerState::Ended)
        return;
    const Message &m = *message;
    if (settings_.host && m.type == MessageType::Hello) {
        receiveHello(m.hello, from, nowMs);
        return;
    }
    // Past the handshake only the other player is heard.
    if (from != other_ || other_.empty()) {
        ++counters_.strangers;
        return;
    }
    if (!settings_.host && state_ == PeerState::Waiting) {
        if (m.type == MessageType::Welcome && m.welcome.joinerNonce == joinerNonce_) {
            sessionNumber_ = m.welcome.session;
            start(nowMs);
        } else if (m.type == MessageType::Refuse && m.refuse.joinerNonce == joinerNonce_) {
            PeerEnd end;
            end.reason = m.refuse.reason == RefuseReason::Full ? EndReason::Full : EndReason::Refused;
            end.refusal = m.refuse.reason;
            end.theirProtocol = m.refuse.protocol;
            end.theirVersion = m.refuse.gameVersion;
            end.theirRules = m.refuse.rules;
            finish(end);
        } else {
            ++counters_.strangers;
        }
        return;
    }
    if (state_ != PeerState::Playing && state_ != PeerState::Leaving) {
        ++counters_.strangers;
        return;
    }
    if (m.type == MessageType::Play && m.play.session == sessionNumber_) {
        lastHeard_ = nowMs;
        receivePlay(m.play, nowMs);
    } else if (m.type == MessageType::Bye && m.bye.session == sessionNumber_) {
        lastHeard_ = nowMs;
        if (m.bye.reason == ByeReason::Quit) {
            // Played out to its last tick by frame().
            if (theirLast_ < 0) {
                theirLast_ = m.bye.tick;
                if (state_ == PeerState::Playing)
                    leavingSince_ = nowMs;
            }
        } else {
            PeerEnd end = endFor(EndReason::OutOfStep);
            end.tick = m.bye.tick;
            for (const DigestAt &d : ours_)
                if (d.tick == end.tick)
                    end.ourDigest = d.digest;
            for (const DigestAt &d : theirs_)
                if (d.tick == end.tick)
                    end.theirDigest = d.digest;
            finish(end);
        }
    } else {
        ++counters_.strangers;
    }
}

void Peer::receiveHello(const Hello &hello, const std::string &from, std::int64_t nowMs)
{
    if (state_ == PeerState::Playing) {
        if (from == other_ && hello.joinerNonce == joinerNonce_) {
            // Our welcome was lost: the same player asks again.
            sendTo(encode(Welcome{joinerNonce_, sessionNumber_}), from);
        } else if (from != other_) {
            Refuse refuse;
            refuse.reason = RefuseReason::Full;
            refuse.gameVersion = settings_.gameVersion;
            refuse.rules = settings_.rules;
            refuse.joinerNonce = hello.joinerNonce;
            sendTo(encode(refuse), from);
        } else {
            ++counters_.strangers;
        }
        return;
    }
    Refuse refuse;
    refuse.gameVersion = settings_.gameVersion;
    refuse.rules = settings_.rules;
    refuse.joinerNonce = hello.joinerNonce;
    bool refused = true;
    if (hello.protocol != kProtocolVersion)
        refuse.reason = RefuseReason::Protocol;
    else if (hello.gameVersion != settings_.gameVersion)
        refuse.reason = RefuseReason::GameVersion;
    else if (hello.rules != settings_.rules)
        refuse.reason = RefuseReason::Rules;
    else
        refused = false;
    if (refused) {
        sendTo(encode(refuse), from);
        lastRefusal_ = endFor(EndReason::Refused);
        lastRefusal_.refusal = refuse.reason;
        // Said from the joiner's side: its values "here", ours "there".
        lastRefusal_.ourProtocol = hello.protocol;
        lastRefusal_.theirProtocol = kProtocolVersion;
        lastRefusal_.ourVersion = hello.gameVersion;
        lastRefusal_.theirVersion = settings_.gameVersion;
        lastRefusal_.ourRules = hello.rules;
        lastRefusal_.theirRules = settings_.rules;
        return;
    }
    other_ = from;
    joinerNonce_ = hello.joinerNonce;
    sendTo(encode(Welcome{joinerNonce_, sessionNumber_}), from);
    start(nowMs);
}

void Peer::receivePlay(const Play &play, std::int64_t nowMs)
{
    // The newest reading of the other clock, for the round trip; an older
    // datagram overtaken on the way tells nothing new.
    if (!hasTheirClock_ || static_cast<std::int32_t>(play.sentAt - theirSentAt_) > 0) {
        hasTheirClock_ = true;
        theirSentAt_ = play.sentAt;
        theirSentAtCame_ = nowMs;
    }
    if (play.hasEcho) {
        const auto trip = static_cast<std::int32_t>(static_cast<std::uint32_t>(nowMs) - play.echo);
        if (trip >= 0 && trip < 60'000)
            roundTrip_ = trip;
    }
    if (play.tick > theirTick_) {
        theirTick_ = play.tick;
        theirTickCame_ = nowMs;
    }
    inputsTheyHold_ = std::clamp<std::int64_t>(play.inputsHeld, inputsTheyHold_, game_->localInputsHeld());
    game_->setLocalInputsHeldThere(inputsTheyHold_);
    std::int64_t t = play.firstTick;
    for (std::size_t k = 0; k < play.runCount; ++k) {
        for (int n = 0; n < play.runs[k].length; ++n)
            game_->setRemoteInput(t++, play.runs[k].input);
    }
    if (play.hasDigest && play.digestTick > 0 && play.digestTick % kDigestEveryTicks == 0)
        theirDigest(play.digestTick, play.digest);
}

void Peer::confirmedDigest(std::int64_t tick, std::uint64_t digest)
{
    ours_[static_cast<std::size_t>(tick / kDigestEveryTicks) % ours_.size()] = {tick, digest};
    lastOurs_ = {tick, digest};
    compareDigests(tick);
}

void Peer::theirDigest(std::int64_t tick, std::uint64_t digest)
{
    theirs_[static_cast<std::size_t>(tick / kDigestEveryTicks) % theirs_.size()] = {tick, digest};
    compareDigests(tick);
}

void Peer::compareDigests(std::int64_t tick)
{
    const std::size_t k = static_cast<std::size_t>(tick / kDigestEveryTicks);
    const DigestAt &ours = ours_[k % ours_.size()];
    const DigestAt &theirs = theirs_[k % theirs_.size()];
    if ((state_ != PeerState::Playing && state_ != PeerState::Leaving) || ours.tick != tick || theirs.tick != tick ||
        ours.digest == theirs.digest)
        return;
    PeerEnd end = endFor(EndReason::OutOfStep);
    end.tick = tick;
    end.ourDigest = ours.digest;
    end.theirDigest = theirs.digest;
    sendBye(ByeReason::OutOfStep, tick, kGoodbyes);
    finish(end);
}

bool Peer::holdBack(std::int64_t nowMs)
{
    if (roundTrip_ < 0 || theirTick_ == 0)
        return false;
    // Where the other side's tick is now, by its last word and half a round
    // trip: the side that runs ahead skips a tick now and then until they
    // agree, so that neither keeps guessing more than the link makes it.
    const std::int64_t theirsNow = theirTick_ + (nowMs - theirTickCame_ + roundTrip_ / 2) / kTickMs;
    const std::int64_t ahead = game_->tick() - theirsNow;
    const bool hold = ahead >= 2 && !heldBackLast_;
    heldBackLast_ = hold;
    return hold;
}

void Peer::frame(std::int64_t nowMs, PlayerInput local)
{
    if (state_ == PeerState::Ended)
        return;
    if (state_ == PeerState::Waiting) {
        if (settings_.host)
            return;
        if (startedAt_ < 0)
            startedAt_ = nowMs;
        if (nowMs - startedAt_ > kGoneAfterMs) {
            finish(endFor(EndReason::NoAnswer));
            return;
        }
        if (nowMs - lastHelloAt_ >= kHelloEveryMs) {
            lastHelloAt_ = nowMs;
            Hello hello;
            hello.gameVersion = settings_.gameVersion;
            hello.rules = settings_.rules;
            hello.joinerNonce = joinerNonce_;
            sendTo(encode(hello), other_);
        }
        return;
    }
    lastNow_ = nowMs;
    ++frames_;
    const std::int64_t silence = nowMs - lastHeard_;
    if (silence > kGoneAfterMs) {
        finish(endFor(EndReason::Silent));
        return;
    }
    interrupted_ = silence > kInterruptedAfterMs;
    const std::int64_t last = lastTick();
    if (last >= 0) {
        playOut(nowMs, local);
        return;
    }
    if (interrupted_ || !game_->mayAdvance()) {
        ++counters_.waited;
        game_->catchUp();
    } else if (holdBack(nowMs)) {
        ++counters_.heldBack;
        game_->catchUp();
    } else {
        game_->advance(local);
    }
    if (state_ == PeerState::Playing)
        sendPlay(nowMs);
}

void Peer::playOut(std::int64_t nowMs, PlayerInput local)
{
    const std::int64_t last = lastTick();
    if (game_->tick() < last) {
        // The leaving side adds no input; the staying one plays on to the
        // leaver's last tick.
        if (state_ == PeerState::Leaving)
            game_->advanceDecided();
        else if (game_->mayAdvance())
            game_->advance(local);
        else
            game_->catchUp();
    } else {
        game_->catchUp();
    }
    sendPlay(nowMs);
    if (ourLast_ >= 0)
        sendBye(ByeReason::Quit, ourLast_, 1);
    // Done once both have confirmed every tick to the last: this side
    // knows that of the other by the inputs it holds.
    const bool played = game_->confirmed() >= last && inputsTheyHold_ >= last;
    const bool theyPlayed = game_->confirmed() >= last;
    const bool late = nowMs - leavingSince_ > 1000;
    if (state_ == PeerState::Leaving ? (played || late) : (theyPlayed || late))
        finish(endFor(state_ == PeerState::Leaving ? EndReason::LocalQuit : EndReason::OtherQuit));
}

void Peer::sendPlay(std::int64_t nowMs)
{
    Play play;
    play.session = sessionNumber_;
    play.sentAt = static_cast<std::uint32_t>(nowMs);
    if (hasTheirClock_) {
        play.hasEcho = true;
        play.echo = theirSentAt_ + static_cast<std::uint32_t>(nowMs - theirSentAtCame_);
    }
    play.tick = static_cast<std::uint32_t>(game_->tick());
    play.inputsHeld = static_cast<std::uint32_t>(game_->remoteInputsHeld());
    // Every input the other side may not have: from the first it lacks.
    const std::int64_t first = inputsTheyHold_;
    play.firstTick = static_cast<std::uint32_t>(first);
    for (std::int64_t t = first; t < game_->localInputsHeld() && play.runCount <= kMaxRuns; ++t) {
        const PlayerInput in = game_->localInput(t);
        if (play.runCount > 0 && play.runs[play.runCount - 1].input == in &&
            play.runs[play.runCount - 1].length < 255) {
            ++play.runs[play.runCount - 1].length;
        } else if (play.runCount < kMaxRuns) {
            play.runs[play.runCount++] = {1, in};
        } else {
            break;
        }
    }
    // The last digest, in every tenth datagram: a lost one comes again.
    if (lastOurs_.tick > 0 && frames_ % 10 == 0) {
        play.hasDigest = true;
        play.digestTick = static_cast<std::uint32_t>(lastOurs_.tick);
        play.digest = lastOurs_.digest;
    }
    sendTo(encode(play), other_);
}

} // namespace poyonpa::net
