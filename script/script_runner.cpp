/*
 * Carries out a script's commands on a headless session and prints its trace. runScript streams
 * the script through ScriptSteps, handing each command that is not a tick to carryOut and playing
 * each wait with tick(). tick() prints a trace line after each tick unless quiet is on; with
 * quiet, finish prints only the last one. The tick limit cuts ticks short, but the script's other
 * commands still run.
 */
#include "script_runner.h"

#include "commands.h"
#include "script_reader.h"
#include "script_steps.h"
#include "trace_check.h"

#include <ostream>

namespace poyonpa {

namespace {

// The per-body array of the match that a Set command writes into.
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
    // Reached only by a value outside the enum's named members.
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

bool ScriptRunner::tick()
{
    // Ticks past the limit are dropped, not refused: the script goes on and its other commands
    // still run.
    if (ticks() >= tickLimit_)
        return false;
    session_.tick();
    if (!quiet_)
        printState();
    return true;
}

void ScriptRunner::finish()
{
    if (quiet_)
        printState();
    out_.flush();
}

bool ScriptRunner::runLine(std::string_view line, std::string &error)
{
    checkFailed_ = false; // a bad line is no failed check
    ScriptCommand command;
    if (!readCommand(line, command, error))
        return false;
    if (command.kind == ScriptCommand::Kind::Tick) {
        // A limit reached in the middle of a count ends the loop early, yet the line still
        // succeeds.
        for (std::int64_t k = 0; k < command.ticks && tick(); ++k) {
        }
        return true;
    }
    return carryOut(command, error);
}

bool ScriptRunner::carryOut(const ScriptCommand &command, std::string &error)
{
    // Reset here as well, since runScript calls carryOut directly, without runLine.
    checkFailed_ = false;
    switch (command.kind) {
    case ScriptCommand::Kind::None:
    case ScriptCommand::Kind::Tick: break;
    case ScriptCommand::Kind::Input: session_.apply(command.input); break;
    case ScriptCommand::Kind::Check: {
        TraceMismatch mismatch;
        switch (compareTrace(command.fields, traceLine(), mismatch, error)) {
        case TraceComparison::Same: break;
        // compareTrace has already set `error`, and checkFailed_ stays false, so this counts as
        // bad input, not as a failed check.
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
    ScriptSteps steps;
    // The trace up to a bad line comes before the message.
    steps.stream(in, err, "poyonpa-sim", ScriptSteps::takeAll, &out);
    const auto take = [&](const ScriptStep &step) {
        std::string error;
        if (runner.carryOut(step.command, error))
            return true;
        // A failed check exits with 3; a malformed check or any other refused command exits with
        // 2. fail writes the message and sets the status that steps.status() returns.
        steps.fail(runner.checkFailed() ? kExitCheckFailed : kExitBadInput, error);
        return false;
    };
    for (;;) {
        switch (steps.next(take)) {
        // next() has already counted this tick off, and takeWait hands back the rest. The loop
        // ticks before it tests `left`, so "tick 5" gives 5 ticks: this one plus the 4 left.
        case ScriptSteps::Next::Tick:
            // This tick and the rest of its wait; past the limit, none.
            for (std::int64_t left = steps.takeWait(); runner.tick() && left > 0; --left) {
            }
            break;
        case ScriptSteps::Next::Over: runner.finish(); return 0;
        case ScriptSteps::Next::Stopped:
        case ScriptSteps::Next::BadInput: return steps.status();
        }
    }
}

} // namespace poyonpa
