// The two sides run each tick at the same moment, whatever the link: each
// side on its own clock and frame grid, as the UDP loop runs them, over the
// simulated link. The clock sync acts on a difference of 3 ms and not of 2,
// and trusts a round trip for 2 s and no longer; a side ahead holds back,
// never twice in a row; a frame grid catches up at most five frames at once.
#include "network/clock_sync.h"
#include "network/frame_grid.h"
#include "simulated_game.h"

#include <QTest>

#include <cmath>
#include <map>

using namespace poyonpa;
using namespace poyonpa::net;

namespace {

// A side's own clock: started elsewhere, and maybe running a little fast.
struct SideClock {
    std::int64_t offsetMs = 0;
    double ppm = 0;
    std::int64_t read(std::int64_t linkMs) const
    {
        return offsetMs + linkMs + static_cast<std::int64_t>(std::floor(double(linkMs) * ppm * 1e-6));
    }
};

// A host and a joiner, each running frames on its own grid as its peer moves
// it, and noting on the link's clock when it reached each tick.
struct GridPair {
    GridPair(LinkConditions conditions, SideClock joinerClock, std::int64_t joinerStartMs)
        : link(conditions, 23), clocks{SideClock{}, joinerClock}, startMs{0, joinerStartMs}, players{RandomPlayer(5),
                                                                                                     RandomPlayer(6)}
    {
        PeerSettings h = defaultSettings(), j = defaultSettings();
        h.nonce = 0x31;
        j.nonce = 0x32;
        sides[0] = std::make_unique<SimulatedSide>(
            true, "host", [this](const Datagram &d, const std::string &) { link.send(0, d); }, "", h);
        sides[1] = std::make_unique<SimulatedSide>(
            false, "joiner", [this](const Datagram &d, const std::string &) { link.send(1, d); }, "host", j);
    }

    void play(std::int64_t untilMs)
    {
        while (link.now() < untilMs) {
            link.deliverDue([this](int to, const std::vector<std::uint8_t> &bytes) {
                sides[to]->peer->receive(bytes, to == 0 ? "joiner" : "host", clocks[to].read(link.now()));
            });
            for (int s = 0; s < 2; ++s) {
                Peer &peer = *sides[s]->peer;
                const std::int64_t now = clocks[s].read(link.now());
                if (link.now() == startMs[s])
                    grids[s].start(now);
                if (link.now() < startMs[s] || peer.state() == PeerState::Ended)
                    continue;
                while (grids[s].takeDue(now, peer.frameShiftMs())) {
                    peer.frame(now, players[s].next());
                    if (peer.game() && peer.game()->tick() > 0 && !tickAt[s].count(peer.game()->tick()))
                        tickAt[s][peer.game()->tick()] = link.now();
                }
            }
            link.advanceClock(1);
        }
    }

    // How much later the joiner reached each tick than the host, over the
    // ticks the host reached from `fromMs` on: the least and the most.
    std::pair<std::int64_t, std::int64_t> joinerLater(std::int64_t fromMs) const
    {
        std::int64_t least = INT64_MAX, most = INT64_MIN;
        for (const auto &[tick, at] : tickAt[0]) {
            const auto there = tickAt[1].find(tick);
            if (at < fromMs || there == tickAt[1].end())
                continue;
            least = std::min(least, there->second - at);
            most = std::max(most, there->second - at);
        }
        return {least, most};
    }

    SimulatedLink link;
    SideClock clocks[2];
    std::int64_t startMs[2];
    FrameGrid grids[2];
    RandomPlayer players[2];
    std::unique_ptr<SimulatedSide> sides[2];
    std::map<std::int64_t, std::int64_t> tickAt[2];
};

// One side's clock sync fed by hand: its frames every 10 ms, each reaching
// its tick on the dot; the other side's frames `theirLaterMs` later on a
// clock 1000 ms ahead, each datagram 5 ms on its way.
struct FedSync {
    explicit FedSync(bool follows) : sync(follows) {}
    // Until `untilMs`, each datagram with the round trip `roundTrip` tells
    // for its arrival (-1: none).
    void feed(std::int64_t untilMs, std::int64_t theirLaterMs, const std::function<int(std::int64_t)> &roundTrip)
    {
        for (; now < untilMs; ++now) {
            if (now % 10 == 0 && now > 0)
                sync.ran(now / 10, now);
            const std::int64_t sent = now - 5;
            if ((sent - theirLaterMs) % 10 == 0 && sent - theirLaterMs > 0)
                sync.heard((sent - theirLaterMs) / 10, static_cast<std::uint32_t>(sent + 1000), roundTrip(now), now);
        }
    }
    ClockSync sync;
    std::int64_t now = 0;
};

} // namespace

class TestClockSync : public QObject {
    Q_OBJECT

private slots:
    void bothSidesRunEachTickTogether_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("backDelay");
        QTest::addColumn<int>("jitter");
        QTest::addColumn<double>("loss");
        QTest::addColumn<double>("reorder");
        QTest::addColumn<std::int64_t>("joinerClockMs");
        QTest::addColumn<double>("joinerPpm");
        QTest::addColumn<int>("joinerStartMs");
        // How far apart the two sides may run a tick once settled.
        QTest::addColumn<int>("bound");
        QTest::newRow("loopback") << 0 << -1 << 0 << 0.0 << 0.0 << std::int64_t(0) << 0.0 << 7 << 1;
        QTest::newRow("loopback, grids half a tick apart")
            << 0 << -1 << 0 << 0.0 << 0.0 << std::int64_t(0) << 0.0 << 15 << 1;
        QTest::newRow("20 ms") << 20 << -1 << 0 << 0.0 << 0.0 << std::int64_t(0) << 0.0 << 4 << 1;
        QTest::newRow("80 ms") << 80 << -1 << 0 << 0.0 << 0.0 << std::int64_t(0) << 0.0 << 9 << 1;
        QTest::newRow("50 +- 20 ms") << 50 << -1 << 20 << 0.0 << 0.0 << std::int64_t(0) << 0.0 << 3 << 3;
        QTest::newRow("10 % loss") << 30 << -1 << 0 << 0.1 << 0.0 << std::int64_t(0) << 0.0 << 5 << 1;
        QTest::newRow("20 ms +- 5, 20 % loss, reordered")
            << 20 << -1 << 5 << 0.2 << 0.1 << std::int64_t(0) << 0.0 << 6 << 3;
        QTest::newRow("40 ms there, 10 back") << 40 << 10 << 0 << 0.0 << 0.0 << std::int64_t(0) << 0.0 << 2 << 1;
        QTest::newRow("10 ms there, 40 back") << 10 << 40 << 0 << 0.0 << 0.0 << std::int64_t(0) << 0.0 << 2 << 1;
        QTest::newRow("150 ms there, 5 back") << 150 << 5 << 0 << 0.0 << 0.0 << std::int64_t(0) << 0.0 << 3 << 1;
        QTest::newRow("joiner's clock elsewhere and fast")
            << 25 << -1 << 3 << 0.0 << 0.0 << std::int64_t(-987'654) << 300.0 << 8 << 4;
    }
    void bothSidesRunEachTickTogether()
    {
        QFETCH(int, delay);
        QFETCH(int, backDelay);
        QFETCH(int, jitter);
        QFETCH(double, loss);
        QFETCH(double, reorder);
        QFETCH(std::int64_t, joinerClockMs);
        QFETCH(double, joinerPpm);
        QFETCH(int, joinerStartMs);
        QFETCH(int, bound);
        LinkConditions c;
        c.delayMs = delay;
        c.backDelayMs = backDelay;
        c.jitterMs = jitter;
        c.loss = loss;
        c.reorder = reorder;
        GridPair pair(c, {joinerClockMs, joinerPpm}, joinerStartMs);
        pair.play(12'000);
        QCOMPARE(int(pair.sides[0]->peer->state()), int(PeerState::Playing));
        QCOMPARE(int(pair.sides[1]->peer->state()), int(PeerState::Playing));
        // No clock can tell which way of a link is longer: each takes half
        // the round trip, and the joiner runs later by half the difference.
        const std::int64_t unknowable = backDelay < 0 ? 0 : (delay - backDelay) / 2;
        const auto [least, most] = pair.joinerLater(3000);
        const std::string said =
            "the joiner ran a tick " + std::to_string(least) + " to " + std::to_string(most) + " ms after the host";
        QVERIFY2(least <= most, "no tick of both");
        QVERIFY2(least - unknowable >= -bound && most - unknowable <= bound, said.c_str());
        QVERIFY(bound < kTickMilliseconds / 2);
    }

    // A difference of 2 ms is the timers' wobble; from 3 ms the joiner moves
    // its frames a millisecond, towards the host's. The host never moves.
    void toleranceOfTheClockSync_data()
    {
        QTest::addColumn<bool>("follows");
        QTest::addColumn<int>("theirLaterMs");
        QTest::addColumn<int>("move");
        QTest::newRow("2 ms early") << true << 2 << 0;
        QTest::newRow("3 ms early") << true << 3 << 1;
        QTest::newRow("2 ms late") << true << -2 << 0;
        QTest::newRow("3 ms late") << true << -3 << -1;
        QTest::newRow("the host, 30 ms late") << false << -30 << 0;
    }
    void toleranceOfTheClockSync()
    {
        QFETCH(bool, follows);
        QFETCH(int, theirLaterMs);
        QFETCH(int, move);
        FedSync fed(follows);
        // Enough ticks of both sides to place each line; not yet a move.
        fed.feed(100, theirLaterMs, [](std::int64_t) { return 10; });
        QCOMPARE(fed.sync.laterMs().value_or(-99), std::int64_t(-theirLaterMs));
        QCOMPARE(fed.sync.frameShiftMs(), std::int64_t(0));
        fed.feed(105, theirLaterMs, [](std::int64_t) { return 10; });
        QCOMPARE(fed.sync.frameShiftMs(), std::int64_t(move));
    }

    // The quickest round trip places the other clock, for 2 s: a quick one
    // that misplaces it by 4 ms is believed until then, and once the other
    // side stops echoing, no round trip at all is after that.
    void freshnessOfTheRoundTrip()
    {
        FedSync fed(false);
        const auto trips = [](std::int64_t now) { return now == 15 ? 2 : 10; };
        fed.feed(1960, 0, trips);
        QCOMPARE(fed.sync.laterMs().value_or(-99), std::int64_t(-4));
        fed.feed(2070, 0, trips);
        QCOMPARE(fed.sync.laterMs().value_or(-99), std::int64_t(0));
        // The other side no longer echoes.
        const auto none = [](std::int64_t) { return -1; };
        fed.feed(2060 + 1950, 0, none);
        QCOMPARE(fed.sync.laterMs().value_or(-99), std::int64_t(0));
        fed.feed(2060 + 2050, 0, none);
        QVERIFY(!fed.sync.laterMs());
    }

    // A side whole ticks ahead skips a tick, never two in a row: each skip
    // brings it a tick nearer, and one far ahead still plays at half speed
    // until it is less than two ticks ahead.
    void holdingBack_data()
    {
        QTest::addColumn<int>("theirLaterMs");
        // A frame's holdBack() each: x skips its tick, . runs it.
        QTest::addColumn<QString>("frames");
        QTest::newRow("a tick and a half ahead") << 15 << ".....";
        QTest::newRow("two ticks ahead") << 20 << "x....";
        QTest::newRow("four ticks ahead") << 40 << "x.x.x...";
        QTest::newRow("two ticks behind") << -20 << ".....";
    }
    void holdingBack()
    {
        QFETCH(int, theirLaterMs);
        QFETCH(QString, frames);
        FedSync fed(false);
        fed.feed(200, theirLaterMs, [](std::int64_t) { return 10; });
        QCOMPARE(fed.sync.laterMs().value_or(-99), std::int64_t(-theirLaterMs));
        QString held;
        for (qsizetype k = 0; k < frames.size(); ++k)
            held += fed.sync.holdBack() ? 'x' : '.';
        QCOMPARE(held, frames);
    }

    // The grid runs a frame every tick from its start, moved as told; one
    // far behind runs the last five at once and lets the rest go.
    void frameGrid()
    {
        FrameGrid grid;
        grid.start(1000);
        QCOMPARE(grid.nextDueMs(0), std::int64_t(1010));
        QVERIFY(!grid.takeDue(1009, 0));
        QVERIFY(grid.takeDue(1010, 0));
        QVERIFY(!grid.takeDue(1019, 0));
        // Moved 3 ms earlier, the next frame is due then.
        QCOMPARE(grid.nextDueMs(-3), std::int64_t(1017));
        QVERIFY(grid.takeDue(1017, -3));
        QVERIFY(!grid.takeDue(1026, -3));
        // A second asleep.
        int ran = 0;
        while (grid.takeDue(2017, -3))
            ++ran;
        QCOMPARE(ran, 5);
        QCOMPARE(grid.nextDueMs(-3), std::int64_t(2027));
    }

    // A grid that fell behind runs at once all it missed, up to five: one
    // that missed more lets the rest go.
    void frameGridCatchesUp_data()
    {
        QTest::addColumn<int>("missed");
        QTest::addColumn<int>("ran");
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("four") << 4 << 4;
        QTest::newRow("five") << 5 << 5;
        QTest::newRow("six") << 6 << 5;
        QTest::newRow("seven") << 7 << 5;
        QTest::newRow("a hundred") << 100 << 5;
    }
    void frameGridCatchesUp()
    {
        QFETCH(int, missed);
        QFETCH(int, ran);
        FrameGrid grid;
        grid.start(0);
        QVERIFY(grid.takeDue(kTickMilliseconds, 0));
        const std::int64_t now = (1 + missed) * kTickMilliseconds;
        int frames = 0;
        while (grid.takeDue(now, 0))
            ++frames;
        QCOMPARE(frames, ran);
        QCOMPARE(grid.nextDueMs(0), now + kTickMilliseconds);
    }
};

QTEST_GUILESS_MAIN(TestClockSync)
#include "test_clock_sync.moc"
