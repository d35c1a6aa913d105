// One side of a network game: the handshake, then a datagram every tick
// carrying the inputs the other side has not confirmed, the clocks kept in
// step, the match's digest compared every second, and the ways a game ends.
// It neither owns a socket nor reads a clock: the caller hands it datagrams
// and the time, and sends what it gives back. The network session drives
// it over a transport; the tests also drive it over a simulated link.
#pragma once

#include "admission.h"
#include "clock_sync.h"
#include "digest_check.h"
#include "game_end.h"
#include "input_link.h"
#include "leaving.h"
#include "play_limits.h"
#include "rollback_game.h"
#include "wire.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace poyonpa::net {

// Nothing heard for this long: the game waits and says so.
inline constexpr std::int64_t kInterruptedAfterMs = 750;
// Nothing heard for this long, a side sends a datagram this often instead
// of every frame: enough to be heard as soon as the link is back.
inline constexpr std::int64_t kSlowAfterMs = 1000;
inline constexpr std::int64_t kSlowSendEveryMs = 250;
// Nothing heard for this long: the game is over. Each side then names the
// tick it would end at, and for a while waits for the other's word to end
// at the earlier of the two.
inline constexpr std::int64_t kGoneAfterMs = 20'000;
inline constexpr std::int64_t kAgreeEndMs = 2000;
// An ended side answers a late datagram of its game with its end, this
// long and at most this often.
inline constexpr std::int64_t kAnswerAfterEndMs = 60'000;
inline constexpr std::int64_t kAnswerEveryMs = 100;
// The joiner waits this long for the host's answer to its hellos.
inline constexpr std::int64_t kNoAnswerAfterMs = 5000;

struct PeerSettings {
    bool host = true;
    int inputDelay = kDefaultInputDelay;
    int window = kDefaultWindow;
    std::string gameVersion;
    std::uint64_t rules = 0;
    // The host's session number or the joiner's, from a random source.
    std::uint32_t nonce = 0;
    // The host's: the session's secret, 64 bits from a random source.
    std::uint64_t secret = 0;
};

// Leaving: this side quit and stops adding inputs; it stays until both
// sides have confirmed the same last tick, so that both recordings end
// there, or a second has passed.
enum class PeerState { Waiting, Playing, Leaving, Ended };

struct PeerCounters {
    long long sent = 0, sentBytes = 0;
    long long received = 0, receivedBytes = 0;
    // Not read: broken datagrams, and well-formed ones from anyone but the
    // other player or with another session's number.
    long long malformed = 0, strangers = 0;
    // Times the other player was heard from a new address, with the secret.
    long long moved = 0;
    // Ticks the game waited for the other side, and ticks it held back to
    // let a slower clock catch up.
    long long waited = 0, heldBack = 0;
};

class Peer {
public:
    using Send = std::function<void(const Datagram &datagram, const std::string &to)>;
    // `hostAddress`: where the joiner sends its hello (the host leaves it
    // empty; a joiner whose host is still being looked up gives it later).
    // Addresses are whatever strings the transport uses, one per sender.
    Peer(Session &session, PeerSettings settings, Send send, std::string hostAddress = {});
    ~Peer();
    // The joiner's host, once known: the hellos start, and the wait for an
    // answer with them.
    void setHostAddress(std::string hostAddress) { other_ = std::move(hostAddress); }

    void receive(std::span<const std::uint8_t> bytes, const std::string &from, std::int64_t nowMs);
    // Every tick period: runs the next tick if it may, and sends.
    void frame(std::int64_t nowMs, PlayerInput local);
    // Leaves the game: the inputs decided so far are played out on both
    // sides, then the other side is told goodbye.
    void quit();
    // The last tick both sides play when one leaves (-1: nobody leaves).
    std::int64_t lastTick() const { return leaving_.lastTick(); }

    PeerState state() const { return state_; }
    const PeerEnd &end() const { return end_; }
    bool interrupted() const { return interrupted_; }
    // How long nothing has been heard, as of the last frame or datagram;
    // and how long the last interruption lasted, once over.
    std::int64_t silenceMs() const { return lastNow_ - lastHeard_; }
    std::int64_t lastSilenceMs() const { return lastSilenceMs_; }
    // The last round trip measured, in milliseconds (-1 before the first).
    int roundTripMs() const { return link_.roundTripMs(); }
    const PeerCounters &counters() const { return counters_; }
    // Where the caller runs the frames: its frame grid moved by this many
    // milliseconds (the joiner's follows the host's; see ClockSync).
    std::int64_t frameShiftMs() const { return clocks_.frameShiftMs(); }
    const ClockSync &clocks() const { return clocks_; }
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
    // Each tick is told once both sides are known to hold it (or at the
    // end), so that a game ended by silence records the same ticks on both.
    void setConfirmedObserver(RollbackGame::ConfirmedTick observer) { confirmed_ = std::move(observer); }

private:
    void start(std::int64_t nowMs);
    void finish(const PeerEnd &end);
    bool playing() const { return state_ == PeerState::Playing || state_ == PeerState::Leaving; }
    void sendTo(const Datagram &datagram, const std::string &to);
    void sendPlay(std::int64_t nowMs);
    void sendBye(ByeReason reason, std::int64_t tick, int copies, const std::string &to);
    bool ofThisGame(const Message &m) const;
    void unheard(std::int64_t nowMs);
    void endUnheard(std::int64_t tick);
    void answerAfterEnd(const Message &m, const std::string &from, std::int64_t nowMs);
    // Tells the observer the ticks held back, up to `upTo`.
    void release(std::int64_t upTo);
    void sayHello(std::int64_t nowMs);
    void receiveAnswer(const Message &m, std::int64_t nowMs);
    void receiveHello(const Hello &hello, const std::string &from, std::int64_t nowMs);
    void receiveBye(const Bye &bye, std::int64_t nowMs);
    void parted(const std::optional<DigestCheck::Parting> &parting);
    void playOut(std::int64_t nowMs, PlayerInput local);
    OwnValues own() const { return {settings_.gameVersion, settings_.rules}; }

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
    std::uint64_t secret_ = 0;
    std::int64_t startedAt_ = -1;
    std::int64_t lastHeard_ = 0;
    std::int64_t lastHelloAt_ = -1'000'000;
    bool interrupted_ = false;
    std::int64_t lastSilenceMs_ = 0;
    std::int64_t lastPlaySentAt_ = -1'000'000;
    // Past kGoneAfterMs: since when, and the tick this side proposes.
    std::int64_t unheardSince_ = -1;
    std::int64_t proposedEnd_ = 0;
    std::int64_t lastProposalAt_ = -1'000'000;
    std::int64_t endedAt_ = 0;
    std::int64_t lastAnswerAt_ = -1'000'000;
    // Confirmed ticks not yet told, and the first of them.
    struct Held {
        std::int64_t tick;
        TickInputs inputs;
        Session::Snapshot after;
    };
    std::deque<Held> held_;
    std::int64_t released_ = 0;
    bool releaseAll_ = false;
    std::int64_t lastNow_ = 0;
    std::int64_t frames_ = 0;
    InputLink link_;
    ClockSync clocks_;
    DigestCheck digests_;
    Leaving leaving_;
};

} // namespace poyonpa::net
