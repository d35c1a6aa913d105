// A check: some fields of a trace line that the match must show at a tick.
// The runner and the window's replay hold a match to its checks alike.
#pragma once

#include <string>
#include <string_view>

namespace poyonpa {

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

// "check failed at tick N: FIELD is ACTUAL, the check says EXPECTED"
std::string checkFailure(const TraceMismatch &mismatch);

} // namespace poyonpa
