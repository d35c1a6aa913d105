// A match played by two machines: each tick needs both players' inputs, the
// other machine's arrive late, so the tick runs on a guess (the other player
// holds what they held) and, when the real input differs, the match goes
// back to the state before that tick and runs the ticks again. A tick is
// confirmed once both inputs for it are known; only confirmed ticks are
// traced, recorded and compared between the machines.
#pragma once

#include "play_limits.h"
#include "player_input.h"
#include "session/session.h"

#include <array>
#include <cstdint>
#include <functional>

namespace poyonpa::net {

class RollbackGame {
public:
    // Ticks of history kept: the guesses may run this far ahead of the
    // confirmed tick, input delay included.
    static constexpr int kHistory = 64;
    static_assert(kMaxWindow + kMaxInputDelay < kHistory);

    // `localBody` is the body this machine's player steers; `window` how many
    // ticks the match may run on guesses (0: every tick waits for the other
    // input); `inputDelay` how many ticks after its press a local input
    // takes effect. The session is put at its start, on both machines alike.
    RollbackGame(Session &session, int localBody, int window, int inputDelay);

    // The other player's input for `tick`. Inputs already known, and those
    // too far ahead to keep, are ignored (the sender sends them again).
    void setRemoteInput(std::int64_t tick, PlayerInput input);

    // The next tick may run: the other player's inputs are at most `window`
    // ticks behind it.
    bool mayAdvance() const;
    // Goes back and runs again the ticks that a late input changed; then
    // confirms what it can. Runs no new tick.
    void catchUp();
    // catchUp(), then the next tick (call mayAdvance first). `local` is what
    // the local player holds now: it takes effect inputDelay ticks later.
    void advance(PlayerInput local);
    // The next tick on local inputs decided earlier (a leaving player adds
    // none); false when there are none or it may not run.
    bool advanceDecided();

    // Ticks run (the next tick's number).
    std::int64_t tick() const { return current_; }
    // Ticks confirmed: every tick before this one.
    std::int64_t confirmed() const { return confirmed_; }
    // The other player's inputs known in a row from tick 0.
    std::int64_t remoteInputsHeld() const { return remoteHeld_; }
    // The local player's inputs decided, from tick 0.
    std::int64_t localInputsHeld() const { return localHeld_; }
    PlayerInput localInput(std::int64_t tick) const { return local_[slot(tick)]; }
    // How many local inputs the other side holds in a row: those it lacks
    // must stay in the ring to be sent again.
    void setLocalInputsHeldThere(std::int64_t count) { heldThere_ = count; }
    int localBody() const { return localBody_; }

    // Called for each tick as it is confirmed, in order: the tick's number,
    // the inputs it applied and the state after it.
    using ConfirmedTick =
        std::function<void(std::int64_t tick, const TickInputs &inputs, const Session::Snapshot &after)>;
    void setConfirmedObserver(ConfirmedTick observer) { confirmedObserver_ = std::move(observer); }

    // How far the last advance went back (0: no late input), and in all.
    int lastRollback() const { return lastRollback_; }
    std::int64_t ticksRunAgain() const { return ticksRunAgain_; }

    // For tests: changes the state on this machine alone, from the last
    // confirmed tick on, as a fault in the rules would.
    void alterState(const std::function<void(MatchState &)> &change);

private:
    static std::size_t slot(std::int64_t tick) { return static_cast<std::size_t>(tick % kHistory); }
    // Runs tick `t` on what the session holds and keeps the state after it.
    void simulate(std::int64_t t);
    void confirmReadyTicks();
    // catchUp(), then the next tick on the local input already decided.
    void runNext();

    Session &session_;
    int localBody_;
    int window_;
    int inputDelay_;
    std::int64_t current_ = 0;
    std::int64_t confirmed_ = 0;
    std::int64_t localHeld_ = 0;
    std::int64_t remoteHeld_ = 0;
    std::int64_t heldThere_ = INT64_MAX;
    // The earliest tick run on a guess that turned out wrong; current_ when
    // none.
    std::int64_t wrongFrom_ = 0;
    std::array<PlayerInput, kHistory> local_{};
    std::array<PlayerInput, kHistory> remote_{};
    std::array<bool, kHistory> remoteKnown_{};
    std::array<PlayerInput, kHistory> remoteUsed_{};
    // The other player's last known input: the guess for the ticks after it.
    PlayerInput lastRemote_ = 0;
    std::array<TickInputs, kHistory> applied_{};
    // snapshots_[slot(t)]: the state before tick t.
    std::array<Session::Snapshot, kHistory> snapshots_{};
    ConfirmedTick confirmedObserver_;
    int lastRollback_ = 0;
    std::int64_t ticksRunAgain_ = 0;
};

} // namespace poyonpa::net
