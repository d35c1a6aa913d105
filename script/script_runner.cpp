#include "script_runner.h"

#include "commands.h"
#include "script_reader.h"
#include "trace_check.h"

#include <ostream>

namespace poyonpa {

namespace {

std::array<double, kBodySlots> &valueOf(Match &match, ScriptCommand::Value value)
{
    switch (value) {
    case ScriptCommand::Value::X: return match.x;
    case ScriptCommand::Value::Y: return match.y;
    case ScriptCommand::Value::OldX: return match.oldx;
    case ScriptCommand::Value::OldY: return match.oldy;
    case ScriptCommand::Value::Vx: return match.vx;
    case ScriptCommand::Value::Vy: return match.vy;
    case ScriptCommand::Value::Power: return match.power;
    }
    return match.x;
}

} // namespace

ScriptRunner::ScriptRunner(std::ostream &out, bool quiet) : out_(out), quiet_(quiet)
{
    session_.startUp();
    if (!quiet_)
        printState();
}

void ScriptRunner::printState() { out_ << traceLine() << '\n'; }

void ScriptRunner::tick()
{
    session_.tick();
    if (!quiet_)
        printState();
}

void ScriptRunner::finish()
{
    if (quiet_)
        printState();
    out_.flush();
}

bool ScriptRunner::runLine(std::string_view line, std::string &error)
{
    checkFailed_ = false;
    ScriptCommand command;
    if (!readCommand(line, command, error))
        return false;
    switch (command.kind) {
    case ScriptCommand::Kind::None: break;
    case ScriptCommand::Kind::Input: session_.apply(command.input); break;
    case ScriptCommand::Kind::Tick:
        for (std::int64_t k = 0; k < command.ticks && ticks() < tickLimit_; ++k)
            tick();
        break;
    case ScriptCommand::Kind::Check: {
        TraceMismatch mismatch;
        switch (compareTrace(command.fields, traceLine(), mismatch, error)) {
        case TraceComparison::Same: break;
        case TraceComparison::Malformed: return false;
        case TraceComparison::Differs:
            checkFailed_ = true;
            error = checkFailure(mismatch);
            return false;
        }
        break;
    }
    case ScriptCommand::Kind::Arena:
        view().arenaWidth = command.width;
        view().arenaHeight = command.height;
        break;
    case ScriptCommand::Kind::Set:
        valueOf(match(), command.value)[static_cast<std::size_t>(command.body)] = command.number;
        break;
    }
    return true;
}

int runScript(std::istream &in, std::ostream &out, std::ostream &err, bool quiet, std::uint64_t tickLimit)
{
    ScriptRunner runner(out, quiet);
    runner.setTickLimit(tickLimit);
    const int status = forEachScriptLine(
        in, err, "poyonpa-sim",
        [&](std::string_view line, std::string &error) {
            if (runner.runLine(line, error))
                return 0;
            return runner.checkFailed() ? kExitCheckFailed : kExitBadInput;
        },
        &out); // the trace up to a bad line comes before the message
    if (status == 0)
        runner.finish();
    return status;
}

} // namespace poyonpa
