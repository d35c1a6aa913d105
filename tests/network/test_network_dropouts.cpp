// A link that goes silent and comes back: the events in order, told in
// time, the silence's length, a few datagrams a second meanwhile and the full
// rate at once after.
#include "network_pair.h"

#include <QTest>

#include <map>

using namespace poyonpa;
using namespace poyonpa::net;

class TestNetworkDropouts : public QObject {
    Q_OBJECT

private slots:
    // The one game both front-ends play: what happens comes as events in
    // order, and either key set steers the local player's own body. Two
    // datagrams heard between two frames after the outage still tell it
    // whole.
    void networkGameTellsWhatHappens_data()
    {
        QTest::addColumn<double>("duplicate");
        QTest::newRow("each datagram once") << 0.0;
        QTest::newRow("each datagram twice") << 1.0;
    }
    void networkGameTellsWhatHappens()
    {
        using Kind = NetworkEvent::Kind;
        QFETCH(double, duplicate);
        LinkConditions c;
        c.duplicate = duplicate;
        c.delayMs = 20;
        c.outageAtMs = 3000;
        c.outageMs = 1500;
        FrontEndPair pair(c);
        // Player 1's keys on the joiner's machine push the joiner's body,
        // player 2's.
        pair.joiner->steer({0, Down}, true);
        pair.host->steer({1, Left}, true);
        pair.play(20'000, 7000, [&] { pair.host->quit(); });
        const std::vector<Kind> expected{Kind::Waiting, Kind::Joined, Kind::Interrupted, Kind::Resumed, Kind::Ended};
        QVERIFY(pair.hostEvents == expected);
        QVERIFY(pair.joinerEvents == expected);
        // The interruption told as it starts, and its length as it ends: the
        // outage, and a datagram's way on either side of it.
        QVERIFY2(pair.hostSilences[2] > kInterruptedAfterMs && pair.hostSilences[2] < 1000,
                 std::to_string(pair.hostSilences[2]).c_str());
        QVERIFY2(pair.hostSilences[3] >= 1500 - 50 && pair.hostSilences[3] <= 1500 + 3 * c.delayMs + kSlowSendEveryMs,
                 std::to_string(pair.hostSilences[3]).c_str());
        QCOMPARE(int(pair.host->peer().end().reason), int(EndReason::LocalQuit));
        QCOMPARE(int(pair.joiner->peer().end().reason), int(EndReason::OtherQuit));
        for (const Session *s : {&pair.hostSession, &pair.joinerSession}) {
            QCOMPARE(int(s->match().keyHeld[vk::Down]), 1);
            QCOMPARE(int(s->match().keyHeld[vk::S]), 0);
            QCOMPARE(int(s->match().keyHeld[vk::A]), 1);
            QCOMPARE(int(s->match().keyHeld[vk::Left]), 0);
        }
    }

    // A link gone silent: the game waits, sending a few datagrams a second,
    // and goes on within a second of the link's return, both recordings the
    // same. Silent past the limit, both sides end at the same tick.
    void dropouts_data()
    {
        QTest::addColumn<int>("outageMs");
        QTest::addColumn<bool>("survived");
        QTest::newRow("3 s") << 3000 << true;
        QTest::newRow("8 s") << 8000 << true;
        QTest::newRow("19 s") << 19'000 << true;
        QTest::newRow("21 s") << 21'000 << false;
    }
    void dropouts()
    {
        QFETCH(int, outageMs);
        QFETCH(bool, survived);
        constexpr int kOutageAt = 5000;
        LinkConditions c;
        c.delayMs = 20;
        c.jitterMs = 5;
        c.loss = 0.02;
        c.outageAtMs = kOutageAt;
        c.outageMs = outageMs;
        SimulatedGame game(c, 13);
        const std::int64_t back = kOutageAt + outageMs;
        const auto step = [&game](std::int64_t untilMs) {
            while (game.link.now() < untilMs &&
                   (SimulatedGame::playsOn(*game.host) || SimulatedGame::playsOn(*game.joiner)))
                game.step();
        };
        // Silent a second and a half: from then on a few datagrams a second.
        step(kOutageAt + 1500);
        const long long sentBefore[2] = {game.link.sent(0), game.link.sent(1)};
        step(back);
        for (int side = 0; side < 2; ++side) {
            const double perSecond = double(game.link.sent(side) - sentBefore[side]) * 1000 / (outageMs - 1500);
            QVERIFY2(perSecond <= 1000.0 / kSlowSendEveryMs + 0.5, std::to_string(perSecond).c_str());
        }
        if (!survived) {
            step(back + 10'000);
            const Peer &host = *game.host->peer, &joiner = *game.joiner->peer;
            QCOMPARE(int(host.end().reason), int(EndReason::Silent));
            QCOMPARE(int(joiner.end().reason), int(EndReason::Silent));
            QCOMPARE(host.end().tick, joiner.end().tick);
            // Named as the state after it: the trace's last line.
            QCOMPARE(std::int64_t(game.host->trace.size()) - 1, host.end().tick);
            QVERIFY(host.end().tick > 400);
            QVERIFY(sameRecordings(game));
            return;
        }
        QVERIFY(game.host->peer->interrupted() && game.joiner->peer->interrupted());
        const std::int64_t confirmedAtReturn[2] = {game.host->peer->game()->confirmed(),
                                                   game.joiner->peer->game()->confirmed()};
        std::int64_t resumedAt[2] = {-1, -1};
        while (game.link.now() < back + 2000) {
            game.step();
            for (int side = 0; side < 2; ++side) {
                const Peer &peer = *(side == 0 ? game.host : game.joiner)->peer;
                if (resumedAt[side] < 0 && peer.game()->confirmed() > confirmedAtReturn[side] + 1)
                    resumedAt[side] = game.link.now();
            }
        }
        for (int side = 0; side < 2; ++side)
            QVERIFY2(resumedAt[side] >= back && resumedAt[side] <= back + 1000,
                     std::to_string(resumedAt[side] - back).c_str());
        // Full rate again at once.
        const long long sentAfter = game.link.sent(0);
        step(back + 3000);
        QVERIFY2(game.link.sent(0) - sentAfter >= 90, std::to_string(game.link.sent(0) - sentAfter).c_str());
        QVERIFY(!game.host->peer->interrupted());
        game.host->peer->quit();
        step(back + 10'000);
        QCOMPARE(int(game.host->peer->end().reason), int(EndReason::LocalQuit));
        QCOMPARE(int(game.joiner->peer->end().reason), int(EndReason::OtherQuit));
        QVERIFY(game.host->trace.size() > std::size_t(back / 10 - outageMs / 10));
        QVERIFY(sameRecordings(game));
        QCOMPARE(replay(game.host->recordingText.str()), joined(game.host->trace));
    }

    // The link gone for good: "interrupted" is told at the first frame past
    // 750 ms of silence, and the game ends by silence at the first frame past
    // 22 s (20 s heard nothing, then 2 s to agree on the end), on both sides.
    // The times are written out: they are what the player sees.
    void silenceIsToldInTime()
    {
        using Kind = NetworkEvent::Kind;
        LinkConditions c;
        // The joiner's datagrams land on the host's frames: the host sees a
        // silence of exactly each limit, which is not yet past it.
        c.delayMs = 17;
        c.outageAtMs = 3000;
        c.outageMs = 1'000'000;
        FrontEndPair pair(c);
        std::map<Kind, std::int64_t> toldAt[2];
        pair.host->setEvents([&](const NetworkEvent &e) { toldAt[0][e.kind] = pair.link.now(); });
        pair.joiner->setEvents([&](const NetworkEvent &e) { toldAt[1][e.kind] = pair.link.now(); });
        pair.play(60'000);
        for (int side = 0; side < 2; ++side) {
            const NetworkGame &game = side == 0 ? *pair.host : *pair.joiner;
            const std::int64_t heard = pair.lastHeard[side];
            QVERIFY2(heard >= c.outageAtMs && heard <= c.outageAtMs + 50, std::to_string(heard).c_str());
            QVERIFY(toldAt[side].count(Kind::Interrupted) && toldAt[side].count(Kind::Ended));
            const std::int64_t interrupted = toldAt[side][Kind::Interrupted] - heard;
            QVERIFY2(interrupted > 750 && interrupted <= 760, std::to_string(interrupted).c_str());
            const std::int64_t ended = toldAt[side][Kind::Ended] - heard;
            QVERIFY2(ended > 22'000 && ended <= 22'010, std::to_string(ended).c_str());
            QCOMPARE(int(game.peer().end().reason), int(EndReason::Silent));
        }
        QCOMPARE(pair.host->peer().end().tick, pair.joiner->peer().end().tick);
    }

    // A silence that ends is told with its length, on both sides, whether it
    // was short of the slowed sending (1 s) or past it: the outage, and a
    // datagram's way on either side of it.
    void resumedSilenceIsTheOutage_data()
    {
        QTest::addColumn<int>("outageMs");
        QTest::newRow("0.85 s") << 850;
        QTest::newRow("0.95 s") << 950;
        QTest::newRow("1 s") << 1000;
        QTest::newRow("1.1 s") << 1100;
        QTest::newRow("2.5 s") << 2500;
    }
    void resumedSilenceIsTheOutage()
    {
        using Kind = NetworkEvent::Kind;
        QFETCH(int, outageMs);
        LinkConditions c;
        c.delayMs = 20;
        c.outageAtMs = 3000;
        c.outageMs = outageMs;
        FrontEndPair pair(c);
        std::vector<std::int64_t> resumed[2];
        for (int side = 0; side < 2; ++side)
            (side == 0 ? pair.host : pair.joiner)->setEvents([&resumed, side](const NetworkEvent &e) {
                if (e.kind == Kind::Resumed)
                    resumed[side].push_back(e.silenceMs);
            });
        pair.play(8000);
        for (int side = 0; side < 2; ++side) {
            QCOMPARE(resumed[side].size(), std::size_t(1));
            const std::int64_t silence = resumed[side][0];
            QVERIFY2(silence >= outageMs - 50 && silence <= outageMs + 3 * c.delayMs + kSlowSendEveryMs,
                     std::to_string(silence).c_str());
        }
    }
};

QTEST_GUILESS_MAIN(TestNetworkDropouts)
#include "test_network_dropouts.moc"
