// One side of a network game as both front-ends play it, over whatever
// transport carries its datagrams: the game and its frames on the tick
// grid, a host's reach (its routers asked, a STUN server asked, a verdict),
// a joiner's host looked up, the recording, the report of two games gone
// out of step, and the ways a game ends. What happens comes as one ordered
// stream of events; the figures that change every datagram are pulled. It
// builds no sentence: the front-ends word the events.
#pragma once

#include "address.h"
#include "frame_grid.h"
#include "internet/home_router.h"
#include "internet/reachability.h"
#include "network_game.h"
#include "transport.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace poyonpa::net {

class HostReach;

// What a player chose for a network game.
struct SessionOptions {
    bool host = true;
    std::uint16_t port = kDefaultPort; // the host's own
    HostAndPort join;                  // the joiner's host
    int inputDelay = kDefaultInputDelay;
    int window = kDefaultWindow;
    // A host's: ask the home router to forward the port, and a STUN server
    // where it sees the host; either way a verdict follows.
    bool askRouter = false;
    std::optional<HostAndPort> stun;
    // A host that has waited this long for a player gives up (0: never).
    std::int64_t waitAtMostMs = 0;
    // Where a report of two games gone out of step is written (none when
    // empty).
    std::filesystem::path reportFolder;
};

// How a game ended, with what the session did about it.
struct SessionEnd {
    PeerEnd how;
    // HostNotFound: the system's words, when it had any beyond "not found".
    std::string lookupDetail;
    // OutOfStep: the report's file; written, or the system's reason why not.
    std::filesystem::path reportPath;
    bool reportWritten = false;
    std::string reportProblem;
    // The recording lost lines: the disk refused them.
    bool recordingFailed = false;
};

struct SessionEvent {
    enum class Kind {
        Waiting,     // the host waits for a player; the joiner greets `address`
        Verdict,     // a host learnt who can reach it (again, should it change)
        Joined,      // both play, before the first tick
        Interrupted, // nothing heard for `seconds` (again at each new second)
        Resumed,     // heard again after `silenceMs` (`seconds`, rounded)
        Ended,       // `end` says how
    };
    Kind kind = Kind::Waiting;
    // Waiting: a joiner's host, its name until found, then its address.
    std::string address;
    bool lookingUp = false;
    std::optional<internet::Verdict> verdict;
    std::int64_t seconds = 0;
    std::int64_t silenceMs = 0;
    SessionEnd end;
};

// What the front-end implements: the events in order, and the moments
// around each frame.
class SessionListener {
public:
    virtual void happened(const SessionEvent &event) = 0;
    // Before each frame: the moment to hand the local player's input over.
    virtual void beforeFrame() {}
    // After the frames due: the moment to draw and pull the figures.
    virtual void framed() {}

protected:
    ~SessionListener() = default;
};

struct SessionFigures {
    int roundTripMs = -1; // -1 before the first
    std::int64_t tick = 0;
    // How far this side runs ahead of the other's confirmed input.
    std::int64_t ticksAhead = 0;
    PeerCounters counters;
};

class NetworkSession final : private Transport::User {
public:
    enum class RecordingProblem { None, Exists, CannotWrite };

    // A leave ends the game within this long: the inputs decided are
    // played out, or given up on.
    static constexpr std::int64_t kLeaveWithinMs = Leaving::kPlayOutAtMostMs + 4 * kTickMilliseconds;

    using Routers = std::function<std::vector<std::unique_ptr<internet::HomeRouter>>()>;
    // `routers`: those a host asks (every protocol the build has unless
    // given). `secureRandom`: the session's secret and numbers come from it
    // (the system's secure source unless given).
    NetworkSession(Session &session, Transport &transport, SessionOptions options, Routers routers = {},
                   std::function<std::uint64_t()> secureRandom = {});
    ~NetworkSession();
    NetworkSession(const NetworkSession &) = delete;
    NetworkSession &operator=(const NetworkSession &) = delete;

    void setListener(SessionListener *listener) { listener_ = listener; }
    // Writes the confirmed ticks to `path`; an existing file only with
    // `overwrite`. Before start().
    RecordingProblem recordTo(const std::filesystem::path &path, bool overwrite);
    // The first event (waiting), then the frames; a joiner's host is looked
    // up first when it is a name.
    void start();
    // Leaves: the game ends within kLeaveWithinMs.
    void quit();
    // The local player's input: a key of either body steers the player's
    // own, Restart restarts both matches. What would change the mode or the
    // level is refused (false): both machines play two players at one
    // level, and a change on one alone would part the two games.
    bool playerInput(const Input &input);

    NetworkGame &game() { return game_; }
    const NetworkGame &game() const { return game_; }
    bool ended() const { return ended_; }
    bool isHost() const { return options_.host; }
    const SessionOptions &options() const { return options_; }
    SessionFigures figures() const;

private:
    void arrived(std::span<const std::uint8_t> bytes, const std::string &from) override;
    void woken() override;
    void lookedUp(const LookupAnswer &answer) override;
    void runDueFrames();
    void afterFrame();
    void waitForNextFrame();
    void tell(SessionEvent event);
    void end(SessionEnd end);
    void endBeforePlay(EndReason reason, std::string lookupDetail = {});
    void writeReport(SessionEnd &end);

    Transport &transport_;
    SessionOptions options_;
    Routers routers_;
    std::function<std::uint64_t()> random_;
    // Before the game, which writes to it until its last moment.
    std::ofstream recordFile_;
    NetworkGame game_;
    FrameGrid grid_;
    std::unique_ptr<HostReach> reach_;
    SessionListener *listener_ = nullptr;
    bool started_ = false;
    bool hostKnown_ = false;
    bool ended_ = false;
    std::int64_t startedAt_ = 0;
    std::int64_t interruptedSeconds_ = 0;
    // An end of the session's own (no host found, no player came), told
    // instead of the peer's.
    std::optional<PeerEnd> ownEnd_;
    std::string lookupDetail_;
};

} // namespace poyonpa::net
