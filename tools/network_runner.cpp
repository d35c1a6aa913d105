#include "network_runner.h"

#include "game_info.h"
#include "network/leave_request.h"
#include "script/commands.h"
#include "script/script_reader.h"
#include "script/script_steps.h"
#include "session/trace_line.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <fstream>
#include <iostream>

namespace poyonpa {

namespace {

// The local player's keys and Restart, as the script says them; checks
// and keys that steer nobody change nothing in a network game.
ScriptSteps::Verdict judge(const ScriptCommand &command, std::string_view line, std::string &why)
{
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

// Plays the script's steps up to its next tick into `game`; false once
// the script is over.
bool playSteps(ScriptSteps &steps, net::NetworkGame &game)
{
    return steps.next([&game](const ScriptStep &step) {
        const Input &input = step.command.input;
        if (input.kind == Input::Kind::Restart)
            game.pressRestart();
        else if (const std::optional<Steering> steering = steeringOf(input.value))
            game.steer(*steering, input.kind == Input::Kind::KeyDown);
        return true;
    }) != ScriptSteps::Next::Over;
}

int play(const NetworkSideOptions &options, std::istream &script, std::ostream &out, std::ostream &err)
{
    ScriptSteps steps;
    if (steps.load(script, err, "poyonpa-sim", judge) != 0)
        return kExitBadInput;
    std::ofstream recordFile;
    if (!options.recordPath.empty()) {
        recordFile.open(options.recordPath, std::ios::binary | std::ios::trunc);
        if (!recordFile) {
            const std::u8string name = options.recordPath.u8string();
            err << "poyonpa-sim: cannot write " << std::string(name.begin(), name.end()) << '\n';
            return kExitBadInput;
        }
    }

    Session session;
    UdpPeer udp(session);
    NetworkProblem problem;
    if (!udp.open(options.udp, problem)) {
        err << "poyonpa-sim: " << networkProblemText(problem) << '\n';
        return 1;
    }
    if (options.udp.host)
        err << "poyonpa-sim: waiting for a player on UDP port " << udp.localPort() << '\n';

    QObject::connect(&udp, &UdpPeer::judged, [&err](const internet::Verdict &verdict) {
        err << "poyonpa-sim: " << verdictText(verdict) << std::endl;
    });

    net::NetworkGame &game = udp.game();
    if (recordFile.is_open())
        game.recordTo(recordFile);
    std::string lastLine;
    const auto print = [&](const std::string &line) {
        if (options.quiet)
            lastLine = line;
        else
            out << line << '\n';
    };
    QEventLoop loop;
    bool failed = false;
    QObject::connect(&udp, &UdpPeer::failed, &loop, [&](const NetworkProblem &p) {
        err << "poyonpa-sim: " << networkProblemText(p) << '\n';
        failed = true;
        loop.quit();
    });
    QObject::connect(&udp, &UdpPeer::ended, &loop, &QEventLoop::quit);
    game.setEvents([&](const net::NetworkEvent &event) {
        if (event.kind == net::NetworkEvent::Kind::Joined)
            print(traceLine(0, session.match().state(), session.shown()));
        // Once as it starts and once as it ends, not every second.
        if (event.kind == net::NetworkEvent::Kind::Interrupted)
            err << "poyonpa-sim: " << interruptionText(event.silenceMs) << std::endl;
        if (event.kind == net::NetworkEvent::Kind::Resumed)
            err << "poyonpa-sim: " << interruptionText(event.silenceMs) << ", resumed" << std::endl;
    });
    game.setConfirmedObserver([&](std::int64_t tick, const net::TickInputs &, const Session::Snapshot &after) {
        print(traceLine(static_cast<std::uint64_t>(tick + 1), after.state, after.shown));
    });

    bool quitting = false;
    net::catchLeaveRequests();
    udp.start([&] {
        if (quitting)
            return;
        // A signal leaves as the script's end does, in any state.
        if (net::leaveRequested()) {
            quitting = true;
            udp.quit();
            return;
        }
        // The script's player waits with the game while the link is out.
        if (game.peer().state() != net::PeerState::Playing || game.peer().interrupted())
            return;
        if (!playSteps(steps, game)) {
            quitting = true;
            udp.quit();
        }
    });
    bool noPlayer = false;
    QTimer::singleShot(options.waitSeconds * 1000, &loop, [&] {
        if (game.peer().state() == net::PeerState::Waiting) {
            noPlayer = true;
            loop.quit();
        }
    });
    loop.exec();

    if (options.quiet && !lastLine.empty())
        out << lastLine << '\n';
    out.flush();
    if (recordFile.is_open()) {
        game.finishRecording();
        if (!recordFile) {
            const std::u8string name = options.recordPath.u8string();
            err << "poyonpa-sim: cannot write " << std::string(name.begin(), name.end()) << '\n';
        }
    }
    if (failed)
        return 1;
    if (noPlayer) {
        err << "poyonpa-sim: no player joined in " << options.waitSeconds << " s\n";
        return 1;
    }
    const net::PeerEnd &end = game.peer().end();
    if (end.reason == net::EndReason::OutOfStep) {
        const std::filesystem::path name = options.reportFolder / game.outOfStepReportName();
        std::ofstream file(name, std::ios::binary | std::ios::trunc);
        file << game.outOfStepReport();
        const std::u8string shown = name.u8string();
        err << "poyonpa-sim: " << endText(end) << "; report written to " << std::string(shown.begin(), shown.end())
            << '\n';
        return 1;
    }
    err << "poyonpa-sim: " << endText(end) << '\n';
    return end.reason == net::EndReason::LocalQuit || end.reason == net::EndReason::OtherQuit ? 0 : 1;
}

} // namespace

int runNetworkSide(int argc, char **argv, const NetworkSideOptions &options, const std::filesystem::path &script)
{
    QCoreApplication app(argc, argv);
    if (script == "-")
        return play(options, std::cin, std::cout, std::cerr);
    std::ifstream file(script, std::ios::binary);
    if (!file) {
        const std::u8string name = script.u8string();
        std::cerr << "poyonpa-sim: cannot open " << std::string(name.begin(), name.end()) << '\n';
        return kExitBadInput;
    }
    return play(options, file, std::cout, std::cerr);
}

std::string addressProblemText(const net::AddressProblem &problem)
{
    const std::string &text = problem.text;
    switch (problem.kind) {
    case net::AddressProblem::Kind::NotAPort: return "not a port (1 to 65535): " + text;
    case net::AddressProblem::Kind::NoClosingBracket: return "no closing ] in " + text;
    case net::AddressProblem::Kind::NotAnAddress: return "not an address: " + text;
    case net::AddressProblem::Kind::NoAddress: return "no address to join";
    }
    return {};
}

std::string networkProblemText(const NetworkProblem &problem)
{
    switch (problem.kind) {
    case NetworkProblem::Kind::HostNotFound:
        return "cannot find " + problem.name.toStdString() +
               (problem.detail.isEmpty() ? std::string() : ": " + problem.detail.toStdString());
    case NetworkProblem::Kind::PortNotOpened:
        return "cannot open UDP port " + std::to_string(problem.port) + ": " + problem.detail.toStdString();
    }
    return {};
}

std::string verdictText(const internet::Verdict &verdict)
{
    using Kind = internet::Verdict::Kind;
    using internet::MappingProtocol;
    const std::string port = std::to_string(verdict.localPort);
    switch (verdict.kind) {
    case Kind::Reachable: {
        const std::string at = "players join at " + verdict.address.text() + ':' + std::to_string(verdict.port);
        switch (verdict.openedBy) {
        case MappingProtocol::Upnp: return at + " (the router opened the port over UPnP)";
        case MappingProtocol::NatPmp: return at + " (the router opened the port over NAT-PMP)";
        case MappingProtocol::None: return at + " (this machine's own address; a firewall may still stop them)";
        }
        return at;
    }
    case Kind::NoRouter:
        return "nobody outside can join: no router answered; forward UDP port " + port + " to " +
               (verdict.localAddress ? verdict.localAddress->text() : std::string("this machine")) +
               " in your router by hand" +
               (verdict.publicAddress ? " (players then join at " + verdict.publicAddress->text() + ':' + port + ")"
                                      : std::string()) +
               ", or let your friend host";
    case Kind::RouterRefused:
        return "nobody outside can join: the router answered but forwards nothing (its own address may be shared "
               "with other homes); forward UDP port " +
               port + " to " + (verdict.localAddress ? verdict.localAddress->text() : std::string("this machine")) +
               " in your router by hand, or let your friend host";
    case Kind::BehindAnotherNat:
        return "nobody outside can join: your router is behind another NAT; forward UDP port " + port +
               " on both routers, or let your friend host";
    case Kind::CarrierGradeNat:
        return "nobody outside can join: your provider shares one address among many homes (carrier-grade NAT, "
               "100.64.0.0/10); let your friend host, or ask the provider for an address of your own";
    }
    return {};
}

std::string interruptionText(std::int64_t silenceMs)
{
    return "link interrupted, " + std::to_string(silenceMs / 1000) + " s";
}

std::string endText(const net::PeerEnd &end)
{
    using net::EndReason, net::RefuseReason;
    switch (end.reason) {
    case EndReason::None: return {};
    case EndReason::LocalQuit: return "network game left";
    case EndReason::OtherQuit: return "the other player left the game";
    case EndReason::Silent:
        return "the other player is gone: nothing heard for " + std::to_string(net::kGoneAfterMs / 1000) +
               " s (the game ends at tick " + std::to_string(end.tick) + ")";
    case EndReason::NoAnswer:
        return "no answer from " + end.triedAddress + " in " + std::to_string(net::kNoAnswerAfterMs / 1000) +
               " s: probably the host's router lets no game in (its port is not forwarded), or nobody hosts there";
    case EndReason::Full: return "the host already has a player";
    case EndReason::Refused:
        switch (end.refusal) {
        case RefuseReason::Protocol:
            return "refused: network protocol " + std::to_string(end.ourProtocol) + " here, " +
                   std::to_string(end.theirProtocol) + " at the host";
        case RefuseReason::GameVersion:
            return "refused: game version " + end.ourVersion + " here, " + end.theirVersion + " at the host";
        case RefuseReason::Rules:
            return "refused: rules " + net::hexDigits(end.ourRules) + " here, " + net::hexDigits(end.theirRules) +
                   " at the host";
        case RefuseReason::Full: return "the host already has a player";
        }
        return "refused";
    case EndReason::OutOfStep:
        return "the two games went out of step at tick " + std::to_string(end.tick) + " (digest " +
               net::hexDigits(end.ourDigest) + " here, " +
               (end.theirDigest ? net::hexDigits(*end.theirDigest) : std::string("unknown")) + " there)";
    }
    return {};
}

} // namespace poyonpa
