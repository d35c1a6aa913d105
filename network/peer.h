// One side of a network game: the handshake, then a datagram every tick
// carrying the inputs the other side has not confirmed, the clocks kept in
// step, the match's digest compared every second, and the ways a game ends.
// It neither owns a socket nor reads a clock: the caller hands it datagrams
// and the time, and sends what it gives back. The game and the headless
// peer drive it over UDP; the tests drive it over a simulated link.
#pragma once

#include "rollback_game.h"
#include "wire.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace poyonpa::net {

// The host opens this port unless told otherwise.
inline constexpr std::uint16_t kDefaultPort = 47099;
// Nothing heard for this long: the game waits and says so.
inline constexpr std::int64_t kInterruptedAfterMs = 750;
// Nothing heard for this long: the game is over.
inline constexpr std::int64_t kGoneAfterMs = 5000;
// Each side sends the digest of its confirmed state this often.
inline constexpr std::int64_t kDigestEveryTicks = 100;
inline constexpr int kDefaultInputDelay = 2;
inline constexpr int kDefaultWindow = 12;

struct PeerSettings {
    bool host = true;
    int inputDelay = kDefaultInputDelay;
    int window = kDefaultWindow;
    std::string gameVersion;
    std::uint64_t rules = 0;
    // The host's session number or the joiner's, from a random source.
    std::uint32_t nonce = 0;
};

// Leaving: this side quit and stops adding inputs; it stays until both
// sides have confirmed the same last tick, so that both recordings end
// there, or a second has passed.
enum class PeerState { Waiting, Playing, Leaving, Ended };

enum class EndReason {
    None,
    LocalQuit, // this side left
    OtherQuit, // the other side said goodbye
    Silent,    // nothing heard for kGoneAfterMs
    NoAnswer,  // the host never answered
    Refused,   // the host refused: other versions or rules
    Full,      // the host already has a player
    OutOfStep, // the two matches differ
};

struct PeerEnd {
    EndReason reason = EndReason::None;
    RefuseReason refusal = RefuseReason::Full;
    // Refused: this side's values and the host's.
    std::uint8_t ourProtocol = kProtocolVersion, theirProtocol = 0;
    std::string ourVersion, theirVersion;
    std::uint64_t ourRules = 0, theirRules = 0;
    // OutOfStep: the first tick whose digests differ, and the two digests
    // (the other's when it came).
    std::int64_t tick = 0;
    std::uint64_t ourDigest = 0;
    std::optional<std::uint64_t> theirDigest;
};

// An English sentence for the end, for the error output and the runner.
std::string describe(const PeerEnd &end);

struct PeerCounters {
    long long sent = 0, sentBytes = 0;
    long long received = 0, receivedBytes = 0;
    // Not read: broken datagrams, and well-formed ones from anyone but the
    // other player or with another session's number.
    long long malformed = 0, strangers = 0;
    // Ticks the game waited for the other side, and ticks it held back to
    // let a slower clock catch up.
    long long waited = 0, heldBack = 0;
};

class Peer {
public:
    using Send = std::function<void(const Datagram &datagram, const std::string &to)>;
    // `hostAddress`: where the joiner sends its hello (the host leaves it
    // empty). Addresses are whatever strings the transport uses, one per
    // sender.
    Peer(Session &session, PeerSettings settings, Send send, std::string hostAddress = {});
    ~Peer();

    void receive(std::span<const std::uint8_t> bytes, const std::string &from, std::int64_t nowMs);
    // Every tick period: runs the next tick if it may, and sends.
    void frame(std::int64_t nowMs, PlayerInput local);
    // Leaves the game: the inputs decided so far are played out on both
    // sides, then the other side is told goodbye.
    void quit();
    // The last tick both sides play when one leaves (-1: nobody leaves).
    std::int64_t lastTick() const;

    PeerState state() const { return state_; }
    const PeerEnd &end() const { return end_; }
    bool interrupted() const { return interrupted_; }
    // The last round trip measured, in milliseconds (-1 before the first).
    int roundTripMs() const { return roundTrip_; }
    const PeerCounters &counters() const { return counters_; }
    // The game once playing (null before).
    RollbackGame *game() { return game_.get(); }
    const RollbackGame *game() const { return game_.get(); }
    const PeerSettings &settings() const { return settings_; }
    const std::string &otherAddress() const { return other_; }
    // The host's last refusal of a joiner, for its window to show.
    const PeerEnd &lastRefusal() const { return lastRefusal_; }

    // Called once the game exists, before its first tick: the place to hang
    // the observers of confirmed ticks.
    using Started = std::function<void(RollbackGame &game)>;
    void setStartedObserver(Started observer) { started_ = std::move(observer); }
    // Each tick as it is confirmed (see RollbackGame).
    void setConfirmedObserver(RollbackGame::ConfirmedTick observer) { confirmed_ = std::move(observer); }

private:
    void start(std::int64_t nowMs);
    void finish(const PeerEnd &end);
    void sendTo(const Datagram &datagram, const std::string &to);
    void sendPlay(std::int64_t nowMs);
    void sendBye(ByeReason reason, std::int64_t tick, int copies);
    void receiveHello(const Hello &hello, const std::string &from, std::int64_t nowMs);
    void receivePlay(const Play &play, std::int64_t nowMs);
    void confirmedDigest(std::int64_t tick, std::uint64_t digest);
    void theirDigest(std::int64_t tick, std::uint64_t digest);
    void compareDigests(std::int64_t tick);
    bool holdBack(std::int64_t nowMs);
    void playOut(std::int64_t nowMs, PlayerInput local);

    Session &session_;
    PeerSettings settings_;
    Send send_;
    std::string other_;
    PeerState state_ = PeerState::Waiting;
    PeerEnd end_;
    PeerEnd lastRefusal_;
    std::unique_ptr<RollbackGame> game_;
    Started started_;
    RollbackGame::ConfirmedTick confirmed_;
    PeerCounters counters_;
    std::uint32_t sessionNumber_ = 0;
    std::uint32_t joinerNonce_ = 0;
    std::int64_t startedAt_ = -1;
    std::int64_t lastHeard_ = 0;
    std::int64_t lastHelloAt_ = -1'000'000;
    bool interrupted_ = false;
    int roundTrip_ = -1;
    // The other side's clock reading from its newest datagram, and when it came.
    bool hasTheirClock_ = false;
    std::uint32_t theirSentAt_ = 0;
    std::int64_t theirSentAtCame_ = 0;
    std::int64_t theirTick_ = 0;
    std::int64_t theirTickCame_ = 0;
    // How many of our inputs the other side holds in a row.
    std::int64_t inputsTheyHold_ = 0;
    bool heldBackLast_ = false;
    std::int64_t lastNow_ = 0;
    // The tick each side stops at when it leaves (-1: not leaving).
    std::int64_t ourLast_ = -1, theirLast_ = -1;
    std::int64_t leavingSince_ = 0;
    std::int64_t frames_ = 0;
    // Digests by tick, the last few each way (tick -1: none).
    struct DigestAt {
        std::int64_t tick = -1;
        std::uint64_t digest = 0;
    };
    std::array<DigestAt, 8> ours_{};
    std::array<DigestAt, 8> theirs_{};
    DigestAt lastOurs_;
};

} // namespace poyonpa::net
