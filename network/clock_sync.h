// Keeps the two sides' ticks in step, so that neither player sees the other
// late while the other sees them early. Each side places the other's tick
// line on its own clock: the tick and clock reading of each datagram, the
// other clock placed by the quickest recent round trip, half of it each way.
// The joiner then moves its frames a millisecond at a time until it runs
// each tick when the host does; and a side that runs whole ticks ahead of
// the other skips a tick now and then until they agree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace poyonpa::net {

class ClockSync {
public:
    // This many ticks ahead, a side holds back.
    static constexpr std::int64_t kAheadToHoldBack = 2;
    // A difference this small is left alone: a frame timer wobbles by a
    // millisecond or so, and a clock reads whole milliseconds.
    static constexpr std::int64_t kToleranceMs = 2;
    // A round trip older than this no longer places the other clock: clocks
    // drift apart, and one on a machine that slept jumps.
    static constexpr std::int64_t kRoundTripFreshMs = 2000;
    // Each line is the median of this many ticks: a frame run late or a
    // tick waited for moves neither.
    static constexpr std::size_t kLineTicks = 9;

    // `follows`: this side moves its frames onto the other's line.
    explicit ClockSync(bool follows) : follows_(follows) {}

    // A datagram of the other side: its tick and clock reading, and the
    // round trip it measured (-1: none).
    void heard(std::int64_t theirTick, std::uint32_t theirSentAt, int roundTripMs, std::int64_t nowMs);
    // After each of this side's frames while playing: the tick reached.
    void ran(std::int64_t ourTick, std::int64_t nowMs);
    // Whether this frame skips its tick, this side being whole ticks ahead.
    // Never twice in a row, so that a side holding back still plays at half
    // speed.
    bool holdBack();

    // How far this side's frames are moved from where they started:
    // earlier below zero, later above.
    std::int64_t frameShiftMs() const { return shiftMs_; }
    // How much later this side runs a tick than the other, as far as it
    // knows (none without a fresh round trip or enough ticks of both).
    std::optional<std::int64_t> laterMs() const;

private:
    struct TheirTick {
        std::int64_t tick;
        std::uint32_t sentAt;
    };
    struct Trip {
        std::uint32_t sentAt; // their clock
        std::int64_t middle;  // ours, when they sent: half the trip before it came
        int roundTripMs;
        std::int64_t cameMs;
    };
    void forgetOldTrips(std::int64_t nowMs);

    bool follows_;
    std::int64_t shiftMs_ = 0;
    // The way the frames are moving (-1 earlier, 1 later), until the sides
    // agree.
    int moving_ = 0;
    std::int64_t theirTick_ = 0;
    bool heldBackLast_ = false;
    std::int64_t heldBackMs_ = 0;
    // The newest ticks of each side: theirs by their clock, ours as the
    // tick line's start on our clock without the shift and the ticks held
    // back.
    std::array<TheirTick, kLineTicks> theirs_{};
    std::array<std::int64_t, kLineTicks> ours_{};
    std::size_t theirCount_ = 0, ourCount_ = 0;
    std::int64_t ourTick_ = 0;
    // The fresh round trips, quickest first: each one kept is quicker than
    // all that came after it.
    std::deque<Trip> trips_;
};

} // namespace poyonpa::net
