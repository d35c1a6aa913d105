/*
 * Plays one side of a network game from a script. runNetworkSide makes the Qt core application and
 * opens the script. play loads the script into ScriptSteps, with judge deciding which lines count,
 * and then waits for the router forward to be taken back. playSide opens the UDP port, builds the
 * NetworkSession with its optional recording, and installs a RunnerSide as listener, then runs the
 * event loop until an Ended event quits it. RunnerSide feeds one script step per frame while the
 * peer plays, prints confirmed ticks as trace lines, reports events on the error output and turns
 * the session's end into the exit status.
 */
#include "network_runner.h"

#include "internet/port_mapper.h"
#include "process/leave_signals.h"
#include "runner_texts.h"
#include "script/commands.h"
#include "script/script_reader.h"
#include "script/script_steps.h"
#include "session/trace_line.h"
#include "udp/udp_transport.h"

#include <QCoreApplication>

#include <fstream>
#include <iostream>

namespace poyonpa {

namespace {

// A router slow to take the forward back is not waited for longer.
constexpr std::chrono::milliseconds kTakeBackAtMost{2000};

// The same UTF-8 rendering as the command line's, for messages.
std::string shown(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The local player's keys and Restart, as the script says them; checks
// and keys that steer nobody change nothing in a network game.
ScriptSteps::Verdict judge(const ScriptCommand &command, std::string_view line, std::string &why)
{
    // Checks are skipped, and Restart is taken; a key press or release is taken when it steers
    // someone and skipped otherwise. Anything else is refused with the line echoed, which makes
    // the load fail.
    switch (command.kind) {
    case ScriptCommand::Kind::Check: return ScriptSteps::Verdict::Skip;
    case ScriptCommand::Kind::Input:
        if (command.input.kind == Input::Kind::Restart)
            return ScriptSteps::Verdict::Take;
        if (command.input.kind == Input::Kind::KeyDown || command.input.kind == Input::Kind::KeyUp)
            return steeringOf(command.input.value) ? ScriptSteps::Verdict::Take : ScriptSteps::Verdict::Skip;
        break;
    default: break;
    }
    why = "not in a network game: " + echoLine(line);
    return ScriptSteps::Verdict::Refuse;
}

// One side as the runner plays it: the script's player, the trace on the
// standard output, the session's events in words on the error output.
class RunnerSide final : public net::SessionListener {
public:
    RunnerSide(const NetworkSideOptions &options, ScriptSteps &steps, net::NetworkSession &session, Session &match,
               std::ostream &out, std::ostream &err)
        : options_(options), steps_(steps), session_(session), match_(match), out_(out), err_(err)
    {
        // A confirmed tick n is printed as n + 1, the state after it, because Joined prints the
        // state before any tick as 0.
        session_.game().setConfirmedObserver(
            [this](std::int64_t tick, const net::TickInputs &, const Session::Snapshot &after) {
                print(traceLine(static_cast<std::uint64_t>(tick + 1), after.state, after.shown));
            });
    }

    void happened(const net::SessionEvent &event) override
    {
        using Kind = net::SessionEvent::Kind;
        switch (event.kind) {
        case Kind::Waiting:
            if (session_.isHost())
                say("waiting for a player on UDP port " + std::to_string(session_.options().port));
            break;
        case Kind::Verdict: say(verdictText(*event.verdict)); break;
        case Kind::Joined: print(traceLine(0, match_.match().state(), match_.shown())); break;
        // Once as it starts and once as it ends, not every second.
        case Kind::Interrupted:
            // Resumed clears the flag, so the next outage is reported again.
            if (!interrupted_)
                say(interruptionText(event.seconds));
            interrupted_ = true;
            break;
        case Kind::Resumed:
            interrupted_ = false;
            say(interruptionText(event.seconds) + ", resumed");
            break;
        // Quitting the loop lets exec in playSide return, after which finish reads end_.
        case Kind::Ended:
            end_ = event.end;
            QCoreApplication::quit();
            break;
        }
    }

    void beforeFrame() override
    {
        // After leave, no more script input is fed, even though frames keep coming while the
        // session winds down.
        if (quitting_)
            return;
        // The script's player waits with the game while the link is out.
        const net::Peer &peer = session_.game().peer();
        if (peer.state() != net::PeerState::Playing || interrupted_)
            return;
        // When the script has no steps left, the side leaves as if asked.
        const bool more = steps_.next([this](const ScriptStep &step) {
            session_.playerInput(step.command.input);
            return true;
        }) != ScriptSteps::Next::Over;
        if (!more)
            leave();
    }

    void leave()
    {
        // Set before quit, so any frame that comes during shutdown feeds nothing.
        quitting_ = true;
        session_.quit();
    }

    // The exit status, once the session has ended.
    int finish()
    {
        // In quiet mode only the last trace line is written, once, at the end.
        if (options_.quiet && !lastLine_.empty())
            out_ << lastLine_ << '\n';
        out_.flush();
        if (end_.recordingFailed)
            say("cannot write " + shown(options_.recordPath));
        // A host that found no player is told how long it waited.
        if (end_.how.reason == net::EndReason::NoPlayer)
            say(endText(end_) + " in " + std::to_string(options_.waitSeconds) + " s");
        else
            say(endText(end_));
        // Status 0 only when either side quit; every other end gives 1.
        return end_.how.reason == net::EndReason::LocalQuit || end_.how.reason == net::EndReason::OtherQuit ? 0 : 1;
    }

private:
    void print(const std::string &line)
    {
        if (options_.quiet)
            lastLine_ = line;
        else
            out_ << line << '\n';
    }
    // endl flushes each message, so it appears at once next to the trace.
    void say(const std::string &line) { err_ << "poyonpa-sim: " << line << std::endl; }

    // Each reference must outlive this side; in playSide they are all locals declared before it.
    const NetworkSideOptions &options_;
    ScriptSteps &steps_;
    net::NetworkSession &session_;
    Session &match_;
    std::ostream &out_;
    std::ostream &err_;
    std::string lastLine_;
    bool interrupted_ = false;
    bool quitting_ = false;
    net::SessionEnd end_;
};

int playSide(const NetworkSideOptions &options, ScriptSteps &steps, std::ostream &out, std::ostream &err)
{
    UdpTransport transport;
    QString problem;
    // A host binds the chosen port, while a joiner asks for 0 and lets the system pick one.
    const quint16 port = options.game.host ? options.game.port : 0;
    if (!transport.open(port, problem)) {
        err << "poyonpa-sim: cannot open UDP port " << port << ": " << problem.toStdString() << '\n';
        return 1;
    }
    net::SessionOptions chosen = options.game;
    // The session is told the port actually bound, so the Waiting message names it.
    chosen.port = transport.localPort();
    chosen.reportFolder = ".";
    // Seconds become milliseconds: a wait of 30 s gives 30000.
    if (chosen.host)
        chosen.waitAtMostMs = std::int64_t(options.waitSeconds) * 1000;
    Session match;
    net::NetworkSession session(match, transport, chosen);
    // A refused recording ends the run before the session starts and with no listener set.
    if (!options.recordPath.empty()) {
        const auto refused = session.recordTo(options.recordPath, options.overwrite);
        if (refused != net::NetworkSession::RecordingProblem::None) {
            err << "poyonpa-sim: "
                << (refused == net::NetworkSession::RecordingProblem::Exists
                        ? shown(options.recordPath) + " exists: give --record-overwrite to replace it"
                        : "cannot write " + shown(options.recordPath))
                << '\n';
            return kExitBadInput;
        }
    }
    RunnerSide side(options, steps, session, match, out, err);
    // Set before start, so the earliest events, such as Waiting, reach the side.
    session.setListener(&side);
    // A signal leaves as the script's end does, in any state.
    LeaveSignals leaveSignals;
    QObject::connect(&leaveSignals, &LeaveSignals::leaveAsked, [&side] { side.leave(); });
    session.start();
    // start may end the session at once; the loop would then have no Ended event to quit it, so it
    // is not entered.
    if (!session.ended())
        QCoreApplication::exec();
    // Cleared before the side goes out of scope, so no event reaches a destroyed listener.
    session.setListener(nullptr);
    return side.finish();
}

int play(const NetworkSideOptions &options, std::istream &script, std::ostream &out, std::ostream &err)
{
    ScriptSteps steps;
    // A refused script line ends the run before any port is opened.
    if (steps.load(script, err, "poyonpa-sim", judge) != 0)
        return kExitBadInput;
    const int status = playSide(options, steps, out, err);
    // The session is gone: its router's forward is being taken back, which
    // the program's end would cut short.
    internet::PortMapper::awaitTakenBack(kTakeBackAtMost);
    // The status comes from the session, not from the take-back wait.
    return status;
}

} // namespace

int runNetworkSide(int argc, char **argv, const NetworkSideOptions &options, const std::filesystem::path &script)
{
    // Made before any Qt object, and alive for the whole run.
    QCoreApplication app(argc, argv);
    if (script == "-")
        return play(options, std::cin, std::cout, std::cerr);
    std::ifstream file(script, std::ios::binary);
    if (!file) {
        // Unlike the local run, the message gives no system reason.
        std::cerr << "poyonpa-sim: cannot open " << shown(script) << '\n';
        return kExitBadInput;
    }
    return play(options, file, std::cout, std::cerr);
}

} // namespace poyonpa
