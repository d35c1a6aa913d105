#include "peer.h"

#include "match/match_state.h"

#include <algorithm>

namespace poyonpa::net {

namespace {

PeerEnd endFor(EndReason reason)
{
    PeerEnd end;
    end.reason = reason;
    return end;
}

} // namespace

Peer::Peer(Session &session, PeerSettings settings, Send send, std::string hostAddress)
    : session_(session), settings_(std::move(settings)), send_(std::move(send)), other_(std::move(hostAddress))
{
    settings_.inputDelay = std::clamp(settings_.inputDelay, 0, kMaxInputDelay);
    settings_.window = std::clamp(settings_.window, 0, kMaxWindow);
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
        if ((tick + 1) % kDigestEveryTicks == 0) {
            const auto parting = digests_.ours(tick + 1, stateDigest(after.state));
            if (playing())
                parted(parting);
        }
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
    leaving_.weQuit(game_->localInputsHeld(), lastNow_);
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
        receiveAnswer(m, nowMs);
        return;
    }
    if (!playing()) {
        ++counters_.strangers;
        return;
    }
    if (m.type == MessageType::Play && m.play.session == sessionNumber_) {
        lastHeard_ = nowMs;
        link_.heard(m.play, nowMs, *game_);
        clocks_.heard(m.play.tick, nowMs);
        if (m.play.hasDigest)
            parted(digests_.theirs(m.play.digestTick, m.play.digest));
    } else if (m.type == MessageType::Bye && m.bye.session == sessionNumber_) {
        lastHeard_ = nowMs;
        receiveBye(m.bye, nowMs);
    } else {
        ++counters_.strangers;
    }
}

void Peer::receiveAnswer(const Message &m, std::int64_t nowMs)
{
    if (m.type == MessageType::Welcome && m.welcome.joinerNonce == joinerNonce_) {
        sessionNumber_ = m.welcome.session;
        start(nowMs);
    } else if (m.type == MessageType::Refuse && m.refuse.joinerNonce == joinerNonce_) {
        finish(endForRefusal(m.refuse));
    } else {
        ++counters_.strangers;
    }
}

void Peer::receiveBye(const Bye &bye, std::int64_t nowMs)
{
    if (bye.reason == ByeReason::Quit) {
        // Played out to its last tick by frame().
        leaving_.theyQuit(bye.tick, nowMs, state_ == PeerState::Playing);
        return;
    }
    PeerEnd end = endFor(EndReason::OutOfStep);
    end.tick = bye.tick;
    end.ourDigest = digests_.oursAt(end.tick).value_or(0);
    end.theirDigest = digests_.theirsAt(end.tick);
    finish(end);
}

void Peer::receiveHello(const Hello &hello, const std::string &from, std::int64_t nowMs)
{
    if (state_ == PeerState::Playing) {
        if (from == other_ && hello.joinerNonce == joinerNonce_)
            // Our welcome was lost: the same player asks again.
            sendTo(encode(Welcome{joinerNonce_, sessionNumber_}), from);
        else if (from != other_)
            sendTo(encode(refusal(RefuseReason::Full, own(), hello.joinerNonce)), from);
        else
            ++counters_.strangers;
        return;
    }
    if (const std::optional<RefuseReason> why = refusalFor(hello, own())) {
        const Refuse refuse = refusal(*why, own(), hello.joinerNonce);
        sendTo(encode(refuse), from);
        lastRefusal_ = refusalAsSeenByJoiner(hello, refuse);
        return;
    }
    other_ = from;
    joinerNonce_ = hello.joinerNonce;
    sendTo(encode(Welcome{joinerNonce_, sessionNumber_}), from);
    start(nowMs);
}

void Peer::parted(const std::optional<DigestCheck::Parting> &parting)
{
    if (!parting || !playing())
        return;
    PeerEnd end = endFor(EndReason::OutOfStep);
    end.tick = parting->tick;
    end.ourDigest = parting->ours;
    end.theirDigest = parting->theirs;
    sendBye(ByeReason::OutOfStep, parting->tick, Leaving::kGoodbyeCopies);
    finish(end);
}

void Peer::sayHello(std::int64_t nowMs)
{
    // A joiner whose host is not known yet has nobody to greet, nor to
    // wait for.
    if (other_.empty())
        return;
    if (startedAt_ < 0)
        startedAt_ = nowMs;
    if (nowMs - startedAt_ > kGoneAfterMs) {
        finish(endFor(EndReason::NoAnswer));
        return;
    }
    if (nowMs - lastHelloAt_ >= kHelloEveryMs) {
        lastHelloAt_ = nowMs;
        sendTo(encode(helloFrom(own(), joinerNonce_)), other_);
    }
}

void Peer::frame(std::int64_t nowMs, PlayerInput local)
{
    if (state_ == PeerState::Ended)
        return;
    if (state_ == PeerState::Waiting) {
        if (!settings_.host)
            sayHello(nowMs);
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
    if (leaving_.lastTick() >= 0) {
        playOut(nowMs, local);
        return;
    }
    if (interrupted_ || !game_->mayAdvance()) {
        ++counters_.waited;
        game_->catchUp();
    } else if (clocks_.holdBack(game_->tick(), nowMs, link_.roundTripMs())) {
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
    const std::int64_t last = leaving_.lastTick();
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
    if (leaving_.weAreLeaving())
        sendBye(ByeReason::Quit, leaving_.ourLastTick(), 1);
    // Done once both have confirmed every tick to the last: this side
    // knows that of the other by the inputs it holds.
    const bool played = game_->confirmed() >= last && link_.inputsTheyHold() >= last;
    const bool theyPlayed = game_->confirmed() >= last;
    const bool late = leaving_.tooLong(nowMs);
    if (state_ == PeerState::Leaving ? (played || late) : (theyPlayed || late))
        finish(endFor(state_ == PeerState::Leaving ? EndReason::LocalQuit : EndReason::OtherQuit));
}

void Peer::sendPlay(std::int64_t nowMs)
{
    Play play;
    play.session = sessionNumber_;
    link_.fill(play, nowMs, *game_);
    digests_.fill(play, frames_);
    sendTo(encode(play), other_);
}

} // namespace poyonpa::net
