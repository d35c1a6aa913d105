/*
 * Turns script lines into steps and waits and hands them out a tick at a time. read takes lines
 * from the ScriptLineReader and drops empty ones and comments. It makes each tick count a wait
 * without judging it, and lets judge_ take, skip or refuse the rest. load stores every entry and
 * then drops the reader, so next() plays from entries_. stream keeps the reader, so next() reads
 * one entry at a time.
 */
#include "script_steps.h"

namespace poyonpa {

bool ScriptSteps::read(Entry &entry)
{
    std::string_view line;
    while (reader_->next(line)) {
        ScriptCommand command;
        std::string why;
        if (!readCommand(line, command, why)) {
            reader_->fail(kExitBadInput, why);
            return false;
        }
        if (command.kind == ScriptCommand::Kind::None)
            continue;
        if (command.kind == ScriptCommand::Kind::Tick) {
            entry = {{}, command.ticks, true};
            return true;
        }
        switch (judge_(command, line, why)) {
        case Verdict::Skip: continue;
        case Verdict::Refuse: reader_->fail(kExitBadInput, why); return false;
        case Verdict::Take: break;
        }
        // The step keeps the line number it came from, for a message written when it is carried
        // out later.
        entry = {{std::move(command), reader_->lineNumber()}, 0, false};
        return true;
    }
    return false;
}

int ScriptSteps::load(std::istream &in, std::ostream &err, std::string_view program, const Judge &judge)
{
    stream(in, err, program, judge);
    Entry entry;
    while (read(entry))
        entries_.push_back(std::move(entry));
    // Taken before the reset, since status() is 0 once the reader is gone.
    const int status = reader_->status();
    reader_.reset();
    return status;
}

void ScriptSteps::stream(std::istream &in, std::ostream &err, std::string_view program, Judge judge,
                         std::ostream *flushFirst)
{
    reader_ = std::make_unique<ScriptLineReader>(in, err, program, flushFirst);
    judge_ = std::move(judge);
    entries_.clear();
    next_ = 0;
    ticksLeft_ = 0;
}

void ScriptSteps::fail(int status, const std::string &why)
{
    // After load the reader is gone, so a failure here writes nothing.
    if (reader_)
        reader_->fail(status, why);
}

ScriptSteps::Next ScriptSteps::next(const std::function<bool(const ScriptStep &step)> &take)
{
    while (ticksLeft_ == 0) {
        const Entry *entry = nullptr;
        if (reader_) {
            if (!read(current_))
                return reader_->status() != 0 ? Next::BadInput : Next::Over;
            entry = &current_;
        } else {
            if (next_ == entries_.size())
                return Next::Over;
            entry = &entries_[next_++];
        }
        // A "tick 0" wait leaves ticksLeft_ at 0, so the loop goes on to the next entry and plays
        // no tick.
        if (entry->wait)
            ticksLeft_ = entry->ticks;
        else if (!take(entry->step))
            return Next::Stopped;
    }
    --ticksLeft_;
    return Next::Tick;
}

} // namespace poyonpa
