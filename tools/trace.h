// One line of match state, as the runner prints it after every tick and as
// a recording's checks hold it: the match, and what the view was handed.
#pragma once

#include "match/match.h"
#include "sim_view.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace poyonpa {

std::string traceLine(std::uint64_t tick, const Match &match, const SimView &view);

// Shortest text that reads back as the same double; -0 prints as 0.
std::string formatNumber(double value);

struct TraceMismatch {
    std::string tick;  // the tick the expected line names
    std::string field; // the first field that differs
    std::string expected, actual;
};

enum class TraceComparison { Same, Differs, Malformed };

// Compares the fields of `expected` ("tick=N name=value ...", a whole trace
// line or some of its fields, tick first) with the trace line `actual`.
// Differs fills `mismatch` for the first field that differs; Malformed (a
// field that no trace line has, twice the same field, no tick first) fills
// `error`.
TraceComparison compareTrace(std::string_view expected, std::string_view actual, TraceMismatch &mismatch,
                             std::string &error);

} // namespace poyonpa
