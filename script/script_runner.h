// The headless runner: replays a script of inputs against a session with no
// window and writes the match state after every tick, one line a tick.
#pragma once

#include "commands.h"
#include "session/session.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace poyonpa {

class ScriptRunner {
public:
    // Starts as the game does: defaults, two players, level 1, the reset.
    ScriptRunner(std::ostream &out, bool quiet);

    // Runs one script line. On bad input, or a check that the match fails,
    // returns false and sets `error`; the line's command has then not run.
    bool runLine(std::string_view line, std::string &error);
    // Carries out a command that is not a tick, as runLine does.
    bool carryOut(const ScriptCommand &command, std::string &error);
    // The last false from runLine was a failed check, not bad input.
    bool checkFailed() const { return checkFailed_; }
    // With quiet on, prints the last trace line.
    void finish();

    // Ticks past `limit` in all are skipped: a fuzzer's input must not ask
    // for hours of work.
    void setTickLimit(std::uint64_t limit) { tickLimit_ = limit; }

    std::string traceLine() const { return session_.traceLine(); }
    Session &session() { return session_; }
    Match &match() { return session_.match(); }
    ViewMirror &view() { return session_.shown(); }
    std::uint64_t ticks() const { return static_cast<std::uint64_t>(session_.ticksRun()); }
    // One tick, unless the limit is reached: false then.
    bool tick();

private:
    // Not "emit": a toolkit may define that word as a macro.
    void printState();

    std::ostream &out_;
    bool quiet_;
    Session session_;
    std::uint64_t tickLimit_ = UINT64_MAX;
    bool checkFailed_ = false;
};

// The whole runner: reads `in` to its end or its first bad line. Returns the
// process exit status: 0, 2 on bad input, 3 when the match fails a check.
int runScript(std::istream &in, std::ostream &out, std::ostream &err, bool quiet, std::uint64_t tickLimit = UINT64_MAX);

} // namespace poyonpa
