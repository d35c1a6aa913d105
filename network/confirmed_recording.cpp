#include "confirmed_recording.h"

#include "match/match.h"
#include "script/commands.h"
#include "script/recording.h"
#include "session/trace_line.h"

#include <algorithm>

namespace poyonpa::net {

ConfirmedRecording::ConfirmedRecording(std::ostream &out, bool checks)
    : out_(out), checks_(checks), start_(static_cast<std::size_t>(std::max<std::streamoff>(out.tellp(), 0)))
{}

std::size_t ConfirmedRecording::mark()
{
    writeTicks();
    return static_cast<std::size_t>(std::max<std::streamoff>(out_.tellp(), 0)) - start_;
}

void ConfirmedRecording::header(const std::string &gameVersion) { out_ << recordingHeader(gameVersion) << '\n'; }

void ConfirmedRecording::writeTicks()
{
    while (written_ < confirmed_) {
        const std::int64_t step = std::min<std::int64_t>(confirmed_ - written_, kMaxTickCount);
        out_ << (step == 1 ? std::string("tick") : "tick " + std::to_string(step)) << '\n';
        written_ += step;
    }
}

void ConfirmedRecording::add(std::int64_t tick, const TickInputs &inputs, const Session::Snapshot &after)
{
    confirmed_ = tick;
    if (inputs.count > 0)
        writeTicks();
    for (int k = 0; k < inputs.count; ++k)
        out_ << commandText(inputs.inputs[static_cast<std::size_t>(k)]) << '\n';
    confirmed_ = tick + 1;
    if (!checks_)
        return;
    const bool over = after.state.gameOver != 0;
    const bool ended = over && !matchOver_;
    matchOver_ = over;
    if (ended || confirmed_ % kTicksPerSecond == 0) {
        writeTicks();
        out_ << "check " << traceLine(static_cast<std::uint64_t>(confirmed_), after.state, after.shown) << '\n';
    }
    lastTrace_ = traceLine(static_cast<std::uint64_t>(confirmed_), after.state, after.shown);
}

void ConfirmedRecording::finish()
{
    if (finished_)
        return;
    finished_ = true;
    writeTicks();
    if (checks_ && !lastTrace_.empty())
        out_ << "check " << lastTrace_ << '\n';
    out_.flush();
}

} // namespace poyonpa::net
