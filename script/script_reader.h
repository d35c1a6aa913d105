// Reading a script or a recording line by line, within the runner's limits:
// the line length, a byte-order mark, a recording's header and format, and a
// recording's last line ended.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace poyonpa {

// Exit statuses of the runner, and of the game's replay.
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitCheckFailed = 3;

class ScriptLineReader {
public:
    // A message names `program` and the line; `flushFirst`, if any, is
    // flushed before it, so that what was written for earlier lines comes
    // first.
    ScriptLineReader(std::istream &in, std::ostream &err, std::string_view program, std::ostream *flushFirst = nullptr);

    // The next line, its end taken off. False at the end of the script or
    // on a line that breaks the limits; status() tells which.
    bool next(std::string_view &line);
    // Stops the reading at the line last read with `status`, writing
    // `message` with the line's number and the line.
    void fail(int status, const std::string &message);
    // 0, or the status that stopped the reading.
    int status() const { return status_; }
    long lineNumber() const { return number_; }

private:
    std::istream &in_;
    std::ostream &err_;
    std::string program_;
    std::ostream *flushFirst_;
    std::string line_;
    long number_ = 0;
    bool isRecording_ = false;
    bool over_ = false;
    int status_ = 0;
};

} // namespace poyonpa
