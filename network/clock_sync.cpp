#include "clock_sync.h"

#include "match/match.h"

namespace poyonpa::net {

void ClockSync::heard(std::int64_t theirTick, std::int64_t nowMs)
{
    if (theirTick > theirTick_) {
        theirTick_ = theirTick;
        theirTickCame_ = nowMs;
    }
}

bool ClockSync::holdBack(std::int64_t ourTick, std::int64_t nowMs, int roundTripMs)
{
    if (roundTripMs < 0 || theirTick_ == 0)
        return false;
    // Where the other side's tick is now, by its last word and half a round
    // trip.
    const std::int64_t theirsNow = theirTick_ + (nowMs - theirTickCame_ + roundTripMs / 2) / kTickMilliseconds;
    const bool hold = ourTick - theirsNow >= kAheadToHoldBack && !heldBackLast_;
    heldBackLast_ = hold;
    return hold;
}

} // namespace poyonpa::net
