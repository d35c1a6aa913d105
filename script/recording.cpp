/*
 * Writes and reads a recording's first line. recordingHeader puts the mark, kRecordingFormat and
 * the game's version together. readRecordingHeader tells a recording from a plain script and takes
 * its format, and formatReadable then turns away a newer format, so a reader calls the two in that
 * order.
 */
#include "recording.h"

#include <charconv>

namespace poyonpa {

std::string recordingHeader(std::string_view gameVersion)
{
    return std::string(kRecordingMark) + " format " + std::to_string(kRecordingFormat) + " game " +
           std::string(gameVersion);
}

std::optional<RecordingHeader> readRecordingHeader(std::string_view line, std::string &error)
{
    // Any line without the mark is a plain script, not an error.
    if (!line.starts_with(kRecordingMark))
        return RecordingHeader{};
    std::string_view rest = line.substr(kRecordingMark.size());
    constexpr std::string_view kFormat = " format ";
    int format = 0;
    if (rest.starts_with(kFormat)) {
        rest.remove_prefix(kFormat.size());
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), format);
        // The number must be positive and must end the line or be followed by a space: "format 1
        // game 1.00" passes, "format 12b" does not.
        if (ec == std::errc{} && format > 0 && (end == rest.data() + rest.size() || *end == ' '))
            return RecordingHeader{true, format};
    }
    error = "a recording's first line names its format: \"" + std::string(kRecordingMark) + " format N\"";
    return std::nullopt;
}

bool formatReadable(const RecordingHeader &header, std::string &error)
{
    if (!header.isRecording || header.format <= kRecordingFormat)
        return true;
    error = "recording format " + std::to_string(header.format) + " is newer than this program reads (format " +
            std::to_string(kRecordingFormat) + "): replay it with a newer poyonpa";
    return false;
}

} // namespace poyonpa
