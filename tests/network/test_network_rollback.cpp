// Rollback: whole games over bad links confirm the same ticks on both sides
// and replay to the same trace; a rollback at every tick, or an input late
// at every tick, changes nothing; lockstep runs no tick twice.
#include "network_pair.h"
#include "script/commands.h"
#include "session/trace_line.h"

#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace poyonpa;
using namespace poyonpa::net;

// Every slot is a QtTest case. The _data slots add one row per case, and the matching slot reads
// that row's columns with QFETCH in the same order.
class TestNetworkRollback : public QObject {
    Q_OBJECT

private slots:
    void wholeGamesOverBadLinks_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("backDelay");
        QTest::addColumn<int>("jitter");
        QTest::addColumn<double>("loss");
        QTest::addColumn<double>("reorder");
        QTest::addColumn<double>("duplicate");
        QTest::addColumn<int>("outageMs");
        // The link fits inside input delay and window: no tick waits once
        // the clocks agree.
        QTest::addColumn<bool>("fits");
        QTest::newRow("no delay") << 0 << -1 << 0 << 0.0 << 0.0 << 0.0 << 0 << true;
        QTest::newRow("50 ms") << 50 << -1 << 0 << 0.0 << 0.0 << 0.0 << 0 << true;
        QTest::newRow("50 +- 20 ms") << 50 << -1 << 20 << 0.0 << 0.0 << 0.0 << 0 << true;
        QTest::newRow("5 % loss") << 10 << -1 << 0 << 0.05 << 0.0 << 0.0 << 0 << true;
        QTest::newRow("30 ms, 20 % loss, reordered, duplicated") << 30 << -1 << 0 << 0.2 << 0.05 << 0.02 << 0 << true;
        // The last two rows set fits to false, so for them the check that no tick waited after the
        // first three seconds is skipped.
        QTest::newRow("300 ms outage") << 20 << -1 << 0 << 0.0 << 0.0 << 0.0 << 300 << false;
        QTest::newRow("150 ms one way") << 150 << 5 << 0 << 0.0 << 0.0 << 0.0 << 0 << false;
    }
    void wholeGamesOverBadLinks()
    {
        QFETCH(int, delay);
        QFETCH(int, backDelay);
        QFETCH(int, jitter);
        QFETCH(double, loss);
        QFETCH(double, reorder);
        QFETCH(double, duplicate);
        QFETCH(int, outageMs);
        QFETCH(bool, fits);
        LinkConditions c;
        c.delayMs = delay;
        c.backDelayMs = backDelay;
        c.jitterMs = jitter;
        c.loss = loss;
        c.reorder = reorder;
        c.duplicate = duplicate;
        // Only a positive outageMs sets an outage, and it always starts 20'000 ms into the link's
        // clock; a zero leaves both outage fields as LinkConditions sets them.
        if (outageMs > 0) {
            c.outageAtMs = 20'000;
            c.outageMs = outageMs;
        }
        SimulatedGame game(c, 11);
        // Past the first second the clocks agree; waits after it count.
        while (game.link.now() < 3000)
            game.step();
        // Both peers' wait counts at the 3000 ms mark. They are subtracted later, so only waits
        // after the clocks agree count against a row that fits.
        const long long waitedEarly = game.host->peer->counters().waited + game.joiner->peer->counters().waited;
        game.play(6200);

        const Peer &host = *game.host->peer, &joiner = *game.joiner->peer;
        QCOMPARE(int(host.state()), int(PeerState::Ended));
        QCOMPARE(int(joiner.state()), int(PeerState::Ended));
        QCOMPARE(int(host.end().reason), int(EndReason::LocalQuit));
        QCOMPARE(int(joiner.end().reason), int(EndReason::OtherQuit));
        // The message printed on failure is the host's trace size.
        QVERIFY2(game.host->trace.size() > 6000, std::to_string(game.host->trace.size()).c_str());
        QCOMPARE(game.joiner->trace.size(), game.host->trace.size());
        QVERIFY(game.host->trace == game.joiner->trace);
        game.host->recording.finish();
        game.joiner->recording.finish();
        const std::string recording = game.host->recordingText.str();
        QCOMPARE(game.joiner->recordingText.str(), recording);
        // The recording alone, replayed, must give the same lines as the host's live trace, so it
        // holds every input the match needed.
        QCOMPARE(replay(recording), joined(game.host->trace));
        // Somebody pressed something, and the match moved.
        QVERIFY(recording.find("down ") != std::string::npos);
        // With any delay, both sides must have rerun at least one tick. With none, no rerun is
        // demanded.
        if (delay > 0)
            QVERIFY(host.game()->ticksRunAgain() > 0 && joiner.game()->ticksRunAgain() > 0);
        if (fits) {
            // Waits counted after the 3000 ms mark, summed over both peers. A row that fits must
            // have none.
            const long long waited = host.counters().waited + joiner.counters().waited - waitedEarly;
            QCOMPARE(waited, 0LL);
        }
    }

    // A save and restore at every tick, going back 1 to 12 ticks and playing
    // them again, leaves every trace line as it was; a restore that forgets
    // what was shown is caught.
    void rollbackAtEveryTick_data()
    {
        QTest::addColumn<QString>("script");
        // Every entry in RECORDINGS_DIR becomes a row, but only .sim files from GOLDEN_DIR do.
        // Each row is named by the file name and carries the full path.
        for (const auto &entry : std::filesystem::directory_iterator(RECORDINGS_DIR))
            QTest::newRow(entry.path().filename().string().c_str()) << QString::fromStdString(entry.path().string());
        for (const auto &entry : std::filesystem::directory_iterator(GOLDEN_DIR))
            if (entry.path().extension() == ".sim")
                QTest::newRow(entry.path().filename().string().c_str())
                    << QString::fromStdString(entry.path().string());
    }
    void rollbackAtEveryTick()
    {
        QFETCH(QString, script);
        std::ifstream file(script.toStdString(), std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        // good loads the whole snapshot. broken restores only the match state, so whatever the
        // session showed at the later tick stays in place.
        const auto good = [](Session &s, const Session::Snapshot &snap) { s.load(snap); };
        const auto broken = [](Session &s, const Session::Snapshot &snap) { s.match().restore(snap.state); };
        const std::vector<std::string> straight = traceRolledBack(lines, 0, good);
        QVERIFY(straight.size() > 1);
        // Rolling back 1 to 12 ticks at every tick must give exactly the trace of a run with no
        // rollback.
        QVERIFY(traceRolledBack(lines, 12, good) == straight);
        // Only two_player_match scripts must expose the broken restore; for other scripts the two
        // restores may give equal traces.
        if (script.contains(QStringLiteral("two_player_match")))
            QVERIFY2(traceRolledBack(lines, 12, broken) != straight, "a restore without the view went unseen");
    }

    // Random play, rolled back at every tick from 1 to W ticks through the
    // rollback game itself: each late input forces the match back.
    void lateInputsAtEveryTick()
    {
        // Four seeds, each a full 3000-tick game with its own random players.
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            RandomPlayer a(seed);
            // The other player changes keys every tick: nearly every guess is wrong.
            std::mt19937 b(seed + 100);
            Session straight, rolled;
            RollbackGame reference(straight, 0, 20, 0), game(rolled, 0, 20, 0);
            std::vector<std::string> want, got;
            // t is the tick just confirmed, so the line is labelled t + 1, the count of ticks run
            // once t is done.
            reference.setConfirmedObserver([&](std::int64_t t, const TickInputs &, const Session::Snapshot &after) {
                want.push_back(traceLine(std::uint64_t(t + 1), after.state, after.shown));
            });
            game.setConfirmedObserver([&](std::int64_t t, const TickInputs &, const Session::Snapshot &after) {
                got.push_back(traceLine(std::uint64_t(t + 1), after.state, after.shown));
            });
            std::vector<PlayerInput> remote;
            int delivered = 0;
            for (int t = 0; t < 3000; ++t) {
                const PlayerInput local = a.next();
                remote.push_back(PlayerInput(std::uniform_int_distribution<int>(0, 15)(b)));
                // The reference gets each remote input before it advances, so it never runs a tick
                // on a guess and gives the wanted trace.
                reference.setRemoteInput(t, remote.back());
                reference.advance(local);
                // The other player's inputs come 1 to 12 ticks late, the
                // lateness changing every 50 ticks.
                const int late = 1 + (t / 50) % 12;
                // This delivers every remote input up to tick t - late. At t = 0 with late = 1,
                // nothing is delivered yet.
                for (; delivered <= t - late; ++delivered)
                    game.setRemoteInput(delivered, remote[std::size_t(delivered)]);
                QVERIFY(game.mayAdvance());
                game.advance(local);
            }
            // All 3000 inputs are sent again, repeats included, and catchUp then confirms the
            // ticks still open.
            for (int k = 0; k < 3000; ++k)
                game.setRemoteInput(k, remote[std::size_t(k)]);
            game.catchUp();
            // More than 15 000 reruns means over five per tick on average, since nearly every
            // guess at the other player's keys is wrong.
            QVERIFY2(game.ticksRunAgain() > 3000 * 5, std::to_string(game.ticksRunAgain()).c_str());
            QCOMPARE(got.size(), want.size());
            QVERIFY(got == want);
        }
    }

    // Lockstep (no window): every tick waits for both players' inputs, so
    // the match runs each tick once, never on a guess; and it runs, even
    // with no input delay asked for.
    void lockstepRunsNoTickTwice_data()
    {
        QTest::addColumn<int>("delay");
        QTest::newRow("default delay") << kDefaultInputDelay;
        QTest::newRow("no delay") << 0;
    }
    void lockstepRunsNoTickTwice()
    {
        QFETCH(int, delay);
        // Counts each ticked call, so a tick run twice would make the count exceed tick().
        struct TickCount final : SessionObserver {
            long long ticks = 0;
            void ticked(long long) override { ++ticks; }
        };
        TickCount counted[2];
        LinkConditions c;
        c.delayMs = 30;
        c.jitterMs = 10;
        c.loss = 0.05;
        PeerSettings s = defaultSettings();
        // A window of 0 makes the game lockstep. The inputDelay comes from the row, and may be 0.
        s.window = 0;
        s.inputDelay = delay;
        SimulatedGame game(c, 21, s);
        game.host->session.addObserver(counted[0]);
        game.joiner->session.addObserver(counted[1]);
        game.play(1000);
        for (int side = 0; side < 2; ++side) {
            const RollbackGame &g = *(side == 0 ? game.host : game.joiner)->peer->game();
            QVERIFY2(g.tick() > 200, std::to_string(g.tick()).c_str());
            // One ticked call per tick, and no reruns, shows that no tick ran on a guess.
            QCOMPARE(counted[side].ticks, g.tick());
            QCOMPARE(g.ticksRunAgain(), std::int64_t(0));
        }
        QVERIFY(game.host->trace == game.joiner->trace);
        game.host->session.removeObserver(counted[0]);
        game.joiner->session.removeObserver(counted[1]);
    }

private:
    // Runs a script's lines one tick at a time and, after each tick, restores to an earlier saved
    // point and replays the lines since. It returns the starting trace line followed by one line
    // per tick.
    template <typename Restore>
    static std::vector<std::string> traceRolledBack(const std::vector<std::string> &lines, int window, Restore restore)
    {
        std::ostringstream sink;
        ScriptRunner runner(sink, true);
        Session &s = runner.session();
        // Holds the line before any tick, so a size above 1 means at least one tick ran.
        std::vector<std::string> trace{s.traceLine()};
        // Lines since each of the last ticks, and the state before them.
        struct Step {
            Session::Snapshot before;
            std::vector<std::string> lines;
        };
        std::vector<Step> steps;
        std::vector<std::string> pending;
        std::string error;
        // A refused line aborts the whole test through qFatal, with the runner's reason.
        const auto run = [&runner, &error](const std::string &line) {
            if (!runner.runLine(line, error))
                qFatal("script line refused: %s", error.c_str());
        };
        int rolled = 0;
        for (const std::string &raw : lines) {
            ScriptCommand command;
            std::string why;
            // Lines that fail to parse, and lines of kind None, are dropped.
            if (!readCommand(raw, command, why) || command.kind == ScriptCommand::Kind::None)
                continue;
            // Check lines are dropped, so a replayed step never repeats a check.
            if (command.kind == ScriptCommand::Kind::Check)
                continue;
            // Other commands are held and run just before the next tick, so they belong to that
            // tick's step and are replayed with it.
            if (command.kind != ScriptCommand::Kind::Tick) {
                pending.push_back(raw);
                continue;
            }
            // A tick command with a count of n becomes n steps, each running a single "tick".
            for (std::int64_t t = 0; t < command.ticks; ++t) {
                // The snapshot is taken before the held lines run, so restoring it undoes them
                // too.
                Step step{s.save(), pending};
                pending.clear();
                step.lines.push_back("tick");
                for (const std::string &l : step.lines)
                    run(l);
                steps.push_back(std::move(step));
                // Only the last 64 steps are kept, which is more than the deepest rollback of 12
                // needs.
                if (steps.size() > 64)
                    steps.erase(steps.begin());
                if (window > 0) {
                    // back cycles 1, 2, …, window, then 1 again: with a window of 12, rolled = 12
                    // gives back = 1. It is capped by steps.size(), so the first ticks go back at
                    // most to the start.
                    const int back = std::min<int>(1 + rolled++ % window, int(steps.size()));
                    // The restore goes to the state before the oldest of the last back steps.
                    // Those steps' lines then run again in order, ending at the same tick.
                    restore(s, steps[steps.size() - std::size_t(back)].before);
                    for (std::size_t k = steps.size() - std::size_t(back); k < steps.size(); ++k)
                        for (const std::string &l : steps[k].lines)
                            run(l);
                }
                // Recorded after any replay, so the trace shows what survives the rollback.
                trace.push_back(s.traceLine());
            }
        }
        return trace;
    }
};

// Runs every slot without a GUI application object.
QTEST_GUILESS_MAIN(TestNetworkRollback)
#include "test_network_rollback.moc"
