#include "peer.h"

#include "match/match_state.h"

#include <algorithm>

namespace poyonpa::net {

Peer::Peer(Session &session, PeerSettings settings, Send send, std::string hostAddress)
    : session_(session), settings_(std::move(settings)), send_(std::move(send)), other_(std::move(hostAddress)),
      clocks_(!settings_.host)
{
    settings_.window = std::clamp(settings_.window, 0, kMaxWindow);
    // In lockstep a tick waits for the other side's input: were no input
    // decided before its tick, two sides in lockstep would wait for each
    // other for ever.
    settings_.inputDelay = std::clamp(settings_.inputDelay, settings_.window == 0 ? 1 : 0, kMaxInputDelay);
    if (settings_.host) {
        sessionNumber_ = settings_.nonce;
        secret_ = settings_.secret;
    } else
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
        if (releaseAll_) {
            released_ = tick + 1;
            if (confirmed_)
                confirmed_(tick, inputs, after);
        } else if (state_ != PeerState::Ended) {
            held_.push_back({tick, inputs, after});
        }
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
    endedAt_ = lastNow_;
    // Only an end by silence cuts the recording short, where both sides
    // agree; any other tells every tick confirmed, as before the end.
    if (end.reason != EndReason::Silent) {
        release(INT64_MAX);
        releaseAll_ = true;
    }
    held_.clear();
    end_ = end;
    end_.ourProtocol = kProtocolVersion;
    end_.ourVersion = settings_.gameVersion;
    end_.ourRules = settings_.rules;
}

void Peer::quit()
{
    if (state_ != PeerState::Playing) {
        finish(endOf(EndReason::LocalQuit));
        return;
    }
    state_ = PeerState::Leaving;
    leaving_.weQuit(game_->localInputsHeld(), lastNow_);
}

void Peer::release(std::int64_t upTo)
{
    while (!held_.empty() && held_.front().tick < upTo) {
        const Held h = std::move(held_.front());
        held_.pop_front();
        released_ = h.tick + 1;
        if (confirmed_)
            confirmed_(h.tick, h.inputs, h.after);
    }
}

void Peer::sendBye(ByeReason reason, std::int64_t tick, int copies, const std::string &to)
{
    Bye bye;
    bye.session = sessionNumber_;
    bye.secret = secret_;
    bye.reason = reason;
    bye.tick = static_cast<std::uint32_t>(tick);
    const Datagram d = encode(bye);
    for (int k = 0; k < copies; ++k)
        sendTo(d, to);
}

bool Peer::ofThisGame(const Message &m) const
{
    if (m.type == MessageType::Play)
        return m.play.session == sessionNumber_ && m.play.secret == secret_;
    if (m.type == MessageType::Bye)
        return m.bye.session == sessionNumber_ && m.bye.secret == secret_;
    return false;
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
    const Message &m = *message;
    if (state_ == PeerState::Ended) {
        answerAfterEnd(m, from, nowMs);
        return;
    }
    if (settings_.host && m.type == MessageType::Hello) {
        receiveHello(m.hello, from, nowMs);
        return;
    }
    // Past the handshake only the other player is heard: from its address,
    // or from a new one (its router's mapping changed) with the secret.
    if (other_.empty() || (from != other_ && !(playing() && ofThisGame(m)))) {
        ++counters_.strangers;
        return;
    }
    if (from != other_) {
        other_ = from;
        ++counters_.moved;
    }
    if (!settings_.host && state_ == PeerState::Waiting) {
        receiveAnswer(m, nowMs);
        return;
    }
    if (!playing()) {
        ++counters_.strangers;
        return;
    }
    if (!ofThisGame(m)) {
        ++counters_.strangers;
        return;
    }
    // Only the first datagram after the silence tells it: others may come
    // before the next frame notices the silence is over.
    if (interrupted_ && nowMs - lastHeard_ > kInterruptedAfterMs)
        lastSilenceMs_ = nowMs - lastHeard_;
    lastHeard_ = nowMs;
    if (m.type == MessageType::Play) {
        const int roundTrip = link_.heard(m.play, nowMs, *game_);
        clocks_.heard(m.play.tick, m.play.sentAt, roundTrip, nowMs);
        if (m.play.hasDigest)
            parted(digests_.theirs(m.play.digestTick, m.play.digest));
    } else {
        receiveBye(m.bye, nowMs);
    }
}

void Peer::receiveAnswer(const Message &m, std::int64_t nowMs)
{
    if (m.type == MessageType::Welcome && m.welcome.joinerNonce == joinerNonce_) {
        sessionNumber_ = m.welcome.session;
        secret_ = m.welcome.secret;
        start(nowMs);
    } else if (m.type == MessageType::Refuse && m.refuse.joinerNonce == joinerNonce_) {
        finish(endForRefusal(m.refuse));
    } else {
        ++counters_.strangers;
    }
}

void Peer::receiveBye(const Bye &bye, std::int64_t nowMs)
{
    // The other side heard nothing for long. Its proposal is taken if
    // earlier than ours, its end as it is; either way within what both
    // recordings can hold: from what was told to what was confirmed.
    if (bye.reason == ByeReason::Unheard || bye.reason == ByeReason::UnheardEnded) {
        std::int64_t tick = bye.tick;
        if (bye.reason == ByeReason::Unheard)
            tick = std::min(tick, unheardSince_ >= 0 ? proposedEnd_ : link_.settled(*game_));
        endUnheard(std::clamp(tick, released_, std::max(released_, game_->confirmed())));
        return;
    }
    if (bye.reason == ByeReason::Quit) {
        // Played out to its last tick by frame().
        leaving_.theyQuit(bye.tick, nowMs, state_ == PeerState::Playing);
        return;
    }
    PeerEnd end = endOf(EndReason::OutOfStep);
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
            sendTo(encode(Welcome{joinerNonce_, sessionNumber_, secret_}), from);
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
    sendTo(encode(Welcome{joinerNonce_, sessionNumber_, secret_}), from);
    start(nowMs);
}

void Peer::parted(const std::optional<DigestCheck::Parting> &parting)
{
    if (!parting || !playing())
        return;
    PeerEnd end = endOf(EndReason::OutOfStep);
    end.tick = parting->tick;
    end.ourDigest = parting->ours;
    end.theirDigest = parting->theirs;
    sendBye(ByeReason::OutOfStep, parting->tick, Leaving::kGoodbyeCopies, other_);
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
    if (nowMs - startedAt_ > kNoAnswerAfterMs) {
        PeerEnd end = endOf(EndReason::NoAnswer);
        end.triedAddress = other_;
        finish(end);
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
    interrupted_ = silence > kInterruptedAfterMs;
    if (unheardSince_ >= 0 || silence > kGoneAfterMs) {
        unheard(nowMs);
        return;
    }
    if (leaving_.lastTick() >= 0) {
        playOut(nowMs, local);
        return;
    }
    if (interrupted_ || !game_->mayAdvance()) {
        ++counters_.waited;
        game_->catchUp();
    } else if (clocks_.holdBack()) {
        ++counters_.heldBack;
        game_->catchUp();
    } else {
        game_->advance(local);
    }
    clocks_.ran(game_->tick(), nowMs);
    if (state_ == PeerState::Playing)
        sendPlay(nowMs);
    release(std::min(link_.settled(*game_), link_.theySettled()));
}

void Peer::sendPlay(std::int64_t nowMs)
{
    // A link silent for a while gets a few datagrams a second: enough to
    // notice its return at once, the full rate as soon as it is back.
    if (nowMs - lastHeard_ > kSlowAfterMs && nowMs - lastPlaySentAt_ < kSlowSendEveryMs)
        return;
    lastPlaySentAt_ = nowMs;
    Play play;
    play.session = sessionNumber_;
    play.secret = secret_;
    link_.fill(play, nowMs, *game_);
    digests_.fill(play, frames_);
    sendTo(encode(play), other_);
}

} // namespace poyonpa::net
