// Leaving a game: the side that quits adds no more inputs, both sides play
// on to the same last tick and confirm it, then part. That way both
// recordings end at the same tick.
#pragma once

#include <algorithm>
#include <cstdint>

namespace poyonpa::net {

class Leaving {
public:
    // Playing out takes at most this long; then the side leaves anyway.
    static constexpr std::int64_t kPlayOutAtMostMs = 1000;
    // The goodbye that ends a game for good is sent this many times: one
    // may be lost.
    static constexpr int kGoodbyeCopies = 3;

    // This side quits after its inputs decided so far.
    void weQuit(std::int64_t lastTick, std::int64_t nowMs)
    {
        ours_ = lastTick;
        since_ = nowMs;
    }
    // The other side said goodbye after `lastTick`; only its first word
    // counts. `startsNow`: this side was not leaving yet.
    void theyQuit(std::int64_t lastTick, std::int64_t nowMs, bool startsNow)
    {
        if (theirs_ >= 0)
            return;
        theirs_ = lastTick;
        if (startsNow)
            since_ = nowMs;
    }
    bool weAreLeaving() const { return ours_ >= 0; }
    std::int64_t ourLastTick() const { return ours_; }
    // The last tick both sides play (-1: nobody leaves).
    std::int64_t lastTick() const
    {
        if (ours_ < 0)
            return theirs_;
        return theirs_ < 0 ? ours_ : std::min(ours_, theirs_);
    }
    bool tooLong(std::int64_t nowMs) const { return nowMs - since_ > kPlayOutAtMostMs; }

private:
    // The tick each side stops at (-1: not leaving).
    std::int64_t ours_ = -1, theirs_ = -1;
    std::int64_t since_ = 0;
};

} // namespace poyonpa::net
