// The match's tick clock: cadence against a jittery timer, catch-up after a
// stall, rest and wake, game time, the hooks a recording and a replay use.
#include "match/null_view.h"
#include "session/session.h"
#include "session_watcher.h"
#include "ui/game/tick_clock.h"

#include <QtTest>

#include <cmath>
#include <memory>

using namespace poyonpa;

namespace {

// A session whose timer is the clock, as in the window.
struct ClockedMatch final : NullView {
    Session session{this};
    Match &match = session.match();
    TickClock clock{session};
    void setTimerInterval(int milliseconds) override { clock.setInterval(milliseconds); }
};

constexpr qint64 ms = 1'000'000;

} // namespace

class TestTickClock : public QObject {
    Q_OBJECT

private slots:
    // The tick's cadence against a timer that behaves like Qt's precise one:
    // it fires a little early or late around its rhythm and, once it is more
    // than a period late, takes up the rhythm again from that event.
    void cadence_data()
    {
        QTest::addColumn<int>("jitter");  // a pattern, see below
        QTest::addColumn<int>("stallMs"); // one event this much late, 0: none
        QTest::addColumn<int>("catchUp"); // ticks the late event runs

        enum { OnTime, Alternating, Early, Late, Scattered };
        QTest::newRow("on time") << int(OnTime) << 0 << 1;
        QTest::newRow("early and late by 4 ms in turn") << int(Alternating) << 0 << 1;
        QTest::newRow("always 4 ms early") << int(Early) << 0 << 1;
        QTest::newRow("always 4 ms late") << int(Late) << 0 << 1;
        QTest::newRow("scattered within 4 ms") << int(Scattered) << 0 << 1;
        // 25 ms late: the ticks of 0, 10, 20 and the one due within half a
        // period.
        QTest::newRow("stall of 25 ms") << int(Scattered) << 25 << 4;
        QTest::newRow("stall of 60 ms: a handful") << int(Scattered) << 60 << int(TickClock::kMaxTicksPerEvent);
        QTest::newRow("stall of 500 ms: a handful") << int(Scattered) << 500 << int(TickClock::kMaxTicksPerEvent);
        QTest::newRow("stall of 25 ms, alternating") << int(Alternating) << 25 << 4;
    }

    void cadence()
    {
        QFETCH(int, jitter);
        QFETCH(int, stallMs);
        QFETCH(int, catchUp);

        auto m = std::make_unique<ClockedMatch>();
        m->match.startUp(); // interval 10 ms: the first tick is due at 10 ms
        // A match that never rests: body 1 pushed on and on, with power to spare.
        m->match.keyDown(vk::Right);
        m->match.power = {1e12, 1e12, 0};
        constexpr qint64 period = 10 * ms;
        constexpr int events = 1000, stallAt = 400;

        unsigned seed = 12345; // a fixed scatter, the same on every run
        auto offset = [&](int k) -> qint64 {
            switch (jitter) {
            case 1: return k % 2 ? 4 * ms : -4 * ms;
            case 2: return -4 * ms;
            case 3: return 4 * ms;
            case 4: seed = seed * 1103515245u + 12345u; return qint64((seed >> 16) % 8001) * 1000 - 4 * ms;
            default: return 0;
            }
        };

        qint64 due = period, now = 0;
        long long dropped = 0;
        for (int k = 0; k < events; ++k) {
            const bool stall = stallMs > 0 && k == stallAt;
            now = due + (stall ? stallMs * ms : offset(k));
            const int ran = m->clock.runDueTicks(now);
            if (stall) {
                QCOMPARE(ran, catchUp);
                const qint64 dueByThen = (now + period / 2 - due) / period + 1;
                dropped = dueByThen - ran;
            } else {
                QVERIFY2(ran == 1, qPrintable(QStringLiteral("event %1 ran %2 ticks").arg(k).arg(ran)));
            }
            due += period;
            if (due < now) // the timer restarts its rhythm from a late event
                due = now + period;
        }
        // The long-run rate: the ticks run, and those let go in a stall, keep
        // up with the clock to within a tick after a thousand events.
        const double byTheClock = double(now) / double(period);
        const double counted = double(m->clock.ticksRun() + dropped);
        QVERIFY2(std::abs(counted - byTheClock) < 1.0,
                 qPrintable(QStringLiteral("%1 ticks for %2 periods").arg(counted).arg(byTheClock)));
    }

    // A match at rest (nothing moves, nothing held, or over) would stay the
    // same tick after tick: the timer sleeps until something from outside
    // touches the match, and the ticks slept through still count as game time.
    void restingMatchLetsTheTimerSleep()
    {
        auto m = std::make_unique<ClockedMatch>();
        m->match.startUp();
        QCOMPARE(m->clock.runDueTicks(10 * ms), 1); // the reset's old places differ: a change
        QVERIFY(!m->clock.resting());
        QCOMPARE(m->clock.runDueTicks(20 * ms), 1); // nothing changed
        QVERIFY(m->clock.resting());
        QVERIFY(!m->clock.running());
        QCOMPARE(m->clock.runDueTicks(30 * ms), 0);

        QTRY_VERIFY(m->clock.ticksRested() >= 5); // game time goes on while it sleeps
        m->clock.wake();
        const long long rested = m->clock.ticksRested();
        QVERIFY(rested >= 5);
        QVERIFY(!m->clock.resting());
        QCOMPARE(m->clock.gameTime(), m->clock.ticksRun() + rested);
        m->match.keyDown(vk::Left);
        const double x = m->match.x[1];
        QTRY_VERIFY(m->match.x[1] < x); // the timer runs the ticks again
        QCOMPARE(m->clock.ticksRested(), rested);
        m->match.keyUp(vk::Left);

        // An ended match rests too, and the reset's interval wakes it.
        m->match.power[1] = -1;
        QTRY_VERIFY(m->clock.resting());
        QCOMPARE(m->match.gameOver, 1.0);
        m->session.apply({Input::Kind::Restart, 0});
        QVERIFY(!m->clock.resting());
        QTRY_VERIFY(m->clock.resting()); // the new match at rest again
        QCOMPARE(m->match.gameOver, 0.0);
    }

    // A match at rest is woken on the rhythm its ticks kept before the
    // rest: the next tick falls on the next point of that 10 ms grid, not a
    // whole period after the wake, and game time counts every point slept
    // through. The match rests after its tick at 20 ms; grid points 30, 40,
    // ... follow.
    void wakeKeepsTheRhythm_data()
    {
        QTest::addColumn<double>("wakeMs");
        QTest::addColumn<int>("slept"); // grid points passed at the wake
        QTest::addColumn<int>("nextMs");

        QTest::newRow("just after the rest") << 21.0 << 0 << 30;
        QTest::newRow("just before a grid point") << 29.9 << 0 << 30;
        QTest::newRow("on a grid point: it was slept through") << 30.0 << 1 << 40;
        QTest::newRow("between points") << 47.0 << 2 << 50;
        QTest::newRow("a second later") << 1000.5 << 98 << 1010;
    }

    void wakeKeepsTheRhythm()
    {
        QFETCH(double, wakeMs);
        QFETCH(int, slept);
        QFETCH(int, nextMs);

        auto m = std::make_unique<ClockedMatch>();
        m->match.startUp();
        QCOMPARE(m->clock.runDueTicks(10 * ms), 1);
        QCOMPARE(m->clock.runDueTicks(20 * ms), 1);
        QVERIFY(m->clock.resting());

        m->clock.wakeAt(qint64(wakeMs * double(ms)));
        QVERIFY(!m->clock.resting());
        QVERIFY(m->clock.running());
        QCOMPARE(m->clock.ticksRested(), slept);
        QCOMPARE(m->clock.nextTickDue(), nextMs * ms);
        // Held straight in the match, the key wakes nothing by itself and
        // keeps the match moving, so that it does not rest again.
        m->match.keyDown(vk::Left);
        const qint64 next = nextMs * ms;
        // A timer event that comes more than half a period early runs
        // nothing; one on the grid point runs the tick, whose game time is
        // the grid point's number.
        if (next - 6 * ms > qint64(wakeMs * double(ms)))
            QCOMPARE(m->clock.runDueTicks(next - 6 * ms), 0);
        QCOMPARE(m->clock.runDueTicks(next), 1);
        QCOMPARE(m->clock.gameTime(), nextMs / 10);
        QCOMPARE(m->clock.runDueTicks(next + 10 * ms), 1);
        QCOMPARE(m->clock.gameTime(), nextMs / 10 + 1);
    }

    // Paused, nothing ticks and game time stands still, at rest or running;
    // an input meanwhile wakes nothing. Resumed, the ticks go on.
    void pauseStopsTicksAndGameTime_data()
    {
        QTest::addColumn<bool>("atRest");
        QTest::newRow("running") << false;
        QTest::newRow("at rest") << true;
    }

    void pauseStopsTicksAndGameTime()
    {
        QFETCH(bool, atRest);
        auto m = std::make_unique<ClockedMatch>();
        m->match.startUp();
        if (!atRest)
            m->match.keyDown(vk::Right);
        QCOMPARE(m->clock.runDueTicks(10 * ms), 1);
        QCOMPARE(m->clock.runDueTicks(20 * ms), 1);
        QCOMPARE(m->clock.resting(), atRest);

        m->clock.setPaused(true);
        QVERIFY(m->clock.paused());
        QVERIFY(!m->clock.running());
        const long long paused = m->clock.gameTime();
        QCOMPARE(m->clock.runDueTicks(100 * ms), 0);
        m->session.apply({Input::Kind::KeyDown, vk::Left}); // would wake a match at rest
        QVERIFY(!m->clock.running());
        m->match.reset(); // the reset's interval starts nothing either
        QVERIFY(!m->clock.running());
        // A second later on the clock: no tick runs, none is slept through.
        const qint64 later = m->clock.now() + 1000 * ms;
        m->clock.wakeAt(later);
        QCOMPARE(m->clock.runDueTicks(later), 0);
        QVERIFY(!m->clock.resting()); // a rest would count by the clock
        QCOMPARE(m->clock.gameTime(), paused);
        QCOMPARE(m->clock.ticksRun(), 2);

        m->clock.setPaused(false);
        QVERIFY(!m->clock.paused());
        QVERIFY(m->clock.running());
        QTRY_VERIFY(m->clock.ticksRun() > 2);
    }

    // With rest not allowed (a replay), a tick that changes nothing still
    // runs and the timer keeps going.
    void restCanBeTurnedOff()
    {
        auto m = std::make_unique<ClockedMatch>();
        m->clock.setRestAllowed(false);
        m->match.startUp();
        for (int k = 1; k <= 5; ++k)
            QCOMPARE(m->clock.runDueTicks(k * 10 * ms), 1);
        QVERIFY(!m->clock.resting());
        QVERIFY(m->clock.running());
        QCOMPARE(m->clock.ticksRested(), 0);
    }

    // The hooks: the one before a tick can hold it back, the one after sees
    // the game time of every tick in order. stop() ends the ticks for good.
    void hooksAndStop()
    {
        auto m = std::make_unique<ClockedMatch>();
        m->clock.setRestAllowed(false);
        int allowed = 3;
        QList<long long> seen;
        m->clock.setBeforeTick([&] { return allowed-- > 0; });
        SessionWatcher watcher(m->session);
        watcher.onTick = [&](long long t) { seen << t; };
        m->match.startUp();
        QCOMPARE(m->clock.runDueTicks(100 * ms), 3); // 5 due, 3 let through
        QCOMPARE(seen, (QList<long long>{1, 2, 3}));
        QCOMPARE(m->clock.runDueTicks(110 * ms), 0);

        allowed = 100;
        m->clock.stop();
        QVERIFY(!m->clock.running());
        m->match.reset(); // a reset sets the interval again: the clock stays stopped
        QVERIFY(!m->clock.running());
        QCOMPARE(m->clock.runDueTicks(200 * ms), 0);
    }
};

QTEST_MAIN(TestTickClock)
#include "test_tick_clock.moc"
