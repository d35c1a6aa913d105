// The moments a side runs its frames: one every tick period from its start,
// the whole grid moved by a shift its clock sync decides. The game's and the
// runner's UDP loop and the tests' simulated link run frames on it alike.
#pragma once

#include <cstdint>

namespace poyonpa::net {

class FrameGrid {
public:
    // The first frame falls one tick period after `nowMs`.
    void start(std::int64_t nowMs);
    // When the next frame is due, with the grid moved by `shiftMs`.
    std::int64_t nextDueMs(std::int64_t shiftMs) const;
    // Whether a frame is due by `nowMs`; if so it counts as run. A grid
    // that fell far behind lets all but the last few go.
    bool takeDue(std::int64_t nowMs, std::int64_t shiftMs);
    std::int64_t framesRun() const { return run_; }

private:
    std::int64_t originMs_ = 0;
    std::int64_t run_ = 0;
};

} // namespace poyonpa::net
