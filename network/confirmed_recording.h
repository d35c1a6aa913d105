// The confirmed ticks of a network game written as a recording: the inputs
// each tick applied, the ticks between them, and a check every second and
// at each match's end, through the script's recording writer. The lines
// reach the stream whole, at each check and whenever flushed, so a file cut
// at any flush (a killed game's) is a recording that replays. What is
// written depends on the confirmed ticks alone: both sides write the same
// bytes up to where each finished.
#pragma once

#include "player_input.h"
#include "script/recording_writer.h"
#include "session/session.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace poyonpa::net {

class ConfirmedRecording {
public:
    explicit ConfirmedRecording(std::ostream &out);
    // Written and flushed at once: a game that ends before its first check
    // still leaves a recording.
    void header(const std::string &gameVersion);
    // Flushes after a check.
    void add(std::int64_t tick, const TickInputs &inputs, const Session::Snapshot &after);
    // The lines written so far onto the stream, and the stream flushed.
    void flush();
    // The ticks confirmed since the last input, and a last check; once.
    void finish();

private:
    std::ostream &out_;
    RecordingWriter writer_;
    // Whole lines not yet on the stream.
    std::string pending_;
    std::int64_t confirmed_ = 0;
    // The match after the last confirmed tick, for the last check: none
    // before the first.
    std::optional<Session::Snapshot> last_;
    bool finished_ = false;
};

} // namespace poyonpa::net
