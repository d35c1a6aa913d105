// Gamepads press the players' keys in the real main window, through SDL's
// virtual pads: no hardware needed.
#include "main_window_fixture.h"
#include "ui/common/app_identity.h"
#include "ui/game/main_window.h"
#include "ui/input/device_wake.h"
#include "ui/input/gamepads.h"
#include "ui/input/sdl_library.h"
#include "virtual_pad.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace poyonpa;
using testing::StandInDeviceFile;
using testing::VirtualPad;

namespace {

constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kA = 65, kD = 68, kS = 83, kW = 87;
// The match's timer interval.
constexpr int kTickMs = 10;
// The default: the first pad plays player 2 (body 1), the second player 1.
constexpr std::array<int, 2> kFirstPadIsPlayer2{1, 0};

// Delivers every event already due. A pad's file is written before this
// runs, so a wake on it comes in this very pass or not at all.
void settle() { QCoreApplication::processEvents(); }

} // namespace

class TestGamepads : public QObject, private testing::MainWindowFixture {
    Q_OBJECT

    std::unique_ptr<Gamepads> pads;

    int flag(int code) const { return window->match().keyHeld[std::size_t(code)]; }
    int heldCount() const
    {
        int n = 0;
        for (auto f : window->match().keyHeld)
            n += f;
        return n;
    }

    // The main window, active, with pads read from SDL.
    MainWindow &start(std::array<int, 2> padForBody = kFirstPadIsPlayer2)
    {
        MainWindow &w = loaded();
        QApplication::setActiveWindow(&w);
        [&] { QTRY_VERIFY(w.isActiveWindow()); }();
        pads = std::make_unique<Gamepads>(
            w.session(), [&w] { return w.takesPlayerInput(); }, padForBody);
        if (!pads->running())
            qFatal("SDL's game controllers did not start: %s", SDL_GetError());
        return w;
    }

private slots:
    void initTestCase()
    {
        testing::onlyVirtualPads();
        configureApplication();
    }
    void cleanup()
    {
        pads.reset();
        window.reset();
    }

    // What /proc/bus/input/devices says of a device decides whether SDL is
    // loaded for it (64-bit words, as this machine's kernel prints them).
    void listsAPad_data()
    {
        QTest::addColumn<QString>("devices");
        QTest::addColumn<bool>("pad");

        const QString keyboard =
            QStringLiteral("I: Bus=0011 Vendor=0001 Product=0001 Version=ab41\n"
                           "N: Name=\"AT Translated Set 2 keyboard\"\n"
                           "H: Handlers=sysrq kbd event3 leds \n"
                           "B: KEY=402000000 3803078f800d001 feffffdfffefffff fffffffffffffffe\n\n");
        const QString mouse = QStringLiteral("N: Name=\"USB Optical Mouse\"\n"
                                             "H: Handlers=mouse0 event5 \n"
                                             "B: KEY=1f0000 0 0 0 0\n\n");
        const QString touchpad = QStringLiteral("N: Name=\"SynPS/2 Synaptics TouchPad\"\n"
                                                "H: Handlers=mouse1 event7 \n"
                                                "B: KEY=e520 10000 0 0 0 0\n\n");
        const QString xpad = QStringLiteral("N: Name=\"Microsoft X-Box 360 pad\"\n"
                                            "H: Handlers=event20 js0 \n"
                                            "B: KEY=7cdb000000000000 0 0 0 0\n\n");
        QTest::newRow("nothing") << QString() << false;
        QTest::newRow("keyboard, mouse and touchpad") << keyboard + mouse + touchpad << false;
        QTest::newRow("a pad after them") << keyboard + mouse + xpad << true;
        QTest::newRow("gamepad buttons, no joydev")
            << QStringLiteral("N: Name=\"pad\"\nH: Handlers=event9 \nB: KEY=7cdb000000000000 0 0 0 0\n") << true;
        QTest::newRow("joystick trigger, no joydev")
            << QStringLiteral("N: Name=\"stick\"\nH: Handlers=event9 \nB: KEY=100000000 0 0 0 0\n") << true;
        QTest::newRow("joydev alone") << QStringLiteral("H: Handlers=event9 js12\nB: KEY=0\n") << true;
        QTest::newRow("js in a name is no handler")
            << QStringLiteral("N: Name=\"js0 keyboard\"\nH: Handlers=kbd event2 jsx\nB: KEY=1\n") << false;
        QTest::newRow("last button before the range")
            << QStringLiteral("H: Handlers=event9 \nB: KEY=80000000 0 0 0 0\n") << false;
    }

    void listsAPad()
    {
        QFETCH(QString, devices);
        QFETCH(bool, pad);
        if (sizeof(long) != 8)
            QSKIP("the rows are written with 64-bit words");
        QCOMPARE(poyonpa::listsAPad(devices.toStdString()), pad);
    }

    // The game started with no pad around loads no SDL, nor the sound and
    // video libraries that come with it.
    void noPadNoSdl()
    {
        if (padMayBePlugged())
            QSKIP("a pad is plugged in here: the game loads SDL for it");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Says on stderr when a window is painted.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
        QProcess game;
        game.setProcessEnvironment(env);
        game.start(QStringLiteral(POYONPA_PATH), {});
        QVERIFY(game.waitForStarted(10000));
        const auto stop = qScopeGuard([&] {
            game.kill();
            game.waitForFinished(10000);
        });
        const auto mapped = [&] {
            QFile maps(QStringLiteral("/proc/%1/maps").arg(game.processId()));
            return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
        };
        // The main window painted: the splash's time is up, and the pads
        // have had their first look, and more, long before.
        QByteArray painted;
        const auto mainWindowPainted = [&] {
            painted += game.readAllStandardError();
            const QList<QByteArray> lines = painted.split('\n');
            return std::any_of(lines.begin(), lines.end(), [](const QByteArray &line) {
                return line.contains("Syncing QRegion") && line.contains("of poyonpa::MainWindow(");
            });
        };
        QTRY_VERIFY_WITH_TIMEOUT(mainWindowPainted(), 30000);
        const QByteArray now = mapped();
        QVERIFY(now.contains("libQt6Widgets"));
        QVERIFY(!now.contains("libSDL2"));
        QVERIFY(!now.contains("libpulse"));
    }

    // A pad's device file wakes the reader once per stir, never while
    // paused, and a pad pulled out stops waking it.
    void deviceWake()
    {
        StandInDeviceFile device;
        QVERIFY(device.ready());
        std::string why;
        const char *path = SdlLibrary::load(why)->gameControllerPath(nullptr);
        int wakes = 0;
        DeviceWake wake([&] { ++wakes; });
        QVERIFY(!wake.watch(1, nullptr));
        QVERIFY(!wake.watch(1, "/nonexistent/event0"));
        QVERIFY(!wake.watching(1));
        QVERIFY(wake.watch(1, path));
        settle();
        QCOMPARE(wakes, 0);

        QVERIFY(device.stir());
        settle();
        QCOMPARE(wakes, 1);
        settle();
        QCOMPARE(wakes, 1); // read empty on waking, so it does not fire on

        wake.pause();
        device.stir();
        settle();
        QCOMPARE(wakes, 1);
        QVERIFY(wake.drain());
        QVERIFY(!wake.drain());
        wake.resume();
        settle();
        QCOMPARE(wakes, 1);
        device.stir();
        settle();
        QCOMPARE(wakes, 2);

        device.pullOut();
        QTRY_COMPARE(wakes, 3);
        QVERIFY(!wake.watching(1));
        settle();
        QCOMPARE(wakes, 3);
    }

    // What a pad's device file held before it was watched wakes nothing.
    void deviceWakeIgnoresOldNews()
    {
        StandInDeviceFile device;
        QVERIFY(device.stir());
        std::string why;
        int wakes = 0;
        DeviceWake wake([&] { ++wakes; });
        QVERIFY(wake.watch(7, SdlLibrary::load(why)->gameControllerPath(nullptr)));
        settle();
        QCOMPARE(wakes, 0);
        wake.forget(7);
        device.stir();
        settle();
        QCOMPARE(wakes, 0);
    }

    void deadZone_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("held"); // of U D L R

        QTest::newRow("at rest") << 0 << 0 << "";
        QTest::newRow("drift") << 3000 << -2500 << "";
        QTest::newRow("edge of the dead zone") << Gamepads::kDeadZone << -Gamepads::kDeadZone << "";
        QTest::newRow("just past it") << Gamepads::kDeadZone + 1 << -Gamepads::kDeadZone - 1 << "UR";
        QTest::newRow("full left") << -32768 << 0 << "L";
        QTest::newRow("full down") << 0 << 32767 << "D";
        QTest::newRow("diagonal") << -20000 << 20000 << "DL";
    }

    void deadZone()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QString, held);
        const Gamepads::Held h = Gamepads::held({}, x, y);
        QString got;
        for (int d = 0; d < kDirectionCount; ++d)
            if (h[std::size_t(d)])
                got += QLatin1Char("UDLR"[d]);
        QCOMPARE(got, held);
        // The d-pad holds its own directions whatever the stick does.
        const Gamepads::Held withDpad = Gamepads::held({true, false, false, true}, x, y);
        QVERIFY(withDpad[Up] && withDpad[Right]);
    }

    // Each control of the first pad presses exactly player 2's key, and a
    // stick inside the dead zone presses nothing, so the match stays unplayed.
    void controlsPressPlayer2Keys_data()
    {
        QTest::addColumn<int>("button"); // -1: the stick instead
        QTest::addColumn<int>("axis");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("code"); // 0: nothing pressed

        QTest::newRow("d-pad up") << int(SDL_CONTROLLER_BUTTON_DPAD_UP) << 0 << 0 << kUp;
        QTest::newRow("d-pad down") << int(SDL_CONTROLLER_BUTTON_DPAD_DOWN) << 0 << 0 << kDown;
        QTest::newRow("d-pad left") << int(SDL_CONTROLLER_BUTTON_DPAD_LEFT) << 0 << 0 << kLeft;
        QTest::newRow("d-pad right") << int(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) << 0 << 0 << kRight;
        QTest::newRow("stick up") << -1 << int(SDL_CONTROLLER_AXIS_LEFTY) << -30000 << kUp;
        QTest::newRow("stick down") << -1 << int(SDL_CONTROLLER_AXIS_LEFTY) << 30000 << kDown;
        QTest::newRow("stick left") << -1 << int(SDL_CONTROLLER_AXIS_LEFTX) << -30000 << kLeft;
        QTest::newRow("stick right") << -1 << int(SDL_CONTROLLER_AXIS_LEFTX) << 30000 << kRight;
        QTest::newRow("stick drifting") << -1 << int(SDL_CONTROLLER_AXIS_LEFTX) << 6000 << 0;
        QTest::newRow("right stick is no direction") << -1 << int(SDL_CONTROLLER_AXIS_RIGHTX) << 30000 << 0;
        QTest::newRow("face button is no direction") << int(SDL_CONTROLLER_BUTTON_A) << 0 << 0 << 0;
    }

    void controlsPressPlayer2Keys()
    {
        QFETCH(int, button);
        QFETCH(int, axis);
        QFETCH(int, value);
        QFETCH(int, code);
        MainWindow &w = start();
        VirtualPad pad;
        QVERIFY(pad.plugged());
        pads->poll();
        QCOMPARE(pads->padsPlugged(), 1);

        if (button >= 0)
            pad.button(SDL_GameControllerButton(button), true);
        else
            pad.axis(SDL_GameControllerAxis(axis), value);
        pads->poll();
        if (code == 0) {
            QCOMPARE(heldCount(), 0);
            QCOMPARE(int(w.match().playing), 0);
            return;
        }
        QCOMPARE(heldCount(), 1);
        QCOMPARE(flag(code), 1);
        QCOMPARE(int(w.match().playing), 1);

        if (button >= 0)
            pad.button(SDL_GameControllerButton(button), false);
        else
            pad.axis(SDL_GameControllerAxis(axis), 0);
        pads->poll();
        QCOMPARE(heldCount(), 0);
    }

    // D-pad and stick on the same direction make one key: it is held until
    // both let go.
    void dpadAndStickTogether()
    {
        start();
        VirtualPad pad;
        pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
        pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
        pads->poll();
        QCOMPARE(flag(kLeft), 1);
        pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
        pads->poll();
        QCOMPARE(flag(kLeft), 1);
        pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        pads->poll();
        QCOMPARE(flag(kLeft), 0);
    }

    void twoPadsForTwoPlayers_data()
    {
        QTest::addColumn<int>("player1Pad"); // 0 the first pad, 1 the second, -1 none
        QTest::addColumn<int>("player2Pad");

        QTest::newRow("default") << 1 << 0;
        QTest::newRow("swapped") << 0 << 1;
        QTest::newRow("second pad unused") << -1 << 0;
    }

    // The first pad pushes right, the second down: each lands on its player.
    void twoPadsForTwoPlayers()
    {
        QFETCH(int, player1Pad);
        QFETCH(int, player2Pad);
        start({player1Pad, player2Pad});
        VirtualPad first, second;
        pads->poll();
        QCOMPARE(pads->padsPlugged(), 2);

        first.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
        second.axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
        pads->poll();
        const int pushOf[2][2] = {{kD, kS}, {kRight, kDown}}; // [body][pad]
        const int padOf[2] = {player1Pad, player2Pad};
        int expected = 0;
        for (int body = 0; body < 2; ++body)
            if (padOf[body] >= 0) {
                QCOMPARE(flag(pushOf[body][padOf[body]]), 1);
                ++expected;
            }
        QCOMPARE(heldCount(), expected);
    }

    // A pad plugged in during a match plays; pulled out, it lets go of what
    // it held; the other pad then becomes the first.
    void plugAndUnplugDuringAMatch()
    {
        MainWindow &w = start();
        w.view().setTimerInterval(10);
        QTRY_VERIFY(w.tickClock().gameTime() > 0);
        auto early = std::make_unique<VirtualPad>();
        pads->poll();
        VirtualPad late;
        pads->poll();
        QCOMPARE(pads->padsPlugged(), 2);
        early->button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
        late.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
        pads->poll();
        QCOMPARE(flag(kUp), 1);
        QCOMPARE(flag(kA), 1);

        early->unplug();
        pads->poll();
        QCOMPARE(pads->padsPlugged(), 1);
        QCOMPARE(flag(kUp), 0);
        QCOMPARE(flag(kA), 1); // the late pad keeps its place and its key

        VirtualPad third;
        pads->poll();
        QCOMPARE(pads->padsPlugged(), 2);
        third.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
        pads->poll();
        QCOMPARE(flag(kDown), 1); // the freed first place
    }

    void aWaitingPadTakesAFreedPlace_data()
    {
        QTest::addColumn<int>("pulled"); // 0 the first pad, 1 the second
        QTest::addColumn<int>("up");     // the key the waiting pad's up presses then

        QTest::newRow("the first pad's: player 2") << 0 << kUp;
        QTest::newRow("the second pad's: player 1") << 1 << kW;
    }

    // A third pad finds no place while two play and presses nothing; when
    // one of the two is pulled out, it takes that one's place and player.
    void aWaitingPadTakesAFreedPlace()
    {
        QFETCH(int, pulled);
        QFETCH(int, up);
        start();
        std::array<std::unique_ptr<VirtualPad>, 2> playing{std::make_unique<VirtualPad>(),
                                                           std::make_unique<VirtualPad>()};
        pads->poll();
        VirtualPad waiting;
        QVERIFY(waiting.plugged());
        pads->poll();
        QCOMPARE(pads->padsPlugged(), 2);
        waiting.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
        pads->poll();
        QCOMPARE(heldCount(), 0);

        playing[std::size_t(pulled)]->unplug();
        pads->poll();
        QCOMPARE(pads->padsPlugged(), 2);
        QCOMPARE(heldCount(), 1);
        QCOMPARE(flag(up), 1);
    }

    // While a pad is plugged in it is read several times a tick, so that a
    // press reaches the next tick; with none, only now and then.
    void pollingFollowsThePads()
    {
        start();
        QCOMPARE(pads->padsPlugged(), 0);
        const int idle = pads->pollInterval();
        {
            VirtualPad pad;
            pads->poll();
            QCOMPARE(pads->padsPlugged(), 1);
            const int busy = pads->pollInterval();
            QVERIFY2(busy > 0 && busy <= kTickMs / 2, qPrintable(QStringLiteral("every %1 ms").arg(busy)));
            QVERIFY2(idle > busy, qPrintable(QStringLiteral("every %1 ms without a pad").arg(idle)));
        }
        pads->poll();
        QCOMPARE(pads->padsPlugged(), 0);
        QCOMPARE(pads->pollInterval(), idle);
    }

    // A pad with a device file is not read while it lies still: its file
    // wakes the reader, which reads every few milliseconds until the pad has
    // been still for that long, then sleeps again.
    void stillPadsSleepOnTheirFiles()
    {
        StandInDeviceFile device;
        QVERIFY(device.ready());
        start();
        VirtualPad pad;
        pads->poll();
        QCOMPARE(pads->padsPlugged(), 1);
        const int asleep = pads->pollInterval();
        QVERIFY2(asleep > kTickMs, qPrintable(QStringLiteral("every %1 ms at rest").arg(asleep)));

        // The file is readable at once: one turn of the event loop reads the
        // pad, long before the slow timer would.
        pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
        QVERIFY(device.stir());
        QCoreApplication::processEvents();
        QCOMPARE(flag(kLeft), 1);
        QCOMPARE(pads->pollInterval(), Gamepads::kPollMs);
        // Still for a while: asleep again, the direction still held.
        QTRY_COMPARE(pads->pollInterval(), asleep);
        QCOMPARE(flag(kLeft), 1);

        // A direction let go while the pad sleeps is let go in the match
        // the moment its file stirs.
        pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
        QVERIFY(device.stir());
        QCoreApplication::processEvents();
        QCOMPARE(flag(kLeft), 0);

        // Pulled out, the pad's file ends; SDL's own removal follows.
        device.pullOut();
        pad.unplug();
        QTRY_COMPARE(pads->padsPlugged(), 0);
        QCOMPARE(pads->pollInterval(), asleep);
    }

    // Outside the main window pads count for nothing, and what they held is
    // let go; back in it, a direction still held is pressed again.
    void focusLossLetsGo()
    {
        MainWindow &w = start();
        VirtualPad pad;
        pads->poll();
        pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
        pads->poll();
        QCOMPARE(flag(kRight), 1);

        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QTRY_VERIFY(!w.isActiveWindow());
        w.restart(); // playing back to 0
        pads->poll();
        QCOMPARE(flag(kRight), 0);
        pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
        pads->poll();
        QCOMPARE(heldCount(), 0);
        QCOMPARE(int(w.match().playing), 0);

        QApplication::setActiveWindow(&w);
        QTRY_VERIFY(w.isActiveWindow());
        pads->poll();
        QCOMPARE(flag(kRight), 1);
        QCOMPARE(flag(kUp), 1);
    }

    void openMenuTakesThePads()
    {
        MainWindow &w = start();
        VirtualPad pad;
        pads->poll();
        QMenu *game = w.menuBar()->actions().first()->menu();
        game->popup(w.mapToGlobal(QPoint(20, 20)));
        QTRY_VERIFY(game->isVisible());
        pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
        pads->poll();
        QCOMPARE(heldCount(), 0);
        game->close();
        QTRY_VERIFY(w.takesPlayerInput());
        pads->poll();
        QCOMPARE(flag(kDown), 1);
    }

    // Alt alone walks the menu bar where the style shows the walk: the menu
    // bar has the keyboard, and the pads wait as the keys do until Esc.
    void walkedMenuBarTakesThePads()
    {
        const QString style = QApplication::style()->name();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
        const auto restoreStyle = qScopeGuard([&] { QApplication::setStyle(QStyleFactory::create(style)); });
        MainWindow &w = start();
        VirtualPad pad;
        pads->poll();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(w.windowHandle(), Qt::Key_Alt);
        QCOMPARE(w.focusWidget(), w.menuBar());
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(w.isActiveWindow());
        pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
        pads->poll();
        QCOMPARE(heldCount(), 0);

        QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(w.takesPlayerInput());
        pads->poll();
        QCOMPARE(flag(kDown), 1);
    }

    // The timer sleeps while nothing moves; a pad wakes it as a key does,
    // on the pads' own timer.
    void padWakesAMatchAtRest()
    {
        MainWindow &w = start();
        VirtualPad pad;
        w.view().setTimerInterval(10);
        QTRY_VERIFY(w.tickClock().resting());
        const double x = w.match().x[1];
        pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
        QTRY_VERIFY(!w.tickClock().resting());
        QTRY_VERIFY(w.match().x[1] < x);
    }

    // Two pads play a whole match, on the window's and the pads' own timers:
    // both players push towards the other until one runs out of power.
    void twoPadsPlayAMatchToItsEnd()
    {
        MainWindow &w = start();
        VirtualPad player2, player1;
        w.view().setTimerInterval(10);
        QTRY_COMPARE(pads->padsPlugged(), 2);
        QCOMPARE(w.match().players, 2);
        player1.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
        player1.axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
        player2.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
        player2.axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
        QTRY_VERIFY_WITH_TIMEOUT(w.match().gameOver == 1, 180000); // seconds of play, more when loaded
        QVERIFY(w.banner()->isVisible());
        QVERIFY(w.match().power[0] <= 0 || w.match().power[1] <= 0);
        const long long ticksAtEnd = w.tickClock().ticksRun();
        QVERIFY(ticksAtEnd > 10);
        // Let go and start again: the pads play the next match too.
        player1.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
        player1.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
        player2.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
        player2.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
        QTRY_COMPARE(heldCount(), 0);
        w.restart();
        QCOMPARE(w.match().gameOver, 0.0);
        player2.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
        QTRY_COMPARE(int(w.match().playing), 1);
        QTRY_VERIFY(w.match().vy[1] < 0);
    }
};

QTEST_MAIN(TestGamepads)
#include "test_gamepads.moc"
