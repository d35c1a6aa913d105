// The report a network game keeps should the two games part: whatever tick
// they part at, however long the game, it replays from the game's start to
// that tick's very state, and it holds no more than the last stretch of a
// long game. A place that no opening can bring back is never begun at.
#include "network/network_game.h"
#include "network/out_of_step_report.h"
#include "script/script_runner.h"
#include "simulated_game.h"

#include <QTest>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>

using namespace poyonpa;
using namespace poyonpa::net;

namespace {

// The runner's last trace line for `recording`, or why it failed.
std::string replayed(const std::string &recording)
{
    std::istringstream in(recording);
    std::ostringstream out, err;
    const int status = runScript(in, out, err, true);
    if (status != 0)
        return "runner failed (" + std::to_string(status) + "): " + err.str();
    std::string line = out.str();
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line;
}

// One side's confirmed ticks played on a session of its own, both bodies'
// keys changed at random, as a network game confirms them: a restart three
// seconds after each match's end, and now and then in one (or never).
struct ReportedGame {
    ReportedGame(std::uint32_t seed, bool restarts) : rng(seed), restarts(restarts)
    {
        session.startUp();
        report.header("1.00");
    }
    void step(const Input *extra = nullptr)
    {
        std::array<PlayerInput, 2> players{};
        for (std::size_t body = 0; body < 2; ++body) {
            if (std::uniform_int_distribution<int>(0, 19)(rng) == 0)
                held[body] = static_cast<PlayerInput>(std::uniform_int_distribution<int>(0, 15)(rng));
            players[body] = held[body];
        }
        const MatchState &state = session.match().state();
        if (state.gameOver == 1 && overSince < 0)
            overSince = tick;
        const bool restart =
            (overSince >= 0 && tick - overSince >= 300) || std::uniform_int_distribution<int>(0, 3999)(rng) == 0;
        if (restart && restarts) {
            // Keys changed with the restart, as a player steers off at once.
            held[0] = static_cast<PlayerInput>(std::uniform_int_distribution<int>(0, 15)(rng));
            players[0] = static_cast<PlayerInput>(held[0] | kRestartBit);
            overSince = -1;
            restartTicks.push_back(tick);
        }
        TickInputs in = inputsForTick(state, players);
        if (extra)
            in.inputs[static_cast<std::size_t>(in.count++)] = *extra;
        for (int k = 0; k < in.count; ++k)
            session.apply(in.inputs[static_cast<std::size_t>(k)]);
        session.tick();
        report.add(tick, in, session.save());
        ++tick;
        over.push_back(session.match().gameOver == 1);
    }
    std::mt19937 rng;
    bool restarts;
    std::array<PlayerInput, 2> held{};
    std::int64_t overSince = -1;
    std::int64_t tick = 0;
    std::vector<std::int64_t> restartTicks;
    // After each tick: the match over.
    std::vector<bool> over;
    Session session;
    OutOfStepReport report;
};

} // namespace

class TestOutOfStepReport : public QObject {
    Q_OBJECT

private slots:
    // At a digest's tick, the report up to it replays to this side's trace
    // there, every so often through a long game. A game of two players
    // holds only its last stretch: its reports begin, at least 8 s before
    // the digest, at a restart (after a win of body 1 too, which an opening
    // plays first), in a match in play or in one over, never before the
    // last restart that old.
    void reportReplaysToAnyParting_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<std::uint32_t>("seed");
        QTest::addColumn<bool>("onePlayer");
        QTest::addColumn<bool>("restarts");
        QTest::addColumn<QStringList>("kinds");
        const QStringList all{"at a restart", "after body 1's win", "in play", "over"};
        QTest::newRow("20 minutes of play") << 20 << 1u << false << true << all;
        QTest::newRow("8 minutes, another game") << 8 << 2u << false << true << all;
        // The first match soon ends and the keys go on: the match over
        // stays, and so must the report's size.
        QTest::newRow("nobody restarts") << 8 << 5u << false << false << QStringList{"in play", "over"};
        // Against the computer, which no opening plays: every report has to
        // begin at the game's start.
        QTest::newRow("against the computer") << 3 << 3u << true << true << QStringList{};
    }
    void reportReplaysToAnyParting()
    {
        QFETCH(int, minutes);
        QFETCH(std::uint32_t, seed);
        QFETCH(bool, onePlayer);
        QFETCH(bool, restarts);
        QFETCH(QStringList, kinds);
        ReportedGame game(seed, restarts);
        const Input vscp{Input::Kind::OnePlayer, 0};
        std::size_t mostHeld = 0;
        std::map<std::string, int> openings;
        int replays = 0;
        bool opened = false;
        while (game.tick < std::int64_t(minutes) * 60 * kTicksPerSecond) {
            game.step(onePlayer && game.tick == 20 ? &vscp : nullptr);
            mostHeld = std::max(mostHeld, game.report.heldBytes());
            if (game.tick % kDigestEveryTicks != 0)
                continue;
            const std::string report = game.report.upTo(game.tick);
            // Once a report left out the game's start, every later one does.
            const std::string leftOut = "# the inputs before tick ";
            if (const std::size_t at = report.find(leftOut); at != std::string::npos) {
                const std::int64_t from = std::stoll(report.substr(at + leftOut.size()));
                QVERIFY2(from + 8 * kTicksPerSecond <= game.tick, report.substr(0, 300).c_str());
                std::int64_t lastRestart = -1;
                for (std::int64_t r : game.restartTicks)
                    if (r + 8 * kTicksPerSecond <= game.tick)
                        lastRestart = r;
                QVERIFY2(from >= lastRestart, std::to_string(from).c_str());
                const bool atRestart =
                    std::find(game.restartTicks.begin(), game.restartTicks.end(), from) != game.restartTicks.end();
                ++openings[atRestart ? "at a restart" : game.over[std::size_t(from - 1)] ? "over" : "in play"];
                if (report.find("\nset power 0 0\ntick\nrestart\n") != std::string::npos)
                    ++openings["after body 1's win"];
                opened = true;
            } else {
                QVERIFY2(!opened, std::to_string(game.tick).c_str());
            }
            // A replay from the start costs a tick of the runner per tick of
            // the game: every 5 s.
            if (game.tick % 500 == 0) {
                QCOMPARE(replayed(report), game.session.traceLine());
                QCOMPARE(*game.report.traceAt(game.tick), game.session.traceLine());
                ++replays;
            }
        }
        QVERIFY(replays >= minutes * 3);
        for (const QString &kind : kinds)
            QVERIFY2(openings[kind.toStdString()] > 0, qPrintable(kind));
        if (onePlayer) {
            QVERIFY(!opened);
            return;
        }
        // A few tens of seconds of inputs, whatever the game's length.
        QVERIFY2(mostHeld < 48 * 1024, std::to_string(mostHeld).c_str());
    }

    // Both sides of a long network game, their players restarting now and
    // then, go out of step: each side's report is the same up to the words
    // on the parting, leaves out the game's start, and replays to the
    // host's state at the tick where they parted.
    void bothSidesReportAlikeAfterALongGame()
    {
        SimulatedLink link(LinkConditions{}, 17);
        Session sessions[2];
        PeerSettings h = defaultSettings(), j = defaultSettings();
        h.host = true;
        h.nonce = 0x61;
        j.host = false;
        j.nonce = 0x62;
        NetworkGame host(sessions[0], h, [&link](const Datagram &d, const std::string &) { link.send(0, d); });
        NetworkGame joiner(
            sessions[1], j, [&link](const Datagram &d, const std::string &) { link.send(1, d); }, "host");
        NetworkGame *sides[2] = {&host, &joiner};
        RandomPlayer players[2] = {RandomPlayer(63), RandomPlayer(64)};
        const auto frame = [&](int side) {
            const PlayerInput in = players[side].next();
            for (int d = 0; d < kDirectionCount; ++d)
                sides[side]->steer({0, Direction(d)}, (in & directionBit(Direction(d))) != 0);
            if (in & kRestartBit)
                sides[side]->pressRestart();
            sides[side]->frame(link.now());
        };
        host.begin();
        joiner.begin();
        constexpr std::int64_t kAlterAtMs = 4 * 60 * 1000;
        while (link.now() < kAlterAtMs + 30'000 && !(host.ended() && joiner.ended())) {
            link.deliverDue([&](int to, const std::vector<std::uint8_t> &bytes) {
                sides[to]->receive(bytes, to == 0 ? "joiner" : "host", link.now());
            });
            if (link.now() == kAlterAtMs)
                joiner.peer().game()->alterState([](MatchState &s) { s.y[0] += 1; });
            if (link.now() % 10 == 0 && !host.ended())
                frame(0);
            if (link.now() % 10 == 3 && !joiner.ended())
                frame(1);
            link.advanceClock(1);
        }
        const PeerEnd &end = host.peer().end();
        QCOMPARE(int(end.reason), int(EndReason::OutOfStep));
        QCOMPARE(joiner.peer().end().tick, end.tick);
        const std::string hostReport = host.outOfStepReport(), joinerReport = joiner.outOfStepReport();
        const std::string said = "# the two games went out of step at tick " + std::to_string(end.tick);
        const std::size_t hostCut = hostReport.find(said), joinerCut = joinerReport.find(said);
        QVERIFY2(hostCut != std::string::npos && joinerCut != std::string::npos, hostReport.c_str());
        QCOMPARE(hostReport.substr(0, hostCut), joinerReport.substr(0, joinerCut));
        QVERIFY2(hostReport.find(" are left out: ") != std::string::npos, hostReport.substr(0, 300).c_str());
        const std::string check = "# check ";
        const std::size_t checkAt = hostReport.find(check, hostCut);
        QVERIFY(checkAt != std::string::npos);
        std::string hostState = hostReport.substr(checkAt + check.size());
        hostState.pop_back();
        QCOMPARE(replayed(hostReport), hostState);
    }
};

QTEST_GUILESS_MAIN(TestOutOfStepReport)
#include "test_out_of_step_report.moc"
