// Which key steers which body, and which way: the one table that the match,
// the keyboard, the pads, the network and scripts all speak of.
#pragma once

#include "match.h"

#include <array>
#include <optional>

namespace poyonpa {

// A player's four keys, in this order.
enum Direction { Up, Down, Left, Right, kDirectionCount };

// For each body (0 is player 1, 1 player 2), the code of each direction's key.
using PlayerKeys = std::array<std::array<int, kDirectionCount>, kBodyCount>;

// The codes the match knows the players' keys by: W S A D and the arrows.
inline constexpr PlayerKeys kMatchKeys{{{vk::W, vk::S, vk::A, vk::D}, {vk::Up, vk::Down, vk::Left, vk::Right}}};

struct Steering {
    int body = 0;
    Direction direction = Up;
};

// The body and direction a match code steers; nothing for any other key.
constexpr std::optional<Steering> steeringOf(int code)
{
    for (int body = 0; body < kBodyCount; ++body)
        for (int d = 0; d < kDirectionCount; ++d)
            if (kMatchKeys[static_cast<std::size_t>(body)][static_cast<std::size_t>(d)] == code)
                return Steering{body, static_cast<Direction>(d)};
    return std::nullopt;
}

// The match code of a body's key for a direction.
constexpr int matchCodeOf(int body, Direction direction)
{
    return kMatchKeys[static_cast<std::size_t>(body)][static_cast<std::size_t>(direction)];
}

} // namespace poyonpa
