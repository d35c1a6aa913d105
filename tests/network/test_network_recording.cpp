// A network game's recording: on disk as it is played, the same on both
// sides, replayed to the game's own trace, with a check at each match's end.
#include "network_pair.h"
#include "session/trace_line.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace poyonpa;
using namespace poyonpa::net;

class TestNetworkRecording : public QObject {
    Q_OBJECT

private slots:
    // A network game's recording is on disk as it is played: at every
    // moment each side's file holds all but the last second of its
    // confirmed ticks, replays to the game's own trace with its checks
    // holding, and so does whatever a kill, a lost link or a quit leaves.
    // The two files agree tick for tick; after a quit they are one.
    void recordingsOnDiskAsPlayed_data()
    {
        QTest::addColumn<int>("quitAtMs");
        QTest::addColumn<int>("killJoinerAtMs");
        QTest::addColumn<int>("outageAtMs");
        QTest::addColumn<int>("outageMs");
        QTest::addColumn<bool>("sameBytes");
        QTest::newRow("host quits") << 9000 << -1 << -1 << 0 << true;
        QTest::newRow("joiner killed") << -1 << 6000 << -1 << 0 << false;
        QTest::newRow("link lost") << -1 << -1 << 6000 << 1'000'000 << false;
        QTest::newRow("link interrupted, then a quit") << 9000 << -1 << 6500 << 1500 << true;
    }
    void recordingsOnDiskAsPlayed()
    {
        QFETCH(int, quitAtMs);
        QFETCH(int, killJoinerAtMs);
        QFETCH(int, outageAtMs);
        QFETCH(int, outageMs);
        QFETCH(bool, sameBytes);
        LinkConditions c;
        c.delayMs = 20;
        c.jitterMs = 5;
        c.loss = 0.05;
        c.outageAtMs = outageAtMs;
        c.outageMs = outageMs;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());

        // One side's file as the disk holds it, read whenever it grows.
        struct Side {
            NetworkGame *game = nullptr;
            Session *session = nullptr;
            std::filesystem::path path;
            std::ofstream file;
            std::vector<std::string> trace; // the game's own, tick 0 first
            std::int64_t joinedAtMs = -1;
            std::uintmax_t size = 0;
            std::string onDisk;
            std::int64_t ticksOnDisk = 0;
        };
        // The games write into the files until they are gone.
        Side sides[2];
        FrontEndPair pair(c);
        sides[0].game = pair.host.get();
        sides[0].session = &pair.hostSession;
        sides[1].game = pair.joiner.get();
        sides[1].session = &pair.joinerSession;
        for (int k = 0; k < 2; ++k) {
            Side &side = sides[k];
            side.path = std::filesystem::path(folder.path().toStdString()) / (k == 0 ? "host.rec" : "join.rec");
            side.file.open(side.path, std::ios::binary | std::ios::trunc);
            QVERIFY(side.file.is_open());
            side.game->recordTo(side.file);
            side.game->setEvents([&side, &pair](const NetworkEvent &e) {
                if (e.kind == NetworkEvent::Kind::Joined) {
                    side.joinedAtMs = pair.link.now();
                    side.trace.push_back(traceLine(0, side.session->match().state(), side.session->shown()));
                }
            });
            side.game->setConfirmedObserver(
                [&side](std::int64_t tick, const TickInputs &, const Session::Snapshot &after) {
                    side.trace.push_back(traceLine(static_cast<std::uint64_t>(tick + 1), after.state, after.shown));
                });
        }
        // What a file replays to must be where its game went, tick for tick.
        const auto replaysAsPlayed = [](const std::string &text, const std::vector<std::string> &trace,
                                        std::int64_t &ticks) -> std::string {
            if (!text.empty() && text.back() != '\n')
                return "the file ends inside a line";
            const std::string out = replay(text);
            const auto lines = static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n'));
            if (out.starts_with("runner failed") || lines > trace.size())
                return out;
            if (out != joined({trace.begin(), trace.begin() + static_cast<std::ptrdiff_t>(lines)}))
                return "the replay parts from the game";
            ticks = static_cast<std::int64_t>(lines) - 1;
            return {};
        };
        std::string problem;
        int filesSeen = 0;
        pair.everyMs = [&] {
            const std::int64_t now = pair.link.now();
            // Keys change now and then, between checks too.
            if (now % 370 == 0)
                pair.host->steer({0, Left}, now % 740 == 0);
            if (now % 530 == 0)
                pair.joiner->steer({1, Down}, now % 1060 == 0);
            if (now == killJoinerAtMs)
                pair.joinerKilled = true;
            if (now == quitAtMs)
                pair.host->quit();
            for (Side &side : sides) {
                if (!problem.empty() || (&side == &sides[1] && pair.joinerKilled))
                    continue;
                const std::uintmax_t size = std::filesystem::file_size(side.path);
                if (size != side.size) {
                    side.size = size;
                    std::ifstream in(side.path, std::ios::binary);
                    side.onDisk.assign(std::istreambuf_iterator<char>(in), {});
                    problem = replaysAsPlayed(side.onDisk, side.trace, side.ticksOnDisk);
                    ++filesSeen;
                }
                const std::int64_t confirmed = side.trace.empty() ? 0 : std::int64_t(side.trace.size()) - 1;
                if (problem.empty() && confirmed - side.ticksOnDisk >= kTicksPerSecond)
                    problem = "at " + std::to_string(now) + " ms, " + std::to_string(side.ticksOnDisk) + " of " +
                              std::to_string(confirmed) + " ticks on disk";
                // After N seconds of play, N - 1 of them on disk.
                const std::int64_t played = side.joinedAtMs < 0 ? 0 : now - side.joinedAtMs;
                if (problem.empty() && played > 0 && played <= 5000 && played % 1000 == 0 &&
                    side.ticksOnDisk < (played / 1000 - 1) * kTicksPerSecond)
                    problem = "after " + std::to_string(played) + " ms of play, " + std::to_string(side.ticksOnDisk) +
                              " ticks on disk";
                if (!problem.empty())
                    problem = (&side == &sides[0] ? "host: " : "joiner: ") + problem;
            }
        };
        // Long enough for a side that hears nothing more to give up.
        pair.play(9000 + kGoneAfterMs + kAgreeEndMs + 2000);
        QVERIFY2(problem.empty(), problem.c_str());
        QVERIFY(pair.host->ended());
        // A file for each second or so of play, each a recording cut at a
        // flush: every one replayed above.
        QVERIFY2(filesSeen > 10, std::to_string(filesSeen).c_str());

        std::string finals[2];
        std::int64_t finalTicks[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            std::ifstream in(sides[k].path, std::ios::binary);
            finals[k].assign(std::istreambuf_iterator<char>(in), {});
            const std::string why = replaysAsPlayed(finals[k], sides[k].trace, finalTicks[k]);
            QVERIFY2(why.empty(), why.c_str());
            QVERIFY(finalTicks[k] > 5 * kTicksPerSecond);
        }
        // A side that ended wrote every tick it confirmed, with a last check.
        QCOMPARE(finalTicks[0] + 1, std::int64_t(sides[0].trace.size()));
        QVERIFY(finals[0].ends_with("check " + sides[0].trace.back() + '\n'));
        if (!pair.joinerKilled)
            QCOMPARE(finalTicks[1] + 1, std::int64_t(sides[1].trace.size()));
        const std::size_t shorter = std::size_t(std::min(finalTicks[0], finalTicks[1])) + 1;
        QVERIFY(std::equal(sides[0].trace.begin(), sides[0].trace.begin() + std::ptrdiff_t(shorter),
                           sides[1].trace.begin()));
        if (sameBytes)
            QCOMPARE(finals[1], finals[0]);
    }

    // Two matches played to their ends, the joiner restarting between them:
    // the restart reaches both sides at the same tick, each recording has a
    // check at each match's end, and no restart runs but a confirmed one
    // (a guess never restarts what the window shows).
    void matchesEndAndTheJoinerRestarts()
    {
        struct Restarts final : SessionObserver {
            std::vector<long long> at;
            void inputApplied(long long gameTime, const Input &input) override
            {
                if (input.kind == Input::Kind::Restart)
                    at.push_back(gameTime);
            }
        };
        Restarts run[2];
        struct Confirmed {
            std::vector<std::int64_t> restarts;
            std::vector<std::string> endChecks;
            bool over = false;
        };
        Confirmed confirmed[2];
        // The games write into these until they are gone.
        std::ostringstream recordings[2];
        LinkConditions c;
        // Longer than the input delay: each side runs the other's inputs on
        // guesses.
        c.delayMs = 50;
        FrontEndPair pair(c);
        pair.hostSession.addObserver(run[0]);
        pair.joinerSession.addObserver(run[1]);
        pair.host->recordTo(recordings[0]);
        pair.joiner->recordTo(recordings[1]);
        // Each body into the walls and into the other.
        pair.host->steer({0, Down}, true);
        pair.host->steer({0, Right}, true);
        pair.joiner->steer({1, Up}, true);
        pair.joiner->steer({1, Left}, true);
        for (int side = 0; side < 2; ++side) {
            Confirmed &seen = confirmed[side];
            (side == 0 ? pair.host : pair.joiner)
                ->setConfirmedObserver([&seen](std::int64_t tick, const TickInputs &in,
                                               const Session::Snapshot &after) {
                    for (int k = 0; k < in.count; ++k)
                        if (in.inputs[std::size_t(k)].kind == Input::Kind::Restart)
                            seen.restarts.push_back(tick);
                    const bool over = after.state.gameOver != 0;
                    if (over && !seen.over)
                        seen.endChecks.push_back("check " +
                                                 traceLine(std::uint64_t(tick + 1), after.state, after.shown) + '\n');
                    seen.over = over;
                });
        }
        bool restarted = false, quit = false;
        pair.everyMs = [&] {
            if (confirmed[1].endChecks.size() == 1 && !restarted) {
                restarted = true;
                pair.joiner->pressRestart();
            }
            if (confirmed[0].endChecks.size() == 2 && !quit) {
                quit = true;
                pair.host->quit();
            }
        };
        pair.play(60'000);
        QVERIFY(pair.host->ended() && pair.joiner->ended());
        QCOMPARE(int(pair.host->peer().end().reason), int(EndReason::LocalQuit));
        QCOMPARE(confirmed[0].restarts.size(), std::size_t(1));
        QVERIFY(confirmed[1].restarts == confirmed[0].restarts);
        QCOMPARE(confirmed[0].endChecks.size(), std::size_t(2));
        QVERIFY(confirmed[1].endChecks == confirmed[0].endChecks);
        pair.hostSession.removeObserver(run[0]);
        pair.joinerSession.removeObserver(run[1]);
        for (int side = 0; side < 2; ++side) {
            for (long long at : run[side].at)
                QVERIFY2(at == confirmed[side].restarts[0], std::to_string(at).c_str());
            QVERIFY(!run[side].at.empty());
            const std::string text = recordings[side].str();
            for (const std::string &check : confirmed[side].endChecks)
                QVERIFY2(text.find(check) != std::string::npos, check.c_str());
        }
        QCOMPARE(recordings[1].str(), recordings[0].str());
    }
};

QTEST_GUILESS_MAIN(TestNetworkRecording)
#include "test_network_recording.moc"
