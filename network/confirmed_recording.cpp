#include "confirmed_recording.h"

namespace poyonpa::net {

ConfirmedRecording::ConfirmedRecording(std::ostream &out)
    : out_(out), writer_([this](std::string_view line) { pending_ += line; })
{}

void ConfirmedRecording::flush()
{
    if (!pending_.empty()) {
        // In one write: a file is then cut, if at all, between two flushes.
        out_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
        pending_.clear();
    }
    out_.flush();
}

void ConfirmedRecording::header(const std::string &gameVersion)
{
    writer_.header(gameVersion);
    flush();
}

void ConfirmedRecording::add(std::int64_t tick, const TickInputs &inputs, const Session::Snapshot &after)
{
    // The inputs of a tick take effect before it runs.
    for (int k = 0; k < inputs.count; ++k)
        writer_.input(tick, inputs.inputs[static_cast<std::size_t>(k)]);
    confirmed_ = tick + 1;
    if (writer_.ticked(confirmed_, after.state, after.shown))
        flush();
    last_ = after;
}

void ConfirmedRecording::finish()
{
    if (finished_)
        return;
    finished_ = true;
    if (last_)
        writer_.finish(confirmed_, last_->state, last_->shown);
    else
        writer_.ticksUpTo(confirmed_);
    flush();
}

} // namespace poyonpa::net
