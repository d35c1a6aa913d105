// What a player may choose for a network game, and what they get when they
// choose nothing. The window, the runner, their help and the manual page all
// take these.
#pragma once

#include <cstdint>

namespace poyonpa::net {

// The host opens this port unless told otherwise.
inline constexpr std::uint16_t kDefaultPort = 47099;
// A local key acts this many ticks after its press.
inline constexpr int kDefaultInputDelay = 2;
inline constexpr int kMaxInputDelay = 10;
// The match may run this many ticks ahead of the other player's keys.
inline constexpr int kDefaultWindow = 12;
inline constexpr int kMaxWindow = 40;

} // namespace poyonpa::net
