// Replays a script of input events against a headless match and writes the
// match state after every tick, one line a tick.
#pragma once

#include "match/match.h"
#include "sim_view.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace poyonpa {

// The most the runner takes: bytes in a line (its end not counted), and
// ticks in one count.
inline constexpr std::size_t kMaxLineLength = 64 * 1024;
inline constexpr std::int64_t kMaxTickCount = 1'000'000'000;

// Shortest text that reads back as the same double; -0 prints as 0.
std::string formatNumber(double value);

class ScriptRunner {
public:
    // Starts as the game does: defaults, two players, level 1, the reset.
    ScriptRunner(std::ostream &out, bool quiet);

    // Runs one script line. On bad input returns false and sets `error`; the
    // line's command has then not run.
    bool runLine(std::string_view line, std::string &error);
    // With quiet on, prints the last trace line.
    void finish();

    // Ticks past `limit` in all are skipped: a fuzzer's input must not ask
    // for hours of work.
    void setTickLimit(std::uint64_t limit) { tickLimit_ = limit; }

    std::string traceLine() const;
    Match &match() { return match_; }
    SimView &view() { return view_; }
    std::uint64_t ticks() const { return ticks_; }

private:
    void tick();
    // Not "emit": a toolkit may define that word as a macro.
    void printState();

    std::ostream &out_;
    bool quiet_;
    SimView view_;
    Match match_{view_};
    std::uint64_t ticks_ = 0;
    std::uint64_t tickLimit_ = UINT64_MAX;
};

// At most the first 80 characters of `line`, for an error message: bytes
// that are neither printable ASCII nor printable UTF-8 shown as \xNN, a
// backslash as \\, and "..." when cut.
std::string echoLine(std::string_view line);

// The whole runner: reads `in` to its end or its first bad line. Returns the
// process exit status (0, or 2 on bad input).
int runScript(std::istream &in, std::ostream &out, std::ostream &err, bool quiet,
              std::uint64_t tickLimit = UINT64_MAX);

} // namespace poyonpa
