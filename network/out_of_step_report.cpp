#include "out_of_step_report.h"

#include "digest_check.h"
#include "report_opening.h"
#include "session/trace_line.h"

namespace poyonpa::net {

namespace {

// The digests' ticks kept for a report: a parting is found within a few.
constexpr std::size_t kMarksKept = 16;
// A report begins at a tick at least this long before the digest that
// found the parting. The games can have parted earlier than that only if
// every digest between was lost; a later tick could then lie past the
// parting, and the two sides would open their reports each from its own
// state.
constexpr std::int64_t kStartAge = DigestCheck::kKept * kDigestEveryTicks;
// How far behind the ticks confirmed here a parting can still be found:
// the other side's digests come this late at most, and it may end the game
// at a tick of its own a little behind ours.
constexpr std::int64_t kFoundLate = (DigestCheck::kKept + 2) * kDigestEveryTicks;

// Of the ticks to begin at between two digests' ticks, a report can want
// only the last: each parting is found at a digest's tick.
std::int64_t digestOf(std::int64_t tick) { return (tick + kDigestEveryTicks - 1) / kDigestEveryTicks; }

} // namespace

OutOfStepReport::OutOfStepReport()
    : writer_([this](std::string_view line) { text_ += line; }, RecordingWriter::Checks::Off)
{}

void OutOfStepReport::header(const std::string &gameVersion)
{
    gameVersion_ = gameVersion;
    writer_.header(gameVersion);
}

void OutOfStepReport::add(std::int64_t tick, const TickInputs &inputs, const Session::Snapshot &after)
{
    bool restarted = false;
    for (int k = 0; k < inputs.count; ++k) {
        const Input &input = inputs.inputs[static_cast<std::size_t>(k)];
        writer_.input(tick, input);
        restarted = restarted || input.kind == Input::Kind::Restart;
    }
    if (restarted) {
        if (std::optional<std::string> opening = openingAtRestart(gameVersion_, tick, inputs, after))
            startAt(tick, std::move(*opening));
    } else if ((tick + 1) % kDigestEveryTicks == kDigestEveryTicks / 2) {
        // Once a second in a match that goes on, or is over and waits, as
        // either may last long.
        // The ticks are written up to there whether or not an opening
        // lands: the lines must not hang on this side's state.
        writer_.ticksUpTo(tick + 1);
        if (std::optional<std::string> opening = after.state.gameOver == 1
                                                     ? openingWhenOver(gameVersion_, tick + 1, after)
                                                     : openingInPlay(gameVersion_, tick + 1, after))
            startAt(tick + 1, std::move(*opening));
    }
    if ((tick + 1) % kDigestEveryTicks == 0) {
        writer_.ticksUpTo(tick + 1);
        marks_[tick + 1] = {text_.size(), traceLine(static_cast<std::uint64_t>(tick + 1), after.state, after.shown)};
        while (marks_.size() > kMarksKept)
            marks_.erase(marks_.begin());
    }
    forgetBefore(tick + 1);
}

void OutOfStepReport::startAt(std::int64_t tick, std::string opening)
{
    if (!starts_.empty() && digestOf(starts_.back().tick) == digestOf(tick))
        starts_.pop_back();
    starts_.push_back({tick, std::move(opening), text_.size()});
}

void OutOfStepReport::forgetBefore(std::int64_t confirmed)
{
    // The newest tick to begin at that any parting still to be found is
    // late enough for: the report need never begin before it.
    std::size_t taken = 0;
    while (taken < starts_.size() && starts_[taken].tick + kStartAge + kFoundLate <= confirmed)
        ++taken;
    if (taken == 0)
        return;
    const Start from = std::move(starts_[taken - 1]);
    starts_.erase(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(taken));
    text_ = from.opening + text_.substr(from.bytes);
    const auto moved = [&from](std::size_t bytes) { return bytes - from.bytes + from.opening.size(); };
    for (auto at = marks_.begin(); at != marks_.end();) {
        if (at->second.bytes < from.bytes) {
            at = marks_.erase(at);
        } else {
            at->second.bytes = moved(at->second.bytes);
            ++at;
        }
    }
    for (Start &start : starts_)
        start.bytes = moved(start.bytes);
}

std::string OutOfStepReport::upTo(std::int64_t tick) const
{
    const auto mark = marks_.find(tick);
    const std::size_t cut = mark != marks_.end() ? mark->second.bytes : text_.size();
    const Start *from = nullptr;
    for (const Start &start : starts_)
        if (start.tick + kStartAge <= tick && start.bytes <= cut)
            from = &start;
    if (!from)
        return text_.substr(0, cut);
    return from->opening + text_.substr(from->bytes, cut - from->bytes);
}

std::optional<std::string> OutOfStepReport::traceAt(std::int64_t tick) const
{
    const auto mark = marks_.find(tick);
    if (mark == marks_.end())
        return std::nullopt;
    return mark->second.trace;
}

} // namespace poyonpa::net
