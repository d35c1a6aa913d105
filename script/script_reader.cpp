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

int forEachScriptLine(std::istream &in, std::ostream &err, std::string_view program, const LineHandler &onLine,
                      std::ostream *flushFirst)
{
    std::string line;
    std::string error;
    RecordingHeader header;
    auto complain = [&](long number, const std::string &message) {
        if (flushFirst)
            flushFirst->flush();
        err << program << ": line " << number << ": " << message << ": " << echoLine(line) << '\n';
    };
    for (long number = 1;; ++number) {
        const LineRead read = readLine(in, line);
        if (read == LineRead::End)
            break;
        if (number == 1 && line.starts_with(kByteOrderMark))
            line.erase(0, kByteOrderMark.size());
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
        if (read == LineRead::TooLong) {
            complain(number, "line longer than " + std::to_string(kMaxLineLength) + " bytes");
            return kExitBadInput;
        }
        if (const int status = onLine(line, error)) {
            complain(number, error);
            return status;
        }
    }
    if (in.bad()) {
        err << program << ": cannot read the script\n";
        return kExitBadInput;
    }
    return 0;
}

} // namespace poyonpa
