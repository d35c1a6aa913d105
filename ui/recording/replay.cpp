#include "ui/recording/replay.h"

#include "script/commands.h"
#include "script/script_reader.h"
#include "script/trace_check.h"
#include "session/session.h"
#include "ui/game/tick_clock.h"

#include <QFile>

#include <istream>
#include <memory>
#include <sstream>
#include <streambuf>

namespace poyonpa {

Replay::Replay(QObject *parent) : QObject(parent) {}

bool Replay::load(std::istream &in, std::string &error)
{
    steps_.clear();
    long number = 0;
    std::ostringstream messages;
    const int status = forEachScriptLine(in, messages, "poyonpa", [&](std::string_view line, std::string &why) {
        ++number;
        ScriptCommand command;
        if (!readCommand(line, command, why))
            return kExitBadInput;
        switch (command.kind) {
        case ScriptCommand::Kind::None: break;
        case ScriptCommand::Kind::Input: steps_.push_back({Step::Kind::Input, command.input, 0, {}, number}); break;
        case ScriptCommand::Kind::Tick: steps_.push_back({Step::Kind::Tick, {}, command.ticks, {}, number}); break;
        case ScriptCommand::Kind::Check:
            steps_.push_back({Step::Kind::Check, {}, 0, std::string(command.fields), number});
            break;
        case ScriptCommand::Kind::Arena:
        case ScriptCommand::Kind::Set:
            // The window's arena is the window's, and a recording sets no state.
            why = "no recording holds this command; poyonpa-sim replays such scripts";
            return kExitBadInput;
        }
        return 0;
    });
    error = messages.str();
    if (!error.empty() && error.back() == '\n')
        error.pop_back();
    return status == 0;
}

namespace {

// A file read through Qt (names in any script on every system) as a stream
// for the runner's line reader, a chunk at a time: an endless file stops at
// the runner's line limit instead of filling the memory.
class FileBuffer final : public std::streambuf {
public:
    explicit FileBuffer(QFile &file) : file_(file) {}

protected:
    int_type underflow() override
    {
        const qint64 got = file_.read(chunk_, sizeof chunk_);
        if (got <= 0)
            return traits_type::eof();
        setg(chunk_, chunk_, chunk_ + got);
        return traits_type::to_int_type(chunk_[0]);
    }

private:
    QFile &file_;
    char chunk_[64 * 1024];
};

} // namespace

bool Replay::loadFile(const QString &path, std::string &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "poyonpa: cannot open " + path.toStdString() + ": " + file.errorString().toStdString();
        return false;
    }
    auto buffer = std::make_unique<FileBuffer>(file);
    std::istream in(buffer.get());
    return load(in, error);
}

void Replay::attach(Session &session, TickClock &clock)
{
    session_ = &session;
    clock_ = &clock;
    session.setPlayersLockedOut(true);
    // Rested ticks would stop the clock: a replay paces itself by every tick.
    clock.setRestAllowed(false);
    clock.setBeforeTick([this] { return beforeTick(); });
}

bool Replay::beforeTick()
{
    while (ticksLeft_ == 0) {
        if (finished_)
            return false;
        if (next_ == steps_.size()) {
            end({});
            return false;
        }
        const Step &step = steps_[next_++];
        switch (step.kind) {
        case Step::Kind::Input: session_->apply(step.input); break;
        case Step::Kind::Tick: ticksLeft_ = step.ticks; break;
        case Step::Kind::Check: {
            TraceMismatch mismatch;
            std::string error;
            switch (compareTrace(step.fields, session_->traceLine(), mismatch, error)) {
            case TraceComparison::Same: break;
            case TraceComparison::Malformed: end("line " + std::to_string(step.line) + ": " + error); return false;
            case TraceComparison::Differs:
                end("line " + std::to_string(step.line) + ": " + checkFailure(mismatch));
                return false;
            }
            break;
        }
        }
    }
    --ticksLeft_;
    ++ticksReplayed_;
    return true;
}

void Replay::end(std::string failure)
{
    finished_ = true;
    failure_ = std::move(failure);
    clock_->stop();
    emit ended();
}

} // namespace poyonpa
