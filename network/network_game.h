// A network game as the network session plays it: the protocol's peer and
// its rollback, the local player's input gathered from the directions held,
// the confirmed ticks recorded, a report kept should the two games part,
// and what happens told as typed events. It builds no text for the player,
// owns no socket and reads no clock: the session brings the datagrams and
// the time, and tells the front-ends.
#pragma once

#include "confirmed_recording.h"
#include "out_of_step_report.h"
#include "peer.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace poyonpa::net {

struct NetworkEvent {
    enum class Kind {
        Waiting,     // the host waits for a player, the joiner for an answer
        Joined,      // both play, before the first tick
        Interrupted, // nothing heard for a while: the game waits
        Resumed,     // heard again
        Ended,       // `end` says how
    };
    Kind kind = Kind::Waiting;
    PeerEnd end;
    // Interrupted: how long nothing has been heard; Resumed: how long the
    // interruption lasted.
    std::int64_t silenceMs = 0;
};

class NetworkGame {
public:
    NetworkGame(Session &session, PeerSettings settings, Peer::Send send, std::string hostAddress = {});
    ~NetworkGame();

    using Events = std::function<void(const NetworkEvent &event)>;
    void setEvents(Events events) { events_ = std::move(events); }
    // Each tick as it is confirmed, after the game's own recording has it.
    void setConfirmedObserver(RollbackGame::ConfirmedTick observer) { confirmed_ = std::move(observer); }

    // Writes the confirmed ticks to `out` as a recording, from the game's
    // start on, flushed at each check and at least once a second of frames.
    // Call before the game starts.
    void recordTo(std::ostream &out);
    // The last ticks and check, once; the recording is then complete.
    void finishRecording();

    // The local player: a key of either body steers the player's own body.
    void steer(Steering steering, bool held);
    // Restart, in the next frame (only while playing).
    void pressRestart();

    // The first event: waiting.
    void begin();
    void receive(std::span<const std::uint8_t> bytes, const std::string &from, std::int64_t nowMs);
    // Every tick period; then the events that the frame brought.
    void frame(std::int64_t nowMs);
    void quit() { peer_.quit(); }

    Peer &peer() { return peer_; }
    const Peer &peer() const { return peer_; }
    bool ended() const { return peer_.state() == PeerState::Ended; }

    // After an end out of step: the inputs played up to the tick where the
    // games parted, as a recording, with the digests and this side's state
    // there in comments. The same on both sides but for those comments. A
    // long game's report begins some seconds before the parting, with a
    // few lines that bring a new game to where this one stood there.
    std::string outOfStepReport() const;
    // Its file name: the tick and the side.
    std::string outOfStepReportName() const;

private:
    PlayerInput localInput();
    void tell(NetworkEvent::Kind kind);

    Peer peer_;
    Events events_;
    RollbackGame::ConfirmedTick confirmed_;
    // Held by direction, for each set of keys.
    std::array<std::array<bool, kDirectionCount>, kBodyCount> held_{};
    bool restart_ = false;
    bool interruptedTold_ = false;
    bool endTold_ = false;
    std::unique_ptr<ConfirmedRecording> recording_;
    int framesSinceFlush_ = 0;
    OutOfStepReport report_;
};

} // namespace poyonpa::net
