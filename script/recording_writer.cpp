/*
 * Turns a played game into lines for the sink. written_ holds the game time the ticks have
 * reached, so each input and each check first writes the ticks up to its own time. start sets
 * written_, so game time from before the recording is never written out as ticks.
 */
#include "recording_writer.h"

#include "commands.h"
#include "recording.h"
#include "session/trace_line.h"

#include <algorithm>
#include <utility>

namespace poyonpa {

RecordingWriter::RecordingWriter(LineSink sink, Checks checks) : sink_(std::move(sink)), checks_(checks == Checks::On)
{}

void RecordingWriter::line(std::string text)
{
    text += '\n';
    sink_(text);
}

void RecordingWriter::header(std::string_view gameVersion) { line(recordingHeader(gameVersion)); }

void RecordingWriter::start(long long gameTime)
{
    written_ = gameTime;
    // No check falls in the second where the recording starts: with N ticks a second, start(2N+5)
    // waits until game time 3N for its first check.
    checkedSecond_ = gameTime / kTicksBetweenChecks;
    matchOver_ = false;
}

void RecordingWriter::input(long long gameTime, const Input &input)
{
    ticksUpTo(gameTime);
    line(commandText(input));
}

bool RecordingWriter::ticked(long long gameTime, const MatchState &state, const ViewMirror &shown)
{
    if (!checks_)
        return false;
    // A check at each match's end, where a fault in the rules shows first.
    const bool over = state.gameOver != 0;
    // Only the tick where gameOver turns nonzero counts as an end, not every tick the match stays
    // over.
    const bool ended = over && !matchOver_;
    matchOver_ = over;
    // Ticks slept through at rest may jump over a second's mark: the first
    // tick past it checks.
    const long long second = gameTime / kTicksBetweenChecks;
    if (ended || second > checkedSecond_) {
        checkedSecond_ = second;
        check(gameTime, state, shown);
        return true;
    }
    return false;
}

void RecordingWriter::ticksUpTo(long long gameTime)
{
    while (written_ < gameTime) {
        // Each count is capped at kMaxTickCount so that the runner accepts it: 2,500,000,000 ticks
        // become two lines of 1000000000 and one of 500000000.
        const long long step = std::min<long long>(gameTime - written_, kMaxTickCount);
        line(step == 1 ? std::string("tick") : "tick " + std::to_string(step));
        written_ += step;
    }
}

void RecordingWriter::finish(long long gameTime, const MatchState &state, const ViewMirror &shown)
{
    // With checks off, the recording ends on its ticks alone, as a report compared with the other
    // side's must.
    if (checks_)
        check(gameTime, state, shown);
    else
        ticksUpTo(gameTime);
}

void RecordingWriter::check(long long gameTime, const MatchState &state, const ViewMirror &shown)
{
    ticksUpTo(gameTime);
    line("check " + traceLine(static_cast<std::uint64_t>(gameTime), state, shown));
}

} // namespace poyonpa
