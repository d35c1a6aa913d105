#include "confirmed_recording.h"

#include <algorithm>

namespace poyonpa::net {

ConfirmedRecording::ConfirmedRecording(std::ostream &out, bool checks)
    : out_(out), writer_([this](std::string_view line) { out_ << line; },
                         checks ? RecordingWriter::Checks::On : RecordingWriter::Checks::Off),
      checks_(checks), start_(static_cast<std::size_t>(std::max<std::streamoff>(out.tellp(), 0)))
{}

std::size_t ConfirmedRecording::mark()
{
    writer_.ticksUpTo(confirmed_);
    return static_cast<std::size_t>(std::max<std::streamoff>(out_.tellp(), 0)) - start_;
}

void ConfirmedRecording::header(const std::string &gameVersion) { writer_.header(gameVersion); }

void ConfirmedRecording::add(std::int64_t tick, const TickInputs &inputs, const Session::Snapshot &after)
{
    // The inputs of a tick take effect before it runs.
    for (int k = 0; k < inputs.count; ++k)
        writer_.input(tick, inputs.inputs[static_cast<std::size_t>(k)]);
    confirmed_ = tick + 1;
    writer_.ticked(confirmed_, after.state, after.shown);
    if (checks_)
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
    out_.flush();
}

} // namespace poyonpa::net
