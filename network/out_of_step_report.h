// The confirmed inputs a network game keeps for a report, should the two
// games part: a recording that replays from the game's start to a digest's
// tick, the same on both sides. A game of any length keeps only its last
// stretch: a report may leave out everything before a restart, or before a
// second of a match in play or over, its own opening lines bringing a new
// game to where this one stood there (report_opening.h), and the recording
// going on from there.
#pragma once

#include "player_input.h"
#include "script/recording_writer.h"
#include "session/session.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace poyonpa::net {

class OutOfStepReport {
public:
    OutOfStepReport();
    OutOfStepReport(const OutOfStepReport &) = delete;
    OutOfStepReport &operator=(const OutOfStepReport &) = delete;

    void header(const std::string &gameVersion);
    void add(std::int64_t tick, const TickInputs &inputs, const Session::Snapshot &after);

    // The recording up to the digest's `tick` (up to the last confirmed tick
    // when it is no longer kept).
    std::string upTo(std::int64_t tick) const;
    // This side's trace line at the digest's `tick`, while kept.
    std::optional<std::string> traceAt(std::int64_t tick) const;
    // What the report holds in memory: the recording from where it may
    // begin on.
    std::size_t heldBytes() const { return text_.size(); }

private:
    // A tick the report may begin at: the opening's lines, and where the
    // recording goes on from there in `text_`.
    struct Start {
        std::int64_t tick = 0;
        std::string opening;
        std::size_t bytes = 0;
    };
    struct Mark {
        std::size_t bytes = 0;
        std::string trace;
    };
    void startAt(std::int64_t tick, std::string opening);
    // Drops what no report can need any more.
    void forgetBefore(std::int64_t confirmed);

    std::string gameVersion_;
    // From the game's start, or from the opening of the tick the report
    // begins at.
    std::string text_;
    RecordingWriter writer_;
    std::map<std::int64_t, Mark> marks_;
    // Later ticks the report may begin at, oldest first.
    std::deque<Start> starts_;
};

} // namespace poyonpa::net
