// Everything a match is, as one plain value: copied to save it, assigned to
// restore it, compared, and summed up in a digest that two machines can
// compare. It holds no reference and nothing of the window.
//
// Numbers that take whatever was assigned last (a whole number or a
// fraction) are doubles: every sum on them is taken in double precision, and
// a rounding to single precision happens only where a rule asks for one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace poyonpa {

// Player 1's body (the computer in the one-player mode) and player 2's.
inline constexpr int kBodyCount = 2;
// Per-body arrays have a third entry that no rule uses: a state set from
// outside may still write it, and the digest covers it.
inline constexpr int kBodySlots = 3;
// The key table has an entry for every code from 0 to this: the codes the
// match is played with (the window's keymap turns keys into them).
inline constexpr int kKeyCodeMax = 500;
// A body's picture is this many pixels wide and high; the walls and the
// collision measure by it.
inline constexpr int kBodySize = 32;

struct MatchState {
    // Settings. The level dialog's OK sets the computer's three from the level
    // chosen and reads the play mode and secret faces for player 1's face;
    // the play-mode commands set the mode, a double click the secret faces.
    std::int16_t players = 0;     // 1: against the computer (body 0), 2: two players
    double computerLookAhead = 0; // ticks ahead that the computer looks for walls
    double computerThrustCut = 0; // taken off the computer's thrust
    double computerLevel = 0;     // 0..2
    double secretFaces = 0;       // the computer shows its level's face: 1 on, 0 off

    std::array<double, kBodySlots> x{}, y{}, oldx{}, oldy{}, vx{}, vy{};
    // One loop index shared by the routines that loop over the bodies (see
    // CONTRIBUTING): part of the state, and left at 2 by every loop.
    std::int16_t loopIndex = 0;
    std::array<std::int16_t, kKeyCodeMax + 1> keyHeld{};
    std::array<double, kBodySlots> power{};
    std::int16_t fullPower = 0;
    std::array<double, kBodySlots> keyThrust{}; // what one held key adds a tick
    double gameOver = 0;
    std::int16_t playing = 0; // 1 once a key was pressed since the last reset or match end
    std::int16_t winner = 0;

    friend bool operator==(const MatchState &, const MatchState &) = default;
};
static_assert(std::is_trivially_copyable_v<MatchState>);

// The state's fields in a fixed order, each number's bytes little-endian
// (a double by its IEEE bits): the same bytes on every platform and
// compiler, and no padding.
inline constexpr std::size_t kStateBytes =
    5 * 2 + (4 + 6 * kBodySlots + 2 * kBodySlots + 1) * 8 + 2 * (kKeyCodeMax + 1);
using StateBytes = std::array<std::uint8_t, kStateBytes>;
StateBytes stateBytes(const MatchState &state);

// Bit for bit the same: unlike ==, tells 0 from -0, and a NaN equals itself.
bool identical(const MatchState &a, const MatchState &b);

// FNV-1a, 64 bits, over stateBytes().
std::uint64_t stateDigest(const MatchState &state);

} // namespace poyonpa
