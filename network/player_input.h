// What one player does in one tick of a network game, in one byte: the
// four keys of their body held or not, and a press of Restart. Each side
// sends only its own player's; the match is two players, so no other key
// or menu item changes it.
#pragma once

#include "match/input.h"
#include "match/steering.h"

#include <array>
#include <cstdint>

namespace poyonpa::net {

using PlayerInput = std::uint8_t;

inline constexpr PlayerInput directionBit(Direction direction) { return static_cast<PlayerInput>(1u << direction); }
inline constexpr PlayerInput kRestartBit = 0x10;
// Any other bit makes a datagram malformed.
inline constexpr PlayerInput kInputBits = 0x1f;

// The inputs that bring the match from what it holds to what the two
// players hold in this tick: Restart first, then body 0's keys and body 1's,
// each in Direction order. At most one Restart and eight keys.
struct TickInputs {
    std::array<Input, 9> inputs{};
    int count = 0;
};
TickInputs inputsForTick(const MatchState &state, const std::array<PlayerInput, 2> &players);

} // namespace poyonpa::net
