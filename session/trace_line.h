// One line of match state, as the runner prints it after every tick and as
// a recording's checks hold it: the match, and what the view was handed.
#pragma once

#include "match/match_state.h"
#include "view_mirror.h"

#include <cstdint>
#include <string>

namespace poyonpa {

std::string traceLine(std::uint64_t tick, const MatchState &match, const ViewMirror &view);

} // namespace poyonpa
