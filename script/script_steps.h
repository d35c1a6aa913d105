// A script played a tick at a time: the commands up to the next tick are
// handed out, then that tick is counted off. The runner streams a script
// this way, reading no further than the tick it plays; the window's replay
// and a network game's scripted player read theirs whole first, so that a
// bad line is refused before anything is played.
#pragma once

#include "commands.h"
#include "script_reader.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace poyonpa {

struct ScriptStep {
    ScriptCommand command; // any kind but None and Tick
    long line = 0;         // where the script says it, from 1
};

class ScriptSteps {
public:
    // What a reader makes of each command but ticks: take it, pass over
    // it, or refuse the whole script with `why`.
    enum class Verdict { Take, Skip, Refuse };
    using Judge = std::function<Verdict(const ScriptCommand &command, std::string_view line, std::string &why)>;
    static Verdict takeAll(const ScriptCommand &, std::string_view, std::string &) { return Verdict::Take; }

    // Reads the whole script; on bad input returns the exit status, with
    // the message, naming `program` and the line, written to `err`.
    int load(std::istream &in, std::ostream &err, std::string_view program, const Judge &judge);
    // Reads the script only as far as each next() needs. A bad line's
    // message is written when it is reached, after `flushFirst` is flushed.
    void stream(std::istream &in, std::ostream &err, std::string_view program, Judge judge,
                std::ostream *flushFirst = nullptr);

    enum class Next {
        Tick,     // the steps before this tick are done: run it
        Over,     // every step and tick has been played
        Stopped,  // `take` refused a step
        BadInput, // a streamed script's line is bad; status() says how
    };
    // Hands the steps before the next tick to `take` (false stops there),
    // then counts that tick off.
    Next next(const std::function<bool(const ScriptStep &step)> &take);
    // Counts off the rest of the current wait at once and returns how many
    // ticks were left in it: the runner plays them in a row, without a call
    // through here for each.
    std::int64_t takeWait() { return std::exchange(ticksLeft_, 0); }

    // A streamed script stops at the step being taken: `why` is written as
    // for a bad line, and status() becomes `status`.
    void fail(int status, const std::string &why);
    int status() const { return reader_ ? reader_->status() : 0; }

private:
    struct Entry {
        ScriptStep step;
        std::int64_t ticks = 0; // a wait of this many ticks, not a step
        bool wait = false;
    };
    // The next step or wait of the script; false at its end or a bad line.
    bool read(Entry &entry);

    std::unique_ptr<ScriptLineReader> reader_;
    Judge judge_;
    std::vector<Entry> entries_; // a script read whole
    std::size_t next_ = 0;
    Entry current_;              // a streamed script's
    std::int64_t ticksLeft_ = 0; // of the current wait
};

} // namespace poyonpa
