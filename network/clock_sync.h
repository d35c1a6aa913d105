// Keeps the two sides' ticks in step: the side that runs ahead of where the
// other's tick is now skips a tick now and then until they agree, so that
// neither keeps guessing more than the link makes it.
#pragma once

#include <cstdint>

namespace poyonpa::net {

class ClockSync {
public:
    // This many ticks ahead, a side holds back. One tick ahead is only the
    // phase of two clocks a few milliseconds apart.
    static constexpr std::int64_t kAheadToHoldBack = 2;

    // The other side's tick, from its newest datagram.
    void heard(std::int64_t theirTick, std::int64_t nowMs);
    // Whether this frame skips its tick. Never twice in a row, so that a
    // side holding back still plays at half speed.
    bool holdBack(std::int64_t ourTick, std::int64_t nowMs, int roundTripMs);

private:
    std::int64_t theirTick_ = 0;
    std::int64_t theirTickCame_ = 0;
    bool heldBackLast_ = false;
};

} // namespace poyonpa::net
