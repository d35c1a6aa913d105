/*
 * Turns both players' bit masks for a tick into the match's inputs: a restart first if either
 * asks, then a press or release only for each direction whose wanted state differs from the
 * match's held keys.
 */
#include "player_input.h"

namespace poyonpa::net {

TickInputs inputsForTick(const MatchState &state, const std::array<PlayerInput, 2> &players)
{
    TickInputs out;
    if (((players[0] | players[1]) & kRestartBit) != 0)
        out.inputs[static_cast<std::size_t>(out.count++)] = {Input::Kind::Restart, 0};
    for (std::size_t body = 0; body < 2; ++body) {
        for (int d = 0; d < kDirectionCount; ++d) {
            const int code = matchCodeOf(static_cast<int>(body), static_cast<Direction>(d));
            const bool wanted = (players[body] & directionBit(static_cast<Direction>(d))) != 0;
            const bool held = state.keyHeld[static_cast<std::size_t>(code)] != 0;
            // A key held across ticks yields one KeyDown, then nothing until it is released.
            if (wanted != held)
                out.inputs[static_cast<std::size_t>(out.count++)] = {wanted ? Input::Kind::KeyDown : Input::Kind::KeyUp,
                                                                     code};
        }
    }
    return out;
}

} // namespace poyonpa::net
