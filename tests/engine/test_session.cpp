// The session and the state it saves: a state restored plays on exactly as
// the one saved, the digest sees every field, the rest test sees every bit,
// the one road for inputs keeps its order (wake, observers, match), and
// every observer sees it all.
#include "match/null_view.h"
#include "script/script_runner.h"
#include "session/session.h"
#include "session_watcher.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

using namespace poyonpa;

namespace {

// A driver that says what it was told, and rests as long as it is told to.
struct FakeDriver final : TickDriver {
    std::vector<std::string> *log = nullptr;
    long long rested = 0;
    void wake() override
    {
        if (log)
            log->push_back("wake");
    }
    long long ticksRested() const override { return rested; }
};

// Two players pushing about: walls, hits and power lost within 400 ticks.
void busyPlay(Session &s, int tick)
{
    static constexpr int kKeys[] = {vk::S, vk::Left, vk::D, vk::Up, vk::W, vk::Down, vk::A, vk::Right};
    const int key = kKeys[(tick / 37) % 8];
    if (tick % 37 == 0)
        s.apply({Input::Kind::KeyDown, key});
    if (tick % 37 == 20)
        s.apply({Input::Kind::KeyUp, key});
}

// Writes what it sees into a log shared with others, under its name.
struct NamedObserver final : SessionObserver {
    NamedObserver(std::string name, std::vector<std::string> &log) : name(std::move(name)), log(log) {}
    void inputApplied(long long gameTime, const Input &in) override
    {
        log.push_back(name + " input " + std::to_string(gameTime) + " " + std::to_string(in.value));
    }
    void ticked(long long gameTime) override
    {
        log.push_back(name + " tick " + std::to_string(gameTime));
        if (thenDo)
            thenDo();
    }
    std::string name;
    std::vector<std::string> &log;
    std::function<void()> thenDo; // after logging a tick
};

} // namespace

class TestSession : public QObject {
    Q_OBJECT

private slots:
    // The rollback's premise: after every tick, a state saved, a few ticks
    // played on, the state restored and the same ticks played again come out
    // bit for bit the same, and the trace with them.
    void restoredStatePlaysOnTheSame()
    {
        Session s;
        s.startUp();
        constexpr int kAhead = 7;
        for (int t = 0; t < 400; ++t) {
            const MatchState saved = s.match().state();
            const std::uint64_t savedDigest = stateDigest(saved);
            std::vector<std::uint64_t> first;
            for (int k = 0; k < kAhead; ++k) {
                busyPlay(s, t + k);
                s.tick();
                first.push_back(stateDigest(s.match().state()));
            }
            s.match().restore(saved);
            QCOMPARE(stateDigest(s.match().state()), savedDigest);
            for (int k = 0; k < kAhead; ++k) {
                busyPlay(s, t + k);
                s.tick();
                QCOMPARE(stateDigest(s.match().state()), first[std::size_t(k)]);
            }
            s.match().restore(saved);
            busyPlay(s, t);
            s.tick();
        }
        QVERIFY(s.match().power[0] < 1000 && s.match().power[1] < 1000);
    }

    // Each field, changed alone, changes the digest and is seen by the rest
    // test; equality is the fields' own, so 0 and -0 are equal there only.
    void everyFieldCounts_data()
    {
        QTest::addColumn<int>("field");
        const char *names[] = {"players",
                               "computerLookAhead",
                               "computerThrustCut",
                               "computerLevel",
                               "secretFaces",
                               "x[2]",
                               "y[0]",
                               "oldx[1]",
                               "oldy[1]",
                               "vx[0]",
                               "vy[2]",
                               "loopIndex",
                               "keyHeld[0]",
                               "keyHeld[500]",
                               "power[1]",
                               "fullPower",
                               "keyThrust[2]",
                               "gameOver",
                               "playing",
                               "winner"};
        for (int f = 0; f < int(std::size(names)); ++f)
            QTest::newRow(names[f]) << f;
    }
    void everyFieldCounts()
    {
        QFETCH(int, field);
        const std::vector<std::function<void(MatchState &)>> changes = {
            [](MatchState &s) { s.players = 1; },
            [](MatchState &s) { s.computerLookAhead = 0.5; },
            [](MatchState &s) { s.computerThrustCut = 1; },
            [](MatchState &s) { s.computerLevel = 2; },
            [](MatchState &s) { s.secretFaces = 1; },
            [](MatchState &s) { s.x[2] = 1; },
            [](MatchState &s) { s.y[0] = -1; },
            [](MatchState &s) { s.oldx[1] = 1e-300; },
            [](MatchState &s) { s.oldy[1] = 3; },
            [](MatchState &s) { s.vx[0] = 4; },
            [](MatchState &s) { s.vy[2] = 5; },
            [](MatchState &s) { s.loopIndex = 2; },
            [](MatchState &s) { s.keyHeld[0] = 1; },
            [](MatchState &s) { s.keyHeld[kKeyCodeMax] = 1; },
            [](MatchState &s) { s.power[1] = 1000; },
            [](MatchState &s) { s.fullPower = 1000; },
            [](MatchState &s) { s.keyThrust[2] = 1.7; },
            [](MatchState &s) { s.gameOver = 1; },
            [](MatchState &s) { s.playing = 1; },
            [](MatchState &s) { s.winner = 1; },
        };
        QCOMPARE(int(changes.size()), 20);
        const MatchState base;
        MatchState changed;
        changes[std::size_t(field)](changed);
        QVERIFY(!(changed == base));
        QVERIFY(!identical(changed, base));
        QVERIFY(stateDigest(changed) != stateDigest(base));
        MatchState copy = changed; // a plain value: a copy is the same state
        QVERIFY(copy == changed && identical(copy, changed) && stateDigest(copy) == stateDigest(changed));
    }

    void zeroSignAndNotANumber()
    {
        MatchState a, b;
        b.vx[0] = -0.0;
        QVERIFY(a == b);
        QVERIFY(!identical(a, b));
        QVERIFY(stateDigest(a) != stateDigest(b));
        a.power[0] = b.power[0] = std::nan("");
        b.vx[0] = 0.0;
        QVERIFY(!(a == b));
        QVERIFY(identical(a, b));
    }

    // A tick that changes nothing says so, and the clock lets the match
    // rest; a key held, or a body still moving, changes the state.
    void tickSaysWhetherItChangedTheState()
    {
        Session s;
        s.startUp();
        QVERIFY(s.tick()); // the reset's old places differ from the new
        QVERIFY(!s.tick());
        QVERIFY(!s.tick());
        s.apply({Input::Kind::KeyDown, vk::Right});
        QVERIFY(s.tick());
        s.apply({Input::Kind::KeyUp, vk::Right});
        QVERIFY(s.tick()); // still moving
        s.match().vx[1] = 0;
        QVERIFY(s.tick()); // its old place catches up
        QVERIFY(!s.tick());
        QCOMPARE(s.ticksRun(), 7);
    }

    // A tick's answer is exact to the bit, whichever way it is found: a
    // match at rest, then one change made to it from outside, and the
    // answers of the two ticks after it.
    void tickAnswersBitForBit_data()
    {
        QTest::addColumn<std::function<void(Match &)>>("change");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");

        using F = std::function<void(Match &)>;
        QTest::newRow("nothing") << F([](Match &) {}) << false << false;
        QTest::newRow("a speed of -0 becomes 0") << F([](Match &m) { m.vx[1] = -0.0; }) << true << false;
        QTest::newRow("an old place of -0 becomes 0") << F([](Match &m) { m.oldx[0] = -0.0; }) << true << false;
        QTest::newRow("an old place a hair off")
            << F([](Match &m) { m.oldy[1] = std::nextafter(m.y[1], 0.0); }) << true << false;
        QTest::newRow("the loop index") << F([](Match &m) { m.loopIndex = 0; }) << true << false;
        QTest::newRow("a speed too small to move") << F([](Match &m) { m.vx[1] = 1e-300; }) << false << false;
        QTest::newRow("a speed") << F([](Match &m) { m.vy[0] = 1; }) << true << true;
        QTest::newRow("a key held") << F([](Match &m) { m.keyDown(vk::Right); }) << true << true;
        QTest::newRow("the third slot, which no rule uses") << F([](Match &m) { m.vx[2] = 5; }) << false << false;
        QTest::newRow("a power that is no number") << F([](Match &m) { m.power[0] = std::nan(""); }) << false << false;
        QTest::newRow("the power runs out") << F([](Match &m) { m.power[1] = 0; }) << true << false;
        QTest::newRow("over, a body with speed") << F([](Match &m) {
            m.gameOver = 1;
            m.vx[1] = 3;
        }) << false << false;
        QTest::newRow("the computer's -0 speed before a key") << F([](Match &m) {
            m.players = 1;
            m.vy[0] = -0.0;
        }) << true << false;
    }
    void tickAnswersBitForBit()
    {
        QFETCH(std::function<void(Match &)>, change);
        QFETCH(bool, first);
        QFETCH(bool, second);
        Session s;
        s.startUp();
        while (s.tick()) {
        }
        change(s.match());
        QCOMPARE(s.tick(), first);
        QCOMPARE(s.tick(), second);
    }

    // Through rest, play, a match's end and rest again, in both modes, each
    // tick answers what comparing the whole state before and after it says.
    void tickAnswerIsTheWholeComparison_data()
    {
        QTest::addColumn<int>("players");
        QTest::newRow("two players") << 2;
        QTest::newRow("against the computer") << 1;
    }
    void tickAnswerIsTheWholeComparison()
    {
        QFETCH(int, players);
        Session s;
        s.startUp();
        s.apply({players == 1 ? Input::Kind::OnePlayer : Input::Kind::TwoPlayers, 0});
        int changed = 0, unchanged = 0;
        auto tick = [&] {
            const MatchState before = s.match().state();
            const bool answer = s.tick();
            QCOMPARE(answer, !identical(before, s.match().state()));
            ++(answer ? changed : unchanged);
        };
        for (int t = 0; t < 5; ++t)
            tick();
        for (int t = 0; s.match().gameOver == 0 && t < 20000; ++t) {
            busyPlay(s, t);
            tick();
        }
        QVERIFY(s.match().gameOver != 0);
        for (int t = 0; t < 5; ++t)
            tick();
        QVERIFY2(changed > 100 && unchanged >= 8, qPrintable(QString("%1 %2").arg(changed).arg(unchanged)));
    }

    // Several observers see every input and tick, each in the order it was
    // added; one added twice is called once; one removed sees no more.
    void observersSeeEverythingInOrder()
    {
        std::vector<std::string> log;
        Session s;
        s.startUp();
        NamedObserver a("a", log), b("b", log);
        s.addObserver(a);
        s.addObserver(b);
        s.addObserver(a);
        s.apply({Input::Kind::KeyDown, vk::Left});
        s.tick();
        s.playerInput({Input::Kind::KeyUp, vk::Left});
        s.tick();
        QCOMPARE(log, (std::vector<std::string>{"a input 0 37", "b input 0 37", "a tick 1", "b tick 1", "a input 1 37",
                                                "b input 1 37", "a tick 2", "b tick 2"}));
        log.clear();
        s.removeObserver(a);
        s.apply({Input::Kind::KeyDown, vk::W});
        s.tick();
        QCOMPARE(log, (std::vector<std::string>{"b input 2 87", "b tick 3"}));
    }

    // An observer removed by another in the middle of a tick is not called
    // for it; one added then watches from the next.
    void observersChangedDuringACall()
    {
        std::vector<std::string> log;
        Session s;
        s.startUp();
        NamedObserver a("a", log), b("b", log), c("c", log);
        a.thenDo = [&] {
            s.removeObserver(b);
            s.addObserver(c);
            a.thenDo = {};
        };
        s.addObserver(a);
        s.addObserver(b);
        s.tick();
        s.tick();
        QCOMPARE(log, (std::vector<std::string>{"a tick 1", "a tick 2", "c tick 2"}));
    }

    // The road: the driver wakes first, the observer sees the input at the
    // game time it takes effect, then the match has it. Players' inputs stop
    // while they are locked out; the session's own do not.
    void inputRoad()
    {
        std::vector<std::string> log;
        FakeDriver driver;
        driver.log = &log;
        driver.rested = 40;
        Session s;
        s.setDriver(&driver);
        s.startUp();
        s.tick();
        SessionWatcher watcher(s);
        watcher.onInput = [&](long long gameTime, const Input &in) {
            log.push_back("observe " + std::to_string(gameTime) + " " + std::to_string(in.value) + " held " +
                          std::to_string(s.match().keyHeld[std::size_t(in.value)]));
        };
        QVERIFY(s.playerInput({Input::Kind::KeyDown, vk::A}));
        QCOMPARE(s.match().keyHeld[vk::A], std::int16_t(1));
        s.setPlayersLockedOut(true);
        QVERIFY(!s.playerInput({Input::Kind::KeyDown, vk::W}));
        QCOMPARE(s.match().keyHeld[vk::W], std::int16_t(0));
        QVERIFY(s.apply({Input::Kind::KeyDown, vk::D}));
        QCOMPARE(log, (std::vector<std::string>{"wake", "observe 41 65 held 0", "wake", "observe 41 68 held 0"}));
        // Refused: the level command once a key has been pressed.
        QVERIFY(!s.apply({Input::Kind::Level, 0}));
        QCOMPARE(s.traceLine().substr(0, 8), std::string("tick=41 "));
    }

    // Losing the keyboard lets go of every held key, through the players'
    // road: a recording sees each release.
    void releaseHeldKeys()
    {
        Session s;
        s.startUp();
        for (int code : {0, vk::Left, vk::W, kKeyCodeMax})
            s.apply({Input::Kind::KeyDown, code});
        std::vector<int> released;
        SessionWatcher watcher(s);
        watcher.onInput = [&](long long, const Input &in) {
            if (in.kind == Input::Kind::KeyUp)
                released.push_back(in.value);
        };
        s.releaseHeldKeys();
        QCOMPARE(released, (std::vector<int>{0, vk::Left, vk::W, kKeyCodeMax}));
        for (auto held : s.match().keyHeld)
            QCOMPARE(held, std::int16_t(0));
    }

    // The window and the runner print the same trace for the same inputs:
    // the session's mirror keeps what the screen is handed.
    void screenAndMirrorAgree()
    {
        struct Screen final : NullView {
            int fills = 0;
            void fillBox(Box, float, float, float, float, Rgb) override { ++fills; }
        } screen;
        Session withScreen(&screen);
        std::ostringstream out;
        ScriptRunner runner(out, true);
        withScreen.startUp();
        std::string error;
        for (int t = 0; t < 300; ++t) {
            busyPlay(withScreen, t);
            busyPlay(runner.session(), t);
            withScreen.tick();
            QVERIFY(runner.runLine("tick", error));
        }
        QCOMPARE(withScreen.traceLine(), runner.traceLine());
        QVERIFY(screen.fills > 3);
    }
};

QTEST_APPLESS_MAIN(TestSession)
#include "test_session.moc"
