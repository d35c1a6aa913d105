#include "ui/recording/replay.h"

#include "script/commands.h"
#include "script/script_reader.h"
#include "script/script_steps.h"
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
    std::ostringstream messages;
    const int status =
        steps_.load(in, messages, "poyonpa", [](const ScriptCommand &command, std::string_view, std::string &why) {
            if (command.kind == ScriptCommand::Kind::Input || command.kind == ScriptCommand::Kind::Check)
                return ScriptSteps::Verdict::Take;
            // The window's arena is the window's, and a recording sets no state.
            why = "no recording holds this command; poyonpa-sim replays such scripts";
            return ScriptSteps::Verdict::Refuse;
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
    if (finished_)
        return false;
    const ScriptSteps::Next next = steps_.next([this](const ScriptStep &step) {
        if (step.command.kind == ScriptCommand::Kind::Input) {
            session_->apply(step.command.input);
            return true;
        }
        TraceMismatch mismatch;
        std::string error;
        switch (compareTrace(step.command.fields, session_->traceLine(), mismatch, error)) {
        case TraceComparison::Same: return true;
        case TraceComparison::Malformed: end("line " + std::to_string(step.line) + ": " + error); return false;
        case TraceComparison::Differs:
            end("line " + std::to_string(step.line) + ": " + checkFailure(mismatch));
            return false;
        }
        return true;
    });
    switch (next) {
    case ScriptSteps::Next::Tick: ++ticksReplayed_; return true;
    case ScriptSteps::Next::Over: end({}); return false;
    case ScriptSteps::Next::Stopped:
    case ScriptSteps::Next::BadInput: return false;
    }
    return false;
}

void Replay::end(std::string failure)
{
    finished_ = true;
    failure_ = std::move(failure);
    clock_->stop();
    emit ended();
}

} // namespace poyonpa
