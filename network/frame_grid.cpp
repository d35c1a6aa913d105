/*
 * Frame n falls due at origin plus shift plus n tick periods, and each takeDue call runs at most
 * one of them.
 */
#include "frame_grid.h"

#include "match/match.h"
#include "session/game_clock.h"

namespace poyonpa::net {

void FrameGrid::start(std::int64_t nowMs)
{
    originMs_ = nowMs;
    run_ = 0;
}

std::int64_t FrameGrid::nextDueMs(std::int64_t shiftMs) const
{
    return originMs_ + shiftMs + (run_ + 1) * kTickMilliseconds;
}

bool FrameGrid::takeDue(std::int64_t nowMs, std::int64_t shiftMs)
{
    const std::int64_t since = nowMs - originMs_ - shiftMs;
    // A shift past now leaves nothing due.
    if (since < 0)
        return false;
    const std::int64_t due = since / kTickMilliseconds;
    // Frames beyond the last kMostTicksAtOnce are dropped.
    if (due - run_ > kMostTicksAtOnce)
        run_ = due - kMostTicksAtOnce;
    if (run_ >= due)
        return false;
    ++run_;
    return true;
}

} // namespace poyonpa::net
