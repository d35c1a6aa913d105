/*
 * Connects the protocol peer to the recording, the out-of-step report and the event callback. The
 * constructor sets observers on the peer: the start writes both headers and tells Joined, and each
 * confirmed tick goes to the recording, then the report, then any outside observer. Each frame
 * rebuilds the local input from the held keys and a one-shot restart flag and hands it to the
 * peer. It then flushes the recording about once a second of frames and turns changes in the
 * peer's state into events, with the end told only once.
 */
#include "network_game.h"

#include <cstdio>

namespace poyonpa::net {

// Sixteen lowercase hex digits, zero-padded: 255 gives "00000000000000ff"; the buffer holds the
// sixteen digits and the terminator.
std::string hexDigits(std::uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

NetworkGame::NetworkGame(Session &session, PeerSettings settings, Peer::Send send, std::string hostAddress)
    : peer_(session, std::move(settings), std::move(send), std::move(hostAddress))
{
    // The recording gets its header only if recordTo() came before the start.
    peer_.setStartedObserver([this](RollbackGame &) {
        report_.header(peer_.settings().gameVersion);
        if (recording_)
            recording_->header(peer_.settings().gameVersion);
        tell(NetworkEvent::Kind::Joined);
    });
    // The outside observer is called last, so a tick it sees is already in both the recording and
    // the report.
    peer_.setConfirmedObserver([this](std::int64_t tick, const TickInputs &in, const Session::Snapshot &after) {
        if (recording_)
            recording_->add(tick, in, after);
        report_.add(tick, in, after);
        if (confirmed_)
            confirmed_(tick, in, after);
    });
}

// A game dropped before its end still closes its recording.
NetworkGame::~NetworkGame() { finishRecording(); }

void NetworkGame::recordTo(std::ostream &out) { recording_ = std::make_unique<ConfirmedRecording>(out); }

void NetworkGame::finishRecording()
{
    if (recording_)
        recording_->finish();
}

void NetworkGame::steer(Steering steering, bool held)
{
    held_[static_cast<std::size_t>(steering.body)][static_cast<std::size_t>(steering.direction)] = held;
}

void NetworkGame::pressRestart()
{
    // A press outside Playing is dropped, not kept for later.
    if (peer_.state() == PeerState::Playing)
        restart_ = true;
}

PlayerInput NetworkGame::localInput()
{
    // The restart goes into exactly one frame's input and is then cleared; the directions of both
    // key sets are OR'd together, so left held on both sets still gives one left bit.
    PlayerInput in = restart_ ? kRestartBit : 0;
    restart_ = false;
    for (const auto &keys : held_)
        for (int d = 0; d < kDirectionCount; ++d)
            if (keys[static_cast<std::size_t>(d)])
                in = static_cast<PlayerInput>(in | directionBit(static_cast<Direction>(d)));
    return in;
}

void NetworkGame::begin() { tell(NetworkEvent::Kind::Waiting); }

void NetworkGame::receive(std::span<const std::uint8_t> bytes, const std::string &from, std::int64_t nowMs)
{
    peer_.receive(bytes, from, nowMs);
}

void NetworkGame::frame(std::int64_t nowMs)
{
    peer_.frame(nowMs, localInput());
    // The inputs confirmed since the last check reach the disk too.
    if (recording_ && ++framesSinceFlush_ >= kTicksPerSecond) {
        framesSinceFlush_ = 0;
        recording_->flush();
    }
    // The end is told on the first ended frame only, after the recording is finished; ended frames
    // return before the interruption check.
    if (ended()) {
        if (!endTold_) {
            endTold_ = true;
            finishRecording();
            tell(NetworkEvent::Kind::Ended);
        }
        return;
    }
    // Only changes are told: a silence lasting many frames gives one Interrupted, then one
    // Resumed.
    if (peer_.interrupted() != interruptedTold_) {
        interruptedTold_ = peer_.interrupted();
        tell(interruptedTold_ ? NetworkEvent::Kind::Interrupted : NetworkEvent::Kind::Resumed);
    }
}

void NetworkGame::tell(NetworkEvent::Kind kind)
{
    if (!events_)
        return;
    NetworkEvent event;
    event.kind = kind;
    // Ended carries the peer's end, Interrupted the silence so far, and Resumed how long the last
    // silence lasted; Waiting and Joined carry nothing more.
    if (kind == NetworkEvent::Kind::Ended)
        event.end = peer_.end();
    else if (kind == NetworkEvent::Kind::Interrupted)
        event.silenceMs = peer_.silenceMs();
    else if (kind == NetworkEvent::Kind::Resumed)
        event.silenceMs = peer_.lastSilenceMs();
    events_(event);
}

std::string NetworkGame::outOfStepReport() const
{
    const PeerEnd &end = peer_.end();
    // Empty for every other kind of end.
    if (end.reason != EndReason::OutOfStep)
        return {};
    std::string out = report_.upTo(end.tick);
    // The other side's digest may never have arrived; it then reads "unknown".
    out += "# the two games went out of step at tick " + std::to_string(end.tick) + " (digest " +
           hexDigits(end.ourDigest) + " here, " +
           (end.theirDigest ? hexDigits(*end.theirDigest) : std::string("unknown")) + " there)\n";
    // This side's state is added only when the report kept a trace for that tick.
    if (const std::optional<std::string> trace = report_.traceAt(end.tick))
        out += "# this side's state at that tick:\n# check " + *trace + '\n';
    return out;
}

std::string NetworkGame::outOfStepReportName() const
{
    // Tick 1234 on the host gives "poyonpa-out-of-step-tick-1234-host.rec".
    return "poyonpa-out-of-step-tick-" + std::to_string(peer_.end().tick) +
           (peer_.settings().host ? "-host" : "-join") + ".rec";
}

} // namespace poyonpa::net
