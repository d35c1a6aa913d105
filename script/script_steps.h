// A script read whole, then played a tick at a time: the inputs and checks
// up to the next tick are handed out, then that tick is counted off. The
// window's replay steps through a recording this way on its clock, and a
// network game's scripted player on its frames.
#pragma once

#include "commands.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace poyonpa {

struct ScriptStep {
    enum class Kind { Input, Check };
    Kind kind = Kind::Input;
    Input input;
    std::string fields; // Check: the fields of a trace line
    long line = 0;      // where the script says it, from 1
};

class ScriptSteps {
public:
    // What a reader makes of each command but ticks: take it, pass over
    // it, or refuse the whole script with `why`.
    enum class Verdict { Take, Skip, Refuse };
    using Judge = std::function<Verdict(const ScriptCommand &command, std::string_view line, std::string &why)>;
    // Reads the whole script; on bad input returns the exit status, with
    // the message, naming `program` and the line, written to `err`.
    int load(std::istream &in, std::ostream &err, std::string_view program, const Judge &judge);

    enum class Next {
        Tick,    // the steps before this tick are done: run it
        Over,    // every step and tick has been played
        Stopped, // `take` refused a step
    };
    // Hands the steps before the next tick to `take` (false stops there),
    // then counts that tick off.
    Next next(const std::function<bool(const ScriptStep &step)> &take);

private:
    struct Entry {
        ScriptStep step;
        std::int64_t ticks = 0; // a wait of this many ticks, not a step
        bool wait = false;
    };
    std::vector<Entry> entries_;
    std::size_t next_ = 0;
    std::int64_t ticksLeft_ = 0; // of the current wait
};

} // namespace poyonpa
