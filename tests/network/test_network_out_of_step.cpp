// Two games gone out of step: a fault in one side's state is caught on
// both at the same tick, and each side's report replays to it.
#include "network_pair.h"

#include <QTest>

#include <sstream>

using namespace poyonpa;
using namespace poyonpa::net;

class TestNetworkOutOfStep : public QObject {
    Q_OBJECT

private slots:
    // One side's state changed by a fault: both sides stop, naming the same
    // tick, within a digest's interval, the window and a round trip.
    void outOfStepIsCaughtOnBothSides_data()
    {
        QTest::addColumn<bool>("onHost");
        QTest::newRow("host") << true;
        QTest::newRow("joiner") << false;
    }
    void outOfStepIsCaughtOnBothSides()
    {
        QFETCH(bool, onHost);
        LinkConditions c;
        c.delayMs = 40;
        SimulatedGame game(c, 5);
        while (game.link.now() < 12'345)
            game.step();
        SimulatedSide &faulty = onHost ? *game.host : *game.joiner;
        const std::int64_t at = faulty.peer->game()->confirmed();
        faulty.peer->game()->alterState([](MatchState &s) { s.x[1] += 1; });
        while (game.link.now() < 30'000 && (SimulatedGame::playsOn(*game.host) || SimulatedGame::playsOn(*game.joiner)))
            game.step();
        const PeerEnd &h = game.host->peer->end(), &j = game.joiner->peer->end();
        QCOMPARE(int(h.reason), int(EndReason::OutOfStep));
        QCOMPARE(int(j.reason), int(EndReason::OutOfStep));
        QCOMPARE(h.tick, j.tick);
        QVERIFY(h.tick > at);
        // A digest every 100 ticks; the window and a round trip on top.
        QVERIFY2(h.tick <= at + kDigestEveryTicks, std::to_string(h.tick - at).c_str());
        // Each names both digests of that tick, which differ.
        QVERIFY(h.theirDigest && j.theirDigest);
        QVERIFY(h.ourDigest != *h.theirDigest);
        QCOMPARE(h.ourDigest, *j.theirDigest);
        const std::int64_t stoppedAt = std::max(game.host->peer->game()->tick(), game.joiner->peer->game()->tick());
        QVERIFY2(stoppedAt <= h.tick + kDefaultWindow + 2 * 4 + 20, std::to_string(stoppedAt - h.tick).c_str());
    }

    // Two games gone out of step: each side's report is the inputs up to the
    // tick where they parted, the same on both sides, and names the tick,
    // the digests and its own state there.
    void outOfStepReportIsTheSameOnBothSides()
    {
        FrontEndPair pair(LinkConditions{});
        pair.joiner->steer({1, Up}, true);
        pair.play(30'000, 2345, [&] { pair.joiner->peer().game()->alterState([](MatchState &s) { s.y[0] += 1; }); });
        const PeerEnd &end = pair.host->peer().end();
        QCOMPARE(int(end.reason), int(EndReason::OutOfStep));
        const std::string hostReport = pair.host->outOfStepReport();
        const std::string joinerReport = pair.joiner->outOfStepReport();
        const std::string said = "# the two games went out of step at tick " + std::to_string(end.tick);
        const std::size_t hostCut = hostReport.find(said), joinerCut = joinerReport.find(said);
        QVERIFY2(hostCut != std::string::npos, hostReport.c_str());
        QVERIFY2(joinerCut != std::string::npos, joinerReport.c_str());
        QCOMPARE(hostReport.substr(0, hostCut), joinerReport.substr(0, joinerCut));
        QVERIFY(hostReport.find("# check tick=" + std::to_string(end.tick) + " ") != std::string::npos);
        QCOMPARE(pair.host->outOfStepReportName(),
                 "poyonpa-out-of-step-tick-" + std::to_string(end.tick) + "-host.rec");
        // The inputs replay to that tick.
        std::istringstream replay(hostReport);
        std::ostringstream trace, errors;
        QCOMPARE(runScript(replay, trace, errors, true), 0);
        QVERIFY2(trace.str().rfind("tick=" + std::to_string(end.tick) + " ", 0) == 0, trace.str().c_str());
    }
};

QTEST_GUILESS_MAIN(TestNetworkOutOfStep)
#include "test_network_out_of_step.moc"
