// The lines a report opens with when it leaves out the game's start: they
// bring a new game, through the runner's own commands, to where this game
// stood at a tick. Each opening is played on a game of its own as it is
// written and given only if it lands on this game's very state and picture
// there (`now` or `after`); otherwise there is none.
#pragma once

#include "player_input.h"
#include "session/session.h"

#include <cstdint>
#include <optional>
#include <string>

namespace poyonpa::net {

// At a restart in `tick`, after that tick ran. A restart leaves of the
// match only the keys held and the last winner: an opening plays body 1's
// win first if it had it, then presses the keys held, then the tick's own
// inputs. The lines end before the tick, which the recording goes on with.
std::optional<std::string> openingAtRestart(const std::string &gameVersion, std::int64_t tick, const TickInputs &inputs,
                                            const Session::Snapshot &after);
// As `tick` begins, in a match in play (`now` after the tick before): each
// face drawn where its body began that tick, which then runs again from
// there with its power and the speeds before the keys' thrust.
std::optional<std::string> openingInPlay(const std::string &gameVersion, std::int64_t tick,
                                         const Session::Snapshot &now);
// As `tick` begins, in a match over: each face drawn where the game last
// drew it, then a match that ends where the bodies stand by the power left.
std::optional<std::string> openingWhenOver(const std::string &gameVersion, std::int64_t tick,
                                           const Session::Snapshot &now);

} // namespace poyonpa::net
