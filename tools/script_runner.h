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

    std::string traceLine() const;
    Match &match() { return match_; }
    SimView &view() { return view_; }
    std::uint64_t ticks() const { return ticks_; }

private:
    void tick();
    void emit();

    std::ostream &out_;
    bool quiet_;
    SimView view_;
    Match match_{view_};
    std::uint64_t ticks_ = 0;
};

// The whole runner: reads `in` to its end or its first bad line. Returns the
// process exit status (0, or 2 on bad input).
int runScript(std::istream &in, std::ostream &out, std::ostream &err, bool quiet);

} // namespace poyonpa
