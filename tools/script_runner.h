// Replays a script of input events against a headless match and writes the
// match state after every tick, one line a tick.
#pragma once

#include "match/match.h"
#include "script_commands.h"
#include "sim_view.h"
#include "trace.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace poyonpa {

// Exit statuses of the runner.
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitCheckFailed = 3;

class ScriptRunner {
public:
    // Starts as the game does: defaults, two players, level 1, the reset.
    ScriptRunner(std::ostream &out, bool quiet);

    // Runs one script line. On bad input, or a check that the match fails,
    // returns false and sets `error`; the line's command has then not run.
    bool runLine(std::string_view line, std::string &error);
    // The last false from runLine was a failed check, not bad input.
    bool checkFailed() const { return checkFailed_; }
    // With quiet on, prints the last trace line.
    void finish();

    // Ticks past `limit` in all are skipped: a fuzzer's input must not ask
    // for hours of work.
    void setTickLimit(std::uint64_t limit) { tickLimit_ = limit; }

    std::string traceLine() const { return poyonpa::traceLine(ticks_, match_, view_); }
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
    bool checkFailed_ = false;
};

// Reads a script line by line within the runner's limits (line length, a
// byte-order mark, a recording's header and format, its last line ended),
// handing each line to `onLine`: 0 goes on; anything else stops the reading
// with that status, and the message set in `error` is written to `err`
// naming `program` and the line, after `flushFirst` is flushed. Returns 0 or
// the status that stopped it.
using LineHandler = std::function<int(std::string_view line, std::string &error)>;
int forEachScriptLine(std::istream &in, std::ostream &err, std::string_view program, const LineHandler &onLine,
                      std::ostream *flushFirst = nullptr);

// The whole runner: reads `in` to its end or its first bad line. Returns the
// process exit status: 0, 2 on bad input, 3 when the match fails a check.
int runScript(std::istream &in, std::ostream &out, std::ostream &err, bool quiet,
              std::uint64_t tickLimit = UINT64_MAX);

} // namespace poyonpa
