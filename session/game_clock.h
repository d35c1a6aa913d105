// The clock's one rule shared by everything that runs ticks on time: the
// window's tick clock and the network's frames.
#pragma once

namespace poyonpa {

// A clock that fell behind (a stalled process, a machine asleep) runs at
// most this many ticks at once and lets the rest go, rather than racing
// through them where nobody can follow.
inline constexpr int kMostTicksAtOnce = 5;

} // namespace poyonpa
