#include "rollback_game.h"

#include <algorithm>

namespace poyonpa::net {

RollbackGame::RollbackGame(Session &session, int localBody, int window, int inputDelay)
    : session_(session), localBody_(localBody == 0 ? 0 : 1), window_(std::clamp(window, 0, kMaxWindow)),
      inputDelay_(std::clamp(inputDelay, 0, kMaxInputDelay))
{
    // Both machines start from the game's own start, whatever their windows
    // did before.
    Session fresh;
    fresh.startUp();
    Session::Snapshot start = fresh.save();
    start.ticksRun = 0;
    session_.load(start);
    snapshots_[0] = start;
    // The first ticks, inside the input delay, have no key held.
    localHeld_ = inputDelay_;
}

void RollbackGame::setRemoteInput(std::int64_t tick, PlayerInput input)
{
    if (tick < remoteHeld_ || tick >= confirmed_ + kHistory)
        return;
    const std::size_t s = slot(tick);
    remote_[s] = static_cast<PlayerInput>(input & kInputBits);
    remoteKnown_[s] = true;
    while (remoteHeld_ < confirmed_ + kHistory && remoteKnown_[slot(remoteHeld_)]) {
        const std::size_t h = slot(remoteHeld_);
        lastRemote_ = remote_[h];
        // A tick already run on a guess that proved wrong is run again.
        if (remoteHeld_ < current_ && remoteUsed_[h] != remote_[h])
            wrongFrom_ = std::min(wrongFrom_, remoteHeld_);
        ++remoteHeld_;
    }
}

bool RollbackGame::mayAdvance() const
{
    // The rings hold every tick from the confirmed one, or the first local
    // input the other side lacks, to the last local input decided.
    return current_ - remoteHeld_ < window_ && localHeld_ + 1 - std::min(confirmed_, heldThere_) < kHistory;
}

void RollbackGame::simulate(std::int64_t t)
{
    const std::size_t s = slot(t);
    std::array<PlayerInput, 2> players{};
    players[static_cast<std::size_t>(localBody_)] = local_[s];
    // Nobody is guessed to press Restart: a wrong one would restart a match.
    const PlayerInput remote = t < remoteHeld_ ? remote_[s] : static_cast<PlayerInput>(lastRemote_ & ~kRestartBit);
    players[static_cast<std::size_t>(1 - localBody_)] = remote;
    remoteUsed_[s] = remote;
    applied_[s] = inputsForTick(session_.match().state(), players);
    for (int k = 0; k < applied_[s].count; ++k)
        session_.apply(applied_[s].inputs[static_cast<std::size_t>(k)]);
    session_.tick();
    snapshots_[slot(t + 1)] = session_.save();
}

void RollbackGame::catchUp()
{
    lastRollback_ = 0;
    if (wrongFrom_ < current_) {
        session_.load(snapshots_[slot(wrongFrom_)]);
        lastRollback_ = static_cast<int>(current_ - wrongFrom_);
        ticksRunAgain_ += lastRollback_;
        for (std::int64_t t = wrongFrom_; t < current_; ++t)
            simulate(t);
    }
    wrongFrom_ = current_;
    confirmReadyTicks();
}

void RollbackGame::advance(PlayerInput local)
{
    local_[slot(localHeld_++)] = static_cast<PlayerInput>(local & kInputBits);
    runNext();
}

void RollbackGame::runNext()
{
    catchUp();
    simulate(current_);
    ++current_;
    wrongFrom_ = current_;
    confirmReadyTicks();
}

bool RollbackGame::advanceDecided()
{
    if (current_ >= localHeld_ || !mayAdvance())
        return false;
    runNext();
    return true;
}

void RollbackGame::confirmReadyTicks()
{
    const std::int64_t ready = std::min(current_, remoteHeld_);
    while (confirmed_ < ready) {
        const std::size_t s = slot(confirmed_);
        if (confirmedObserver_)
            confirmedObserver_(confirmed_, applied_[s], snapshots_[slot(confirmed_ + 1)]);
        remoteKnown_[s] = false;
        ++confirmed_;
    }
}

void RollbackGame::alterState(const std::function<void(MatchState &)> &change)
{
    for (std::int64_t t = confirmed_; t <= current_; ++t)
        change(snapshots_[slot(t)].state);
    MatchState now = session_.match().state();
    change(now);
    session_.match().restore(now);
}

} // namespace poyonpa::net
