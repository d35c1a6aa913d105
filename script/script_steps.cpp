#include "script_steps.h"

#include "script_reader.h"

namespace poyonpa {

int ScriptSteps::load(std::istream &in, std::ostream &err, std::string_view program, const Judge &judge)
{
    entries_.clear();
    next_ = 0;
    ticksLeft_ = 0;
    long number = 0;
    return forEachScriptLine(in, err, program, [&](std::string_view line, std::string &why) {
        ++number;
        ScriptCommand command;
        if (!readCommand(line, command, why))
            return kExitBadInput;
        if (command.kind == ScriptCommand::Kind::None)
            return 0;
        if (command.kind == ScriptCommand::Kind::Tick) {
            entries_.push_back({{}, command.ticks, true});
            return 0;
        }
        switch (judge(command, line, why)) {
        case Verdict::Skip: return 0;
        case Verdict::Refuse: return kExitBadInput;
        case Verdict::Take: break;
        }
        Entry entry;
        entry.step.line = number;
        if (command.kind == ScriptCommand::Kind::Check) {
            entry.step.kind = ScriptStep::Kind::Check;
            entry.step.fields = std::string(command.fields);
        } else {
            entry.step.kind = ScriptStep::Kind::Input;
            entry.step.input = command.input;
        }
        entries_.push_back(std::move(entry));
        return 0;
    });
}

ScriptSteps::Next ScriptSteps::next(const std::function<bool(const ScriptStep &step)> &take)
{
    while (ticksLeft_ == 0) {
        if (next_ == entries_.size())
            return Next::Over;
        const Entry &entry = entries_[next_++];
        if (entry.wait)
            ticksLeft_ = entry.ticks;
        else if (!take(entry.step))
            return Next::Stopped;
    }
    --ticksLeft_;
    return Next::Tick;
}

} // namespace poyonpa
