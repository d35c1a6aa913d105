// The confirmed inputs a network game keeps for a report, should the two
// games part: a recording that replays from the game's start to a digest's
// tick, the same on both sides. A game of any length keeps only its last
// stretch. A restart leaves little of the match behind it (the keys held
// and the last winner), so a report may
// leave out everything before one: a few lines of its own bring a new game
// to where this one stood after that tick's inputs, and the recording goes
// on from there. Each such opening is played on a game of its own first and
// taken only if it lands on this game's very state and picture.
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
    // A restart the report may begin at: the opening's lines, and where the
    // recording after that tick's inputs starts in `text_`.
    struct Start {
        std::int64_t tick = 0;
        std::string opening;
        std::size_t bytes = 0;
    };
    struct Mark {
        std::size_t bytes = 0;
        std::string trace;
    };
    // The opening of a restart at `tick`, or nothing when none lands on
    // `after`, the state after the tick.
    std::optional<std::string> openingAt(std::int64_t tick, const TickInputs &inputs,
                                         const Session::Snapshot &after) const;
    // The opening of a match in play as `tick` begins (`now`), and of one
    // over.
    std::optional<std::string> openingInPlay(std::int64_t tick, const Session::Snapshot &now) const;
    std::optional<std::string> openingWhenOver(std::int64_t tick, const Session::Snapshot &now) const;
    void startAt(std::int64_t tick, std::string opening);
    // Drops what no report can need any more.
    void forgetBefore(std::int64_t confirmed);

    std::string gameVersion_;
    // From the game's start, or from the opening of the restart the report
    // begins at.
    std::string text_;
    RecordingWriter writer_;
    std::map<std::int64_t, Mark> marks_;
    // Later restarts the report may begin at, oldest first.
    std::deque<Start> starts_;
};

} // namespace poyonpa::net
