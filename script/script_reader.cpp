#include "script_reader.h"

#include "commands.h"
#include "recording.h"

#include <istream>
#include <ostream>

namespace poyonpa {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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
        if (line.size() > kMaxLineLength) // room for one '\r' before the '\n'
            return LineRead::TooLong;
        line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > kMaxLineLength)
        return LineRead::TooLong;
    return ended ? LineRead::Line : LineRead::LastLineUnended;
}

} // namespace

ScriptLineReader::ScriptLineReader(std::istream &in, std::ostream &err, std::string_view program,
                                   std::ostream *flushFirst)
    : in_(in), err_(err), program_(program), flushFirst_(flushFirst)
{}

void ScriptLineReader::fail(int status, const std::string &message)
{
    over_ = true;
    status_ = status;
    if (flushFirst_)
        flushFirst_->flush();
    err_ << program_ << ": line " << number_ << ": " << message << ": " << echoLine(line_) << '\n';
}

bool ScriptLineReader::next(std::string_view &line)
{
    if (over_)
        return false;
    ++number_;
    const LineRead read = readLine(in_, line_);
    if (read == LineRead::End) {
        over_ = true;
        if (in_.bad()) {
            status_ = kExitBadInput;
            err_ << program_ << ": cannot read the script\n";
        }
        return false;
    }
    if (number_ == 1 && line_.starts_with(kByteOrderMark))
        line_.erase(0, kByteOrderMark.size());
    if (number_ == 1 && read != LineRead::TooLong) {
        std::string error;
        const auto found = readRecordingHeader(line_, error);
        if (!found || !formatReadable(*found, error)) {
            fail(kExitBadInput, error);
            return false;
        }
        isRecording_ = found->isRecording;
    }
    // The game writes whole lines: one cut short is a damaged recording,
    // and a cut "tick 120" would read as "tick 1".
    if (read == LineRead::LastLineUnended && isRecording_) {
        fail(kExitBadInput, "the recording is cut short: its last line has no line end");
        return false;
    }
    if (read == LineRead::TooLong) {
        fail(kExitBadInput, "line longer than " + std::to_string(kMaxLineLength) + " bytes");
        return false;
    }
    line = line_;
    return true;
}

} // namespace poyonpa
