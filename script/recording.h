// A recording is a script of the runner's language that the game wrote as
// it was played. Its first line says so, with the format's version and the
// game's; nothing else tells it from a script written by hand, except that
// the runner holds it to its last line end (a cut line is a damaged file).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace poyonpa {

inline constexpr int kRecordingFormat = 1;
inline constexpr std::string_view kRecordingMark = "# poyonpa recording";

// "# poyonpa recording format 1 game 1.00"
std::string recordingHeader(std::string_view gameVersion);

struct RecordingHeader {
    bool isRecording = false; // the line is no recording's header: a plain script
    int format = 0;
};

// Reads a script's first line. A line with the mark but no readable format
// sets `error`.
std::optional<RecordingHeader> readRecordingHeader(std::string_view firstLine, std::string &error);

// The header's format checked against what this program reads; false with
// `error` for a newer format.
bool formatReadable(const RecordingHeader &header, std::string &error);

} // namespace poyonpa
