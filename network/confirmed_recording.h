// The confirmed ticks of a network game written as a recording: the inputs
// each tick applied, the ticks between them, and a check every second and
// at each match's end, through the script's recording writer. Both sides
// write the same bytes, and the runner replays them as any recording.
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
    // `checks` off: inputs and ticks alone (a report kept in memory).
    ConfirmedRecording(std::ostream &out, bool checks);
    void header(const std::string &gameVersion);
    void add(std::int64_t tick, const TickInputs &inputs, const Session::Snapshot &after);
    // The ticks confirmed since the last input, and a last check; once.
    void finish();
    // Writes the ticks confirmed so far; returns the bytes written since
    // construction, so that a report can be cut there.
    std::size_t mark();

private:
    std::ostream &out_;
    RecordingWriter writer_;
    bool checks_;
    std::int64_t confirmed_ = 0;
    // The match after the last confirmed tick, for the last check: none
    // before the first.
    std::optional<Session::Snapshot> last_;
    std::size_t start_ = 0;
    bool finished_ = false;
};

} // namespace poyonpa::net
