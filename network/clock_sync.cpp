#include "clock_sync.h"

#include "match/match.h"

#include <algorithm>

namespace poyonpa::net {

namespace {

template <std::size_t N>
std::int64_t median(std::array<std::int64_t, N> values)
{
    std::nth_element(values.begin(), values.begin() + N / 2, values.end());
    return values[N / 2];
}

} // namespace

void ClockSync::heard(std::int64_t theirTick, std::uint32_t theirSentAt, int roundTripMs, std::int64_t nowMs)
{
    // Only a tick new to us marks when they reached it: a datagram of a
    // frame that waited, or one overtaken on the way, came after that.
    if (theirTick > theirTick_) {
        theirTick_ = theirTick;
        theirs_[theirCount_++ % kLineTicks] = {theirTick, theirSentAt};
    }
    forgetOldTrips(nowMs);
    if (roundTripMs < 0)
        return;
    while (!trips_.empty() && trips_.back().roundTripMs >= roundTripMs)
        trips_.pop_back();
    trips_.push_back({theirSentAt, nowMs - roundTripMs / 2, roundTripMs, nowMs});
}

void ClockSync::forgetOldTrips(std::int64_t nowMs)
{
    while (!trips_.empty() && nowMs - trips_.front().cameMs > kRoundTripFreshMs)
        trips_.pop_front();
}

std::optional<std::int64_t> ClockSync::laterMs() const
{
    if (trips_.empty() || theirCount_ < kLineTicks || ourCount_ < kLineTicks)
        return std::nullopt;
    // Their ticks on our clock, by the quickest round trip: the one whose
    // ways can differ least.
    const Trip &trip = trips_.front();
    std::array<std::int64_t, kLineTicks> theirs{};
    for (std::size_t k = 0; k < kLineTicks; ++k)
        theirs[k] = trip.middle + static_cast<std::int32_t>(theirs_[k].sentAt - trip.sentAt) -
                    theirs_[k].tick * kTickMilliseconds;
    return median(ours_) + shiftMs_ + heldBackMs_ - median(theirs);
}

void ClockSync::ran(std::int64_t ourTick, std::int64_t nowMs)
{
    if (ourTick > ourTick_) {
        ourTick_ = ourTick;
        ours_[ourCount_++ % kLineTicks] = nowMs - shiftMs_ - heldBackMs_ - ourTick * kTickMilliseconds;
    }
    forgetOldTrips(nowMs);
    if (!follows_)
        return;
    // A millisecond a frame: a tenth of a tick, not seen in play, and a
    // whole tick made up in ten frames. Once moving, on to no difference at
    // all, so that the sides settle together rather than at the edge.
    const std::optional<std::int64_t> later = laterMs();
    if (!later)
        return;
    if (*later > kToleranceMs || *later < -kToleranceMs)
        moving_ = *later > 0 ? -1 : 1;
    if (moving_ != 0 && (*later == 0 || (*later > 0) == (moving_ > 0)))
        moving_ = 0;
    shiftMs_ += moving_;
}

bool ClockSync::holdBack()
{
    const std::optional<std::int64_t> later = laterMs();
    const bool hold = later && *later <= -kAheadToHoldBack * kTickMilliseconds && !heldBackLast_;
    heldBackLast_ = hold;
    // Our ticks come a tick later from now on: so our line says at once,
    // not once most of its ticks have.
    if (hold)
        heldBackMs_ += kTickMilliseconds;
    return hold;
}

} // namespace poyonpa::net
