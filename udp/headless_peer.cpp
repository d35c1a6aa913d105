/*
 * Plays one side of a network game without a window. The script becomes a queue of steps, a
 * scripted player turns them into one input per frame, and the UDP peer runs the game, calling
 * back for each confirmed tick. Each confirmed tick is printed as a trace line, optionally written
 * to a recording, and always kept in an in-memory report, so that if the two sides go out of step
 * the inputs up to the failing digest can be saved. The command-line half reads the options, makes
 * the application object and hands over the script stream.
 */
#include "headless_peer.h"

#include "game_info.h"
#include "network/confirmed_recording.h"
#include "script/commands.h"
#include "script/script_reader.h"
#include "session/trace_line.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

namespace poyonpa {

namespace {

struct Step {
    // Down and Up carry a key code, Wait carries a count of frames, and Restart carries nothing.
    enum class Kind { Down, Up, Restart, Wait } kind;
    std::int64_t value;
};

// The local player, pressing and letting go as the script says, a frame at
// a time.
class ScriptedPlayer {
public:
    explicit ScriptedPlayer(std::deque<Step> steps) : steps_(std::move(steps)) {}
    // Consumes steps until a Wait still has frames left. A Wait of 2 makes two calls return at
    // once; the third call pops it and runs on through the following steps. Restart sets its bit
    // for this one frame only. Held keys keep theirs until an Up, and since held_ is a set, a
    // repeated Down changes nothing.
    net::PlayerInput next()
    {
        bool restart = false;
        while (!steps_.empty()) {
            Step &s = steps_.front();
            if (s.kind == Step::Kind::Wait) {
                if (s.value-- > 0)
                    break;
            } else if (s.kind == Step::Kind::Restart) {
                restart = true;
            } else if (s.kind == Step::Kind::Down) {
                held_.insert(static_cast<int>(s.value));
            } else {
                held_.erase(static_cast<int>(s.value));
            }
            steps_.pop_front();
        }
        net::PlayerInput in = restart ? net::kRestartBit : 0;
        // Every held key adds its direction's bit, so two keys for the same direction give one
        // bit.
        for (int code : held_)
            in = static_cast<net::PlayerInput>(in | net::directionBit(net::directionOfKey(code)));
        return in;
    }
    // True once the last step is popped, which can be on the same call that runs the final key
    // lines.
    bool done() const { return steps_.empty(); }

private:
    std::deque<Step> steps_;
    std::set<int> held_;
};

bool readSteps(std::istream &script, std::deque<Step> &steps, std::ostream &err)
{
    const int status =
        forEachScriptLine(script, err, "poyonpa-sim", [&](std::string_view line, std::string &error) -> int {
            ScriptCommand command;
            if (!readCommand(line, command, error))
                return kExitBadInput;
            switch (command.kind) {
            // Commands with nothing to play and check lines add no step.
            case ScriptCommand::Kind::None:
            case ScriptCommand::Kind::Check: return 0;
            // A tick line becomes a Wait of that many frames.
            case ScriptCommand::Kind::Tick: steps.push_back({Step::Kind::Wait, command.ticks}); return 0;
            case ScriptCommand::Kind::Input:
                if (command.input.kind == Input::Kind::Restart) {
                    steps.push_back({Step::Kind::Restart, 0});
                    return 0;
                }
                if (command.input.kind == Input::Kind::KeyDown || command.input.kind == Input::Kind::KeyUp) {
                    // Keys that steer nobody change nothing in a network game.
                    if (net::directionOfKey(command.input.value) >= 0)
                        steps.push_back({command.input.kind == Input::Kind::KeyDown ? Step::Kind::Down : Step::Kind::Up,
                                         command.input.value});
                    return 0;
                }
                // Other input kinds, and the arena and set lines, fall through to the error below.
                break;
            case ScriptCommand::Kind::Arena:
            case ScriptCommand::Kind::Set: break;
            }
            error = "not in a network game: " + echoLine(line);
            return kExitBadInput;
        });
    return status == 0;
}

} // namespace

int runHeadlessPeer(const HeadlessPeerOptions &options, std::istream &script, std::ostream &out, std::ostream &err)
{
    std::deque<Step> steps;
    if (!readSteps(script, steps, err))
        return kExitBadInput;
    // The recording file is opened before the network, so a bad path fails with the bad-input
    // status before any socket is bound.
    std::ofstream recordFile;
    std::optional<net::ConfirmedRecording> recording;
    if (!options.recordPath.empty()) {
        recordFile.open(options.recordPath, std::ios::binary | std::ios::trunc);
        if (!recordFile) {
            err << "poyonpa-sim: cannot write " << options.recordPath << '\n';
            return kExitBadInput;
        }
        recording.emplace(recordFile, true);
    }

    Session session;
    UdpPeer udp(session);
    QString error;
    if (!udp.open(options.network, error)) {
        err << "poyonpa-sim: " << error.toStdString() << '\n';
        return 1;
    }
    if (options.network.host)
        err << "poyonpa-sim: waiting for a player on UDP port " << udp.localPort() << '\n';

    // Kept in memory for a report, should the two games go out of step: the
    // inputs, and where each digest's tick falls in them.
    std::ostringstream reportText;
    // Unlike the recording, this one is only text in memory; it is cut at a digest mark when
    // written out.
    net::ConfirmedRecording report(reportText, false);
    // Maps a digest tick to the report's length at that point and that tick's trace line. Only the
    // newest 16 are kept.
    std::map<std::int64_t, std::pair<std::size_t, std::string>> atDigest;
    std::string lastLine;
    net::Peer &peer = udp.peer();
    // Quiet keeps only the latest line, which is printed once the game ends.
    const auto print = [&](const std::string &line) {
        if (options.quiet)
            lastLine = line;
        else
            out << line << '\n';
    };
    peer.setStartedObserver([&](net::RollbackGame &) {
        report.header(kGameVersion);
        if (recording)
            recording->header(kGameVersion);
        // The start prints tick 0, the state before any input. The headers are written first, so
        // each record begins with the game version.
        print(traceLine(0, session.match().state(), session.shown()));
    });
    peer.setConfirmedObserver([&](std::int64_t tick, const net::TickInputs &in, const Session::Snapshot &after) {
        // A confirmed tick t yields the state after it, so its line is numbered t + 1, following
        // the start's tick 0.
        const std::string line = traceLine(static_cast<std::uint64_t>(tick + 1), after.state, after.shown);
        print(line);
        if (recording)
            recording->add(tick, in, after);
        report.add(tick, in, after);
        // Marks fall on tick counts that are multiples of kDigestEveryTicks.
        if ((tick + 1) % net::kDigestEveryTicks == 0) {
            atDigest[tick + 1] = {report.mark(), line};
            // Erasing begin drops the lowest tick, which is the oldest.
            while (atDigest.size() > 16)
                atDigest.erase(atDigest.begin());
        }
    });

    ScriptedPlayer player(std::move(steps));
    bool quitting = false;
    udp.start([&]() -> net::PlayerInput {
        // Until the peer is playing, the script is not advanced, so its first step meets the
        // game's first frame.
        if (peer.state() != net::PeerState::Playing)
            return 0;
        const net::PlayerInput in = player.next();
        // Quit is asked once, on the frame that used the last step.
        if (player.done() && !quitting) {
            quitting = true;
            udp.quit();
        }
        return in;
    });
    QEventLoop loop;
    QObject::connect(&udp, &UdpPeer::ended, &loop, &QEventLoop::quit);
    bool noPlayer = false;
    // Only a game still waiting at the deadline is given up; one already playing runs on until it
    // ends.
    QTimer::singleShot(options.waitSeconds * 1000, &loop, [&] {
        if (peer.state() == net::PeerState::Waiting) {
            noPlayer = true;
            loop.quit();
        }
    });
    loop.exec();

    // In quiet mode the final confirmed line is the only trace output.
    if (options.quiet && !lastLine.empty())
        out << lastLine << '\n';
    out.flush();
    if (recording) {
        recording->finish();
        // Checked after finish, so a failure during the last writes is also reported.
        if (!recordFile)
            err << "poyonpa-sim: cannot write " << options.recordPath << '\n';
    }
    if (noPlayer) {
        err << "poyonpa-sim: no player joined in " << options.waitSeconds << " s\n";
        return 1;
    }
    const net::PeerEnd &end = peer.end();
    // The name holds the failing tick and the side, e.g. ./poyonpa-out-of-step-tick-600-host.rec
    // for a host with the default folder out of step at tick 600.
    if (end.reason == net::EndReason::OutOfStep) {
        const std::string name = options.reportFolder + "/poyonpa-out-of-step-tick-" + std::to_string(end.tick) +
                                 (options.network.host ? "-host" : "-join") + ".rec";
        std::ofstream file(name, std::ios::binary | std::ios::trunc);
        const auto at = atDigest.find(end.tick);
        const std::string text = reportText.str();
        // If the failing tick's mark is still kept, the inputs are cut there and that tick's line
        // is added as a commented check. Otherwise the whole report is written.
        file << text.substr(0, at != atDigest.end() ? at->second.first : text.size());
        file << "# " << net::describe(end) << '\n';
        if (at != atDigest.end())
            file << "# this side's state at that tick:\n# check " << at->second.second << '\n';
        err << "poyonpa-sim: " << net::describe(end) << "; report written to " << name << '\n';
        return 1;
    }
    // Either side leaving is a normal end and gives 0; every other end gives 1.
    if (end.reason == net::EndReason::LocalQuit || end.reason == net::EndReason::OtherQuit) {
        err << "poyonpa-sim: " << net::describe(end) << '\n';
        return 0;
    }
    err << "poyonpa-sim: " << net::describe(end) << '\n';
    return 1;
}

} // namespace poyonpa

namespace poyonpa {

bool asksForNetworkGame(const std::vector<std::string> &args)
{
    for (const std::string &a : args)
        if (a == "--host" || a == "--join")
            return true;
    return false;
}

int runNetworkCommandLine(int argc, char **argv, const std::vector<std::string> &args)
{
    HeadlessPeerOptions options;
    std::string scriptPath;
    bool roleGiven = false;
    const auto usage = [](const std::string &why) {
        std::cerr << "poyonpa-sim: " << why << "\nusage:\n" << kNetworkUsage;
        return kExitBadInput;
    };
    // Rejects text QString cannot read as an int and values outside low to high. value is written
    // only on success.
    const auto number = [](const std::string &text, int low, int high, int &value) {
        bool ok = false;
        const int v = QString::fromStdString(text).toInt(&ok);
        if (!ok || v < low || v > high)
            return false;
        value = v;
        return true;
    };
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string &a = args[k];
        const bool hasValue = k + 1 < args.size();
        QString error;
        if (a == "--host" || a == "--join") {
            if (roleGiven)
                return usage("--host and --join go alone");
            roleGiven = true;
            options.network.host = a == "--host";
            if (!options.network.host) {
                if (!hasValue)
                    return usage("--join needs an address");
                QString host;
                if (!parseJoinAddress(QString::fromStdString(args[++k]), host, options.network.port, error))
                    return usage(error.toStdString());
                options.network.address = host;
            } else if (hasValue && !args[k + 1].empty() &&
                       args[k + 1].find_first_not_of("0123456789") == std::string::npos) {
                // Reached only when the word after --host is all digits, so a script named 8000
                // right after --host would be read as the port.
                if (!parsePort(QString::fromStdString(args[++k]), options.network.port, error))
                    return usage(error.toStdString());
            }
        } else if (a == "--delay" || a == "--window" || a == "--wait") {
            int value = 0;
            const int high = a == "--delay"    ? net::RollbackGame::kMaxInputDelay
                             : a == "--window" ? net::RollbackGame::kMaxWindow
                                               : 86400;
            // --wait must be at least 1 second, while the others may be 0. The upper bounds are
            // the game's limits for delay and window, and one day for the wait.
            if (!hasValue || !number(args[++k], a == "--wait" ? 1 : 0, high, value))
                return usage(a + " needs a number from " + (a == "--wait" ? "1" : "0") + " to " + std::to_string(high));
            (a == "--delay"    ? options.network.inputDelay
             : a == "--window" ? options.network.window
                               : options.waitSeconds) = value;
        } else if (a == "--record") {
            if (!hasValue)
                return usage("--record needs a file name");
            options.recordPath = args[++k];
        } else if (a == "--quiet") {
            options.quiet = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return usage("unknown option " + a);
        } else if (scriptPath.empty()) {
            scriptPath = a;
        } else {
            return usage("one script only");
        }
    }
    if (scriptPath.empty())
        return usage("a network game needs a script (- for standard input)");
    // Made only after the options pass, just before play, since runHeadlessPeer needs it.
    QCoreApplication app(argc, argv);
    if (scriptPath == "-")
        return runHeadlessPeer(options, std::cin, std::cout, std::cerr);
    // u8path reads the name as UTF-8.
    std::ifstream file(std::filesystem::u8path(scriptPath), std::ios::binary);
    if (!file) {
        std::cerr << "poyonpa-sim: cannot open " << scriptPath << '\n';
        return kExitBadInput;
    }
    return runHeadlessPeer(options, file, std::cout, std::cerr);
}

} // namespace poyonpa
