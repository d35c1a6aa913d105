// The players' controls as plain numbers: keys and pads are slots, each
// holding one value (a key's code, a pad's number). No toolkit here.
#pragma once

#include <optional>
#include <vector>

namespace poyonpa::controls {

// Gives every slot a value, each value to one slot at most (`shared` may go
// to any number of slots). `wanted` is what the file (or the player) asks of
// a slot; `base` what a slot has when nothing is asked, all different;
// `defaults` what a slot falls back on when its base value is taken.
struct Settled {
    std::vector<int> value;
    std::vector<int> lostTo;  // the earlier slot that had the value asked for, or -1
    std::vector<int> takenBy; // the slot that took this slot's base value, or -1
};
Settled settle(const std::vector<int> &base, const std::vector<std::optional<int>> &wanted,
               const std::vector<int> &defaults, int shared);

// What OK writes when the file may have changed since the window read it:
// the file's values (`onDisk`) with the slots the player changed from
// `started` to `chosen`; a slot whose value such a change takes moves on.
std::vector<int> mergeSlots(const std::vector<int> &onDisk, const std::vector<int> &started,
                            const std::vector<int> &chosen, const std::vector<int> &defaults, int shared);

// One value, three ways: the player's choice where it changed, else the file's.
template <typename T>
T mergeValue(const T &onDisk, const T &started, const T &chosen)
{
    return chosen != started ? chosen : onDisk;
}

// The zooms there are: 1× to 3×.
inline constexpr int kMaxZoom = 3;
constexpr bool isZoom(int zoom) { return zoom >= 1 && zoom <= kMaxZoom; }

struct Extent {
    int width = 0, height = 0;
};

// The largest zoom from 1 to `wanted` at which a window of `window` (its
// size at 1×, without frame) with `frame` around it fits into `available`.
// 1 when none does.
int fittingZoom(int wanted, Extent window, Extent available, Extent frame);

} // namespace poyonpa::controls
