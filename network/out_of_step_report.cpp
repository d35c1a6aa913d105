#include "out_of_step_report.h"

#include "digest_check.h"
#include "session/trace_line.h"

#include <bit>

namespace poyonpa::net {

namespace {

// The digests' ticks kept for a report: a parting is found within a few.
constexpr std::size_t kMarksKept = 16;
// A report begins at a restart at least this long before the digest that
// found the parting. The games can have parted earlier than that only if
// every digest between was lost; a later restart could then lie past the
// parting, and the two sides would open their reports each from its own
// state.
constexpr std::int64_t kStartAge = DigestCheck::kKept * kDigestEveryTicks;
// How far behind the ticks confirmed here a parting can still be found:
// the other side's digests come this late at most, and it may end the game
// at a tick of its own a little behind ours.
constexpr std::int64_t kFoundLate = (DigestCheck::kKept + 2) * kDigestEveryTicks;

// The ticks a new game with nothing pressed may take to stand still.
constexpr long long kSettleTicks = 8;

// Of the restarts between two digests' ticks, a report can want only the
// last: each parting is found at a digest's tick.
std::int64_t digestOf(std::int64_t tick) { return (tick + kDigestEveryTicks - 1) / kDigestEveryTicks; }

bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool samePicture(const ViewMirror &a, const ViewMirror &b)
{
    if (!sameBits(a.arenaWidth, b.arenaWidth) || !sameBits(a.arenaHeight, b.arenaHeight) ||
        !sameBits(a.barWidth, b.barWidth) || !sameBits(a.barHeight, b.barHeight) ||
        a.bannerVisible != b.bannerVisible || a.timerInterval != b.timerInterval ||
        !sameBits(a.barLength[0], b.barLength[0]) || !sameBits(a.barLength[1], b.barLength[1]))
        return false;
    for (std::size_t s = 0; s < a.faceSlots.size(); ++s) {
        const SlotState &x = a.faceSlots[s], &y = b.faceSlots[s];
        if (x.picture != y.picture || !sameBits(x.left, y.left) || !sameBits(x.top, y.top) ||
            !sameBits(x.width, y.width) || !sameBits(x.height, y.height) || x.stretch != y.stretch)
            return false;
    }
    return true;
}

// Everything a tick reads or writes but the count of ticks run.
bool sameButTime(const Session::Snapshot &a, const Session::Snapshot &b)
{
    return identical(a.state, b.state) && a.shownMemory.normalFace == b.shownMemory.normalFace &&
           sameBits(a.shownMemory.drawnPower[0], b.shownMemory.drawnPower[0]) &&
           sameBits(a.shownMemory.drawnPower[1], b.shownMemory.drawnPower[1]) && samePicture(a.shown, b.shown);
}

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
        if (std::optional<std::string> opening = openingAt(tick, inputs, after)) {
            if (!starts_.empty() && digestOf(starts_.back().tick) == digestOf(tick))
                starts_.pop_back();
            starts_.push_back({tick, std::move(*opening), text_.size()});
        }
    }
    if ((tick + 1) % kDigestEveryTicks == 0) {
        writer_.ticksUpTo(tick + 1);
        marks_[tick + 1] = {text_.size(), traceLine(static_cast<std::uint64_t>(tick + 1), after.state, after.shown)};
        while (marks_.size() > kMarksKept)
            marks_.erase(marks_.begin());
    }
    forgetBefore(tick + 1);
}

std::optional<std::string> OutOfStepReport::openingAt(std::int64_t tick, const TickInputs &inputs,
                                                      const Session::Snapshot &after) const
{
    // A restart leaves the last match's winner as it was: body 1's win is
    // played first, as a match its body wins at once.
    const bool body1Won = after.state.winner == 1;
    if (tick <= (body1Won ? 1 : 0))
        return std::nullopt;

    std::string text;
    RecordingWriter writer([&text](std::string_view line) { text += line; }, RecordingWriter::Checks::Off);
    writer.header(gameVersion_);
    text += "# the inputs before tick " + std::to_string(tick) +
            " are left out: the lines up to its restart bring a new game to where this one stood\n";
    Session game;
    game.startUp();
    long long time = 0;
    const auto apply = [&](const Input &input) {
        writer.input(time, input);
        game.apply(input);
    };
    if (body1Won) {
        // Body 0's power gone: a tick ends the match, and a new one starts.
        text += "set power 0 0\n";
        game.match().power[0] = 0;
        game.tick();
        ++time;
        apply({Input::Kind::Restart, 0});
    }
    // Nothing pressed up to the tick: once a tick changes nothing, neither
    // does any after it. A new game stands still within a few ticks; one
    // that does not is never begun at, so that a restart costs a few ticks
    // here however late it comes.
    bool still = false;
    for (Session::Snapshot before = game.save(); time < tick && !still;) {
        if (time >= kSettleTicks)
            return std::nullopt;
        game.tick();
        ++time;
        Session::Snapshot now = game.save();
        still = sameButTime(before, now);
        before = std::move(now);
    }
    // The keys held after the tick, pressed before its inputs: the restart
    // keeps them, and the tick's own presses and releases leave each as
    // this game had it.
    time = tick;
    for (int code = 0; code <= kKeyCodeMax; ++code)
        if (after.state.keyHeld[static_cast<std::size_t>(code)] != 0)
            apply({Input::Kind::KeyDown, code});
    for (int k = 0; k < inputs.count; ++k)
        apply(inputs.inputs[static_cast<std::size_t>(k)]);
    game.tick();
    if (!sameButTime(game.save(), after))
        return std::nullopt;
    return text;
}

void OutOfStepReport::forgetBefore(std::int64_t confirmed)
{
    // The newest restart that any parting still to be found is late enough
    // for: the report need never begin before it.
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
