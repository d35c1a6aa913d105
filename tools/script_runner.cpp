/*
 * Runs a script line by line against a Match and prints its trace lines. forEachScriptLine reads
 * the input with a bounded line reader, drops a byte-order mark, reads the first line as a
 * recording header, and passes every line to a handler; runScript connects that to a ScriptRunner,
 * whose runLine parses each command and applies an input, ticks the match, compares a check with
 * the current trace, resizes the view or sets a body value. Trace lines are printed after start-up
 * and after each tick, or, when quiet, only once at finish.
 */
#include "script_runner.h"

#include "recording.h"

#include <istream>
#include <ostream>

namespace poyonpa {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Line ends with '\n'; LastLineUnended is text followed by the end of input; End means nothing was
// left; TooLong is past kMaxLineLength.
enum class LineRead { Line, LastLineUnended, End, TooLong };

// Reads one line, its end taken off. Holds at most a little more than the
// longest line allowed: an endless line must not take endless memory.
LineRead readLine(std::istream &in, std::string &line)
{
    line.clear();
    bool ended = false;
    for (;;) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) {
            if (line.empty())
                return LineRead::End;
            break;
        }
        if (c == '\n') {
            ended = true;
            break;
        }
        // Checked before appending, so the buffer stops at kMaxLineLength + 1 bytes; that one
        // extra byte lets a line of exactly the limit end with "\r\n".
        if (line.size() > kMaxLineLength) // room for one '\r' before the '\n'
            return LineRead::TooLong;
        line += static_cast<char>(c);
    }
    // The '\r' is dropped here, so readCommand's own check for it never sees one from this reader.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // A line of kMaxLineLength + 1 bytes that did not end with '\r' is still too long.
    if (line.size() > kMaxLineLength)
        return LineRead::TooLong;
    return ended ? LineRead::Line : LineRead::LastLineUnended;
}

// Maps a Set command's value name to the match's per-body array; the body index then picks the
// element.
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
    // Reached only for a value outside the named cases; returning x keeps the reference valid.
    return match.x;
}

} // namespace

ScriptRunner::ScriptRunner(std::ostream &out, bool quiet) : out_(out), quiet_(quiet)
{
    // The state before any tick is the trace's first line, unless quiet.
    match_.startUp();
    if (!quiet_)
        printState();
}

void ScriptRunner::printState()
{
    out_ << traceLine() << '\n';
}

void ScriptRunner::tick()
{
    match_.tick();
    ++ticks_;
    if (!quiet_)
        printState();
}

void ScriptRunner::finish()
{
    // A quiet run prints only the final state, here; otherwise every state has been printed
    // already.
    if (quiet_)
        printState();
    out_.flush();
}

bool ScriptRunner::runLine(std::string_view line, std::string &error)
{
    // Cleared on each call, so checkFailed speaks only for the last line.
    checkFailed_ = false;
    ScriptCommand command;
    if (!readCommand(line, command, error))
        return false;
    switch (command.kind) {
    case ScriptCommand::Kind::None: break;
    case ScriptCommand::Kind::Input: applyInput(match_, command.input); break;
    case ScriptCommand::Kind::Tick:
        // The limit counts ticks across all lines: with a limit of 100 after 90 ticks, "tick 50"
        // runs 10.
        for (std::int64_t k = 0; k < command.ticks && ticks_ < tickLimit_; ++k)
            tick();
        break;
    case ScriptCommand::Kind::Check: {
        TraceMismatch mismatch;
        // Compares with the state after the ticks so far; Malformed means the check's own text is
        // bad, and compareTrace has set error.
        switch (compareTrace(command.fields, traceLine(), mismatch, error)) {
        case TraceComparison::Same: break;
        case TraceComparison::Malformed: return false;
        case TraceComparison::Differs:
            checkFailed_ = true;
            error = "check failed at tick " + mismatch.tick + ": " + mismatch.field + " is " + mismatch.actual +
                    ", the check says " + mismatch.expected;
            return false;
        }
        break;
    }
    case ScriptCommand::Kind::Arena:
        view_.arenaWidth = command.width;
        view_.arenaHeight = command.height;
        break;
    case ScriptCommand::Kind::Set:
        // readSet has limited body to 0 or 1.
        valueOf(match_, command.value)[static_cast<std::size_t>(command.body)] = command.number;
        break;
    }
    return true;
}

int forEachScriptLine(std::istream &in, std::ostream &err, std::string_view program, const LineHandler &onLine,
                      std::ostream *flushFirst)
{
    std::string line;
    std::string error;
    RecordingHeader header;
    // Flushes the trace stream first, so the message comes after the trace lines already written,
    // and echoes the offending line.
    auto complain = [&](long number, const std::string &message) {
        if (flushFirst)
            flushFirst->flush();
        err << program << ": line " << number << ": " << message << ": " << echoLine(line) << '\n';
    };
    for (long number = 1;; ++number) {
        const LineRead read = readLine(in, line);
        if (read == LineRead::End)
            break;
        // The mark is dropped before the header is read, so a file saved with one still parses.
        if (number == 1 && line.starts_with(kByteOrderMark))
            line.erase(0, kByteOrderMark.size());
        // Only the first line is read as a header; one it cannot read, or a format it cannot play,
        // stops the run.
        if (number == 1 && read != LineRead::TooLong) {
            const auto found = readRecordingHeader(line, error);
            if (!found || !formatReadable(*found, error)) {
                complain(number, error);
                return kExitBadInput;
            }
            header = *found;
        }
        // The game writes whole lines: one cut short is a damaged recording,
        // and a cut "tick 120" would read as "tick 1".
        if (read == LineRead::LastLineUnended && header.isRecording) {
            complain(number, "the recording is cut short: its last line has no line end");
            return kExitBadInput;
        }
        // A too-long first line skips the header step, so it is reported as too long rather than
        // as a bad header.
        if (read == LineRead::TooLong) {
            complain(number, "line longer than " + std::to_string(kMaxLineLength) + " bytes");
            return kExitBadInput;
        }
        if (const int status = onLine(line, error)) {
            complain(number, error);
            return status;
        }
    }
    // bad() means a read error, not the normal end of input.
    if (in.bad()) {
        err << program << ": cannot read the script\n";
        return kExitBadInput;
    }
    return 0;
}

int runScript(std::istream &in, std::ostream &out, std::ostream &err, bool quiet, std::uint64_t tickLimit)
{
    ScriptRunner runner(out, quiet);
    runner.setTickLimit(tickLimit);
    const int status = forEachScriptLine(in, err, "poyonpa-sim", [&](std::string_view line, std::string &error) {
        if (runner.runLine(line, error))
            return 0;
        // The runner tells whether its false came from a failed check or from bad input.
        return runner.checkFailed() ? kExitCheckFailed : kExitBadInput;
    }, &out); // the trace up to a bad line comes before the message
    // After a failure finish is skipped, so a quiet run prints no final state.
    if (status == 0)
        runner.finish();
    return status;
}

} // namespace poyonpa
