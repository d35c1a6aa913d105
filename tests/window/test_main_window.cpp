// The main window as a player meets it: layout, menus, keys, tick, splash.
#include "fixed_size_frame.h"
#include "main_window_fixture.h"
#include "session/view_mirror.h"
#include "ui/common/app_identity.h"
#include "ui/common/fonts.h"
#include "ui/dialogs/about_box.h"
#include "ui/dialogs/level_dialog.h"
#include "ui/dialogs/rules_window.h"
#include "ui/game/face_slot.h"
#include "ui/game/main_window.h"
#include "ui/game/picture_box.h"
#include "ui/game/splash.h"
#include "ui/input/keymap.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using namespace poyonpa;

class TestMainWindow : public QObject, private testing::MainWindowFixture {
    Q_OBJECT

private:
    static QImage sameColour(const QColor &colour)
    {
        QImage square(32, 32, QImage::Format_RGB32);
        square.fill(colour);
        return square;
    }

    static void sendKey(QWidget *to, QEvent::Type type, Qt::Key key, bool autoRepeat = false)
    {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(to, &event);
    }

private slots:
    void initTestCase() { configureApplication(); }
    void cleanup() { window.reset(); }

    void clientAreaIsFixed()
    {
        MainWindow &w = loaded();
        QCOMPARE(w.client()->size(), QSize(721, 490));
        QCOMPARE(w.windowTitle(), QStringLiteral("ぽよんぱ’９９"));
        POYONPA_VERIFY_FIXED_SIZE_FRAME(w);
        // The client area starts right under the menu bar.
        QCOMPARE(w.client()->y(), w.menuBar()->height());
    }

    // Regression: the size was fixed only once the native window existed,
    // and a platform that cannot change it afterwards (offscreen) warned at
    // every start of the game.
    void firstShowWarnsNothing()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        MainWindow &w = loaded();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

    void controlGeometry_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("Picture1") << "Picture1" << QRect(8, 56, 705, 433);
        QTest::newRow("Picture2(0)") << "Picture2(0)" << QRect(80, 8, 233, 33);
        QTest::newRow("Picture2(1)") << "Picture2(1)" << QRect(448, 8, 233, 33);
        QTest::newRow("banner in the arena") << "banner" << QRect(216, 104, 433, 129);
        QTest::newRow("Image1(2)") << "Image1(2)" << QRect(32, 8, 32, 32);
        QTest::newRow("Image1(3)") << "Image1(3)" << QRect(400, 8, 32, 32);
        QTest::newRow("Image1(4)") << "Image1(4)" << QRect(32, 56, 32, 32);
        QTest::newRow("Image1(5)") << "Image1(5)" << QRect(80, 56, 32, 32);
        QTest::newRow("Image1(6)") << "Image1(6)" << QRect(360, 8, 32, 32);
        QTest::newRow("Image1(7)") << "Image1(7)" << QRect(328, 8, 32, 32);
        QTest::newRow("Image1(8)") << "Image1(8)" << QRect(312, 16, 32, 32);
        QTest::newRow("Image1(9)") << "Image1(9)" << QRect(304, 24, 32, 32);
        // The reset places the bodies, counted from inside the arena's border.
        QTest::newRow("Image1(0) body 0") << "Image1(0)" << QRect(0, 0, 32, 32);
        QTest::newRow("Image1(1) body 1") << "Image1(1)" << QRect(665, 393, 32, 32);
    }

    void controlGeometry()
    {
        QFETCH(QString, control);
        QFETCH(QRect, geometry);
        MainWindow &w = loaded();
        QWidget *widget = nullptr;
        if (control == "Picture1")
            widget = w.arena();
        else if (control == "Picture2(0)")
            widget = w.powerBar(0);
        else if (control == "Picture2(1)")
            widget = w.powerBar(1);
        else if (control == "banner")
            widget = w.banner();
        else
            widget = w.slot(control.mid(7, 1).toInt());
        QCOMPARE(widget->geometry(), geometry);
    }

    // The runner's traces stand for this window only while both start from
    // the same layout: box sizes, slot places and which slots share a picture.
    void runnerStartsFromTheWindowsLayout()
    {
        MainWindow w; // as built, before the first reset moves the bodies
        const ViewMirror runner;
        for (Box b : {Box::Arena, Box::PowerBar0, Box::PowerBar1}) {
            QCOMPARE(w.view().boxWidth(b), runner.boxWidth(b));
            QCOMPARE(w.view().boxHeight(b), runner.boxHeight(b));
        }
        for (int s = 0; s < kSlotCount; ++s) {
            const SlotState &r = runner.faceSlots[std::size_t(s)];
            QCOMPARE(w.slot(s)->pos(), QPoint(int(r.left), int(r.top)));
            QCOMPARE(w.slot(s)->stretch(), r.stretch);
            for (int t = 0; t < kSlotCount; ++t) {
                const bool samePicture = runner.faceSlots[std::size_t(t)].picture == r.picture;
                QCOMPARE(w.slot(t)->picture().toImage() == w.slot(s)->picture().toImage(), samePicture);
            }
        }
    }

    void arenaChildrenCountFromInsideTheBorder()
    {
        MainWindow &w = loaded();
        QCOMPARE(w.arena()->canvas()->geometry(), QRect(2, 2, 701, 429));
        QCOMPARE(w.slot(0)->parentWidget(), w.arena()->canvas());
        QCOMPARE(w.banner()->parentWidget(), w.arena()->canvas());
        // Against the right wall a body shows 28 of its 32 columns.
        w.view().setSlotLeft(1, 705 - 32);
        const QRect visible = w.slot(1)->geometry().intersected(w.arena()->canvas()->rect());
        QCOMPARE(visible.width(), 28);
    }

    void visibleSlots()
    {
        MainWindow &w = loaded();
        for (int s = 0; s < kSlotCount; ++s)
            QCOMPARE(w.slot(s)->isVisible(), s <= 3);
        QVERIFY(!w.banner()->isVisible());
    }

    // Built without a picture, a slot still shows a plain square, and the
    // missing picture is reported once, not once for each slot it starts in.
    void missingPictureIsAPlainSquareSaidOnce()
    {
        Q_CLEANUP_RESOURCE(poyonpa_assets);
        const auto restore = qScopeGuard([] { Q_INIT_RESOURCE(poyonpa_assets); });
        QVERIFY(!QFile::exists(QStringLiteral(":/faces/red.xpm")));
        for (const char *name : {"red", "blue", "redhurt", "bluehurt", "pc0", "pc1", "pc2"})
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("poyonpa: the picture :/faces/%1.xpm is missing; "
                                                           "a plain square stands in")
                                                .arg(QLatin1String(name))));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("is missing")));

        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (int s = 0; s < kSlotCount; ++s) {
            const QImage picture = w.slot(s)->picture().toImage();
            QCOMPARE(picture.size(), QSize(32, 32));
            QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), sameColour(picture.pixelColor(0, 0)));
        }
        // What the icon beside player 1's bar really paints.
        const QImage shown = w.slot(2)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, sameColour(w.slot(2)->picture().toImage().pixelColor(0, 0)));
    }

    void arenaIsDrawn()
    {
        MainWindow &w = loaded();
        const QImage &arena = w.arena()->drawing();
        QCOMPARE(arena.size(), QSize(701, 429));
        QCOMPARE(QColor(arena.pixel(10, 10)), QColor(180, 150, 150));
        // The centre line at W / 2 = 352.5 and the circle of radius 100
        // around the centre, half pixels rounded up.
        QCOMPARE(QColor(arena.pixel(353, 10)), QColor(200, 30, 0));
        QCOMPARE(QColor(arena.pixel(353, 428)), QColor(200, 30, 0));
        QCOMPARE(QColor(arena.pixel(352, 10)), QColor(180, 150, 150));
        QCOMPARE(QColor(arena.pixel(353 + 100, 217)), QColor(200, 30, 0));
        const QImage &bar = w.powerBar(0)->drawing();
        QCOMPARE(QColor(bar.pixel(0, 0)), QColor(0, 255, 0));
        QCOMPARE(QColor(bar.pixel(bar.width() - 1, bar.height() - 1)), QColor(0, 255, 0));
    }

    void powerBarShowsLoss()
    {
        MainWindow &w = loaded();
        w.match().power[1] = 500;
        w.match().tick();
        const QImage &bar = w.powerBar(1)->drawing();
        // 500 of 1000 on a 233-wide box: green up to 116.5, black after.
        QCOMPARE(QColor(bar.pixel(100, 10)), QColor(0, 255, 0));
        QCOMPARE(QColor(bar.pixel(130, 10)), QColor(0, 0, 0));
    }

    // The window leaves alone what would look the same; what it shows after
    // every tick must still be the whole truth. The screen's copy (what was
    // painted, tick after tick) is compared with the window drawn afresh,
    // and the bars and faces with the match.
    void paintedWindowFollowsEveryTick()
    {
        MainWindow &w = loaded();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Keys held in turns, so that both bodies cross the arena, bounce
        // off every wall and run into each other.
        const Qt::Key plans[][2] = {
            {Qt::Key_S, Qt::Key_Left}, {Qt::Key_D, Qt::Key_Up}, {Qt::Key_W, Qt::Key_Right}, {Qt::Key_A, Qt::Key_Down}};
        const auto drawnAfresh = [&w] { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); };
        const auto onScreen = [&w] {
            return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        };
        int idleTicks = 0, ended = 0;
        for (int t = 0; t < 480; ++t) {
            if (t % 60 == 0) {
                const auto &plan = plans[(t / 60) % 4];
                const auto &last = plans[(t / 60 + 3) % 4];
                for (Qt::Key key : last)
                    sendKey(w.client(), QEvent::KeyRelease, key);
                if (t % 240 < 180) // a quarter of the time nothing is held
                    for (Qt::Key key : plan)
                        sendKey(w.client(), QEvent::KeyPress, key);
            }
            if (w.match().gameOver == 1) {
                ++ended;
                w.restart();
            }
            w.match().tick();
            QApplication::sendPostedEvents();

            const QImage screen = onScreen();
            QVERIFY2(screen == drawnAfresh(), qPrintable(QStringLiteral("tick %1").arg(t)));
            if (w.match().gameOver == 1)
                continue;
            // A hit comes after the display: the screen shows the bodies where
            // they were and their power from before, until the next tick. A
            // hit shows both hurt faces, a wall only its body's.
            bool hurt[2];
            for (int body = 0; body < 2; ++body)
                hurt[body] = w.slot(body)->picture().cacheKey() == w.slot(body + 4)->picture().cacheKey();
            for (int body = 0; body < 2; ++body) {
                const auto b = static_cast<std::size_t>(body);
                if (!hurt[body])
                    QCOMPARE(w.slot(body)->pos(),
                             QPoint(int(std::lround(float(w.match().x[b]))), int(std::lround(float(w.match().y[b])))));
                if (hurt[0] && hurt[1])
                    continue;
                const QImage &bar = w.powerBar(body)->drawing();
                const auto len = static_cast<float>(w.match().power[b] * 233 / 1000);
                const int green = std::clamp(int(std::lround(len)), 0, bar.width());
                for (int x = 0; x < bar.width(); ++x)
                    QCOMPARE(QColor(bar.pixel(x, bar.height() / 2)), x < green ? QColor(0, 255, 0) : QColor(0, 0, 0));
            }
            if (w.match().vx[0] == 0 && w.match().vy[0] == 0 && w.match().vx[1] == 0 && w.match().vy[1] == 0)
                ++idleTicks;
        }
        // The run covered what it means to: matches that ended, and moves.
        QVERIFY(ended >= 1);
        QVERIFY(idleTicks < 480);
    }

    void menuCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("restart") << "restart" << QStringLiteral("再スタート(&S)");
        QTest::newRow("quit") << "quit" << QStringLiteral("終了(&X)");
        QTest::newRow("onePlayer") << "onePlayer" << QStringLiteral("１人用（対コンピュータ）(&C)");
        QTest::newRow("twoPlayers") << "twoPlayers" << QStringLiteral("２人用(&M)");
        QTest::newRow("level") << "level" << QStringLiteral("コンピュータレベル設定");
        QTest::newRow("about") << "about" << QStringLiteral("バージョン情報(&V)");
        QTest::newRow("rules") << "rules" << QStringLiteral("ルール(&R)");
    }

    void menuCaptions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        MainWindow &w = loaded();
        QAction *action = w.action(name.toLatin1().constData());
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QVERIFY(action->shortcut().isEmpty());
        QVERIFY(!action->isCheckable());
    }

    void menuTitles()
    {
        MainWindow &w = loaded();
        const QList<QAction *> menus = w.menuBar()->actions();
        QCOMPARE(menus.size(), 3);
        QCOMPARE(menus[0]->text(), QStringLiteral("ゲーム(&F)"));
        QCOMPARE(menus[1]->text(), QStringLiteral("プレーヤー(&P)"));
        QCOMPARE(menus[2]->text(), QStringLiteral("ヘルプ(&H)"));
    }

    void restartResetsTheMatch()
    {
        MainWindow &w = loaded();
        Match &m = w.match();
        m.x[0] = 300;
        m.vx[0] = 4;
        m.power[0] = 10;
        w.action("restart")->trigger();
        QCOMPARE(m.x[0], 0.0);
        QCOMPARE(m.vx[0], 0.0);
        QCOMPARE(m.power[0], 1000.0);
        QCOMPARE(w.slot(0)->pos(), QPoint(0, 0));
    }

    void playerMenuSwitchesModes()
    {
        MainWindow &w = loaded();
        w.action("onePlayer")->trigger();
        QCOMPARE(int(w.match().players), 1);
        w.action("twoPlayers")->trigger();
        QCOMPARE(int(w.match().players), 2);
    }

    void levelMenuIsBlockedOncePlaying()
    {
        MainWindow &w = loaded();
        sendKey(w.client(), QEvent::KeyPress, Qt::Key_Shift);
        w.action("level")->trigger();
        QVERIFY(!w.levelDialog());
        w.action("restart")->trigger();
        w.action("level")->trigger();
        QVERIFY(w.levelDialog());
        QVERIFY(w.levelDialog()->isVisible());
    }

    void sideWindowsOpenOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("rules") << "rules";
        QTest::newRow("about") << "about";
    }

    void sideWindowsOpenOnce()
    {
        QFETCH(QString, name);
        MainWindow &w = loaded();
        auto opened = [&]() -> QWidget * {
            return name == "rules" ? static_cast<QWidget *>(w.rulesWindow()) : static_cast<QWidget *>(w.aboutBox());
        };
        w.action(name.toLatin1().constData())->trigger();
        QWidget *first = opened();
        QVERIFY(first && first->isVisible());
        w.action(name.toLatin1().constData())->trigger();
        QCOMPARE(opened(), first);
        QCOMPARE(QApplication::topLevelWidgets().count(first), 1);
    }

    void keysReachTheTable_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("code");
        QTest::newRow("left") << int(Qt::Key_Left) << 37;
        QTest::newRow("up") << int(Qt::Key_Up) << 38;
        QTest::newRow("right") << int(Qt::Key_Right) << 39;
        QTest::newRow("down") << int(Qt::Key_Down) << 40;
        QTest::newRow("W") << int(Qt::Key_W) << 87;
        QTest::newRow("A") << int(Qt::Key_A) << 65;
        QTest::newRow("S") << int(Qt::Key_S) << 83;
        QTest::newRow("D") << int(Qt::Key_D) << 68;
        QTest::newRow("Z") << int(Qt::Key_Z) << 90;
        QTest::newRow("5") << int(Qt::Key_5) << 53;
        QTest::newRow("shift") << int(Qt::Key_Shift) << 16;
        QTest::newRow("ctrl") << int(Qt::Key_Control) << 17;
        QTest::newRow("enter") << int(Qt::Key_Return) << 13;
        QTest::newRow("space") << int(Qt::Key_Space) << 32;
        QTest::newRow("esc") << int(Qt::Key_Escape) << 27;
        QTest::newRow("tab") << int(Qt::Key_Tab) << 9;
    }

    void keysReachTheTable()
    {
        QFETCH(int, key);
        QFETCH(int, code);
        MainWindow &w = loaded();
        QCOMPARE(int(w.match().playing), 0);
        QTest::keyPress(w.client(), Qt::Key(key));
        QCOMPARE(int(w.match().keyHeld[std::size_t(code)]), 1);
        QCOMPARE(int(w.match().playing), 1);
        QTest::keyRelease(w.client(), Qt::Key(key));
        QCOMPARE(int(w.match().keyHeld[std::size_t(code)]), 0);
    }

    // Every key press counts as play, even a key with no code of its own.
    void unmappedKeyStillSetsPlaying()
    {
        MainWindow &w = loaded();
        const auto before = w.match().keyHeld;
        QCOMPARE(virtualKeyFor(Qt::Key_LaunchMail, false), -1);
        sendKey(w.client(), QEvent::KeyPress, Qt::Key_LaunchMail);
        QCOMPARE(int(w.match().playing), 1);
        QVERIFY(w.match().keyHeld == before);
    }

    // Auto-repeat comes as release/press pairs; the key must stay held.
    void autoRepeatNeverReleasesAHeldKey()
    {
        MainWindow &w = loaded();
        w.match().x[1] = 300; // room to speed up without meeting a wall
        sendKey(w.client(), QEvent::KeyPress, Qt::Key_Right);
        for (int n = 0; n < 3; ++n) {
            sendKey(w.client(), QEvent::KeyRelease, Qt::Key_Right, true);
            w.match().tick();
            QCOMPARE(int(w.match().keyHeld[vk::Right]), 1);
            sendKey(w.client(), QEvent::KeyPress, Qt::Key_Right, true);
        }
        // Three ticks, each with the key held.
        QCOMPARE(w.match().vx[1], 1.7 + 1.7 + 1.7);
        sendKey(w.client(), QEvent::KeyRelease, Qt::Key_Right);
        QCOMPARE(int(w.match().keyHeld[vk::Right]), 0);
    }

    // X's repeat pair can reach us split, with a tick due between the two
    // halves and Qt unaware that they are a pair: the tick waits for the
    // press, and the press runs it with the key held. A release that nothing
    // follows is real: the wait is over within milliseconds, and the ticks
    // held back then run with the key let go.
    void tickBetweenReleaseAndPressFindsTheKeyHeld()
    {
        MainWindow &w = loaded();
        TickClock &clock = w.tickClock();
        w.match().x[1] = 300; // room to speed up without meeting a wall
        w.view().setTimerInterval(10);
        auto send = [&](QEvent::Type type, quint64 timestamp) {
            QKeyEvent event(type, Qt::Key_Right, Qt::NoModifier, QString());
            event.setTimestamp(timestamp);
            QApplication::sendEvent(w.client(), &event);
        };
        // Every tick that runs adds the key's thrust, as a held key's does.
        auto thrustOfEveryTick = [&] {
            double v = 0;
            for (long long t = 0; t < clock.ticksRun(); ++t)
                v += 1.7;
            return v;
        };
        // A tick is due at the latest a period after the clock last ran.
        // No events are processed meanwhile: only the test and the keyboard
        // run the ticks.
        const qint64 period = 10'000'000;
        auto sleepPastATick = [&](qint64 from) {
            while (clock.now() < from + period + period / 10)
                QTest::qSleep(1);
        };
        send(QEvent::KeyPress, 5000);
        for (int n = 1; n <= 3; ++n) {
            const qint64 since = clock.now();
            const quint64 repeat = 5000 + quint64(n) * 33;
            send(QEvent::KeyRelease, repeat);
            QVERIFY(w.keyboard().awaitingPairedPress());
            sleepPastATick(since);
            QCOMPARE(clock.runDueTicks(clock.now()), 0); // due, but waits for the press
            const long long ran = clock.ticksRun();
            send(QEvent::KeyPress, repeat);
            QVERIFY(!w.keyboard().awaitingPairedPress());
            QVERIFY(clock.ticksRun() > ran); // the press ran them
            QCOMPARE(w.match().vx[1], thrustOfEveryTick());
        }

        // The real release: no press follows, and the ticks go on without it.
        const double held = w.match().vx[1];
        const long long ran = clock.ticksRun();
        send(QEvent::KeyRelease, 6000);
        QCOMPARE(int(w.match().keyHeld[vk::Right]), 0);
        QVERIFY(w.keyboard().awaitingPairedPress());
        QTRY_VERIFY(!w.keyboard().awaitingPairedPress());
        QTRY_VERIFY(clock.ticksRun() > ran);
        QCOMPARE(w.match().vx[1], held);
    }

    void keysFromAnyChildReachTheMatch()
    {
        MainWindow &w = loaded();
        sendKey(w.slot(2), QEvent::KeyPress, Qt::Key_Up);
        QCOMPARE(int(w.match().keyHeld[vk::Up]), 1);
        sendKey(w.arena(), QEvent::KeyRelease, Qt::Key_Up);
        QCOMPARE(int(w.match().keyHeld[vk::Up]), 0);
    }

    // A key let go while another window has the keyboard would stay held.
    void heldKeysReleasedWhenFocusIsLost()
    {
        MainWindow &w = loaded();
        QApplication::setActiveWindow(&w);
        QTRY_VERIFY(w.isActiveWindow());
        sendKey(w.client(), QEvent::KeyPress, Qt::Key_Down);
        sendKey(w.client(), QEvent::KeyPress, Qt::Key_A);
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QTRY_VERIFY(!w.isActiveWindow());
        QCOMPARE(int(w.match().keyHeld[vk::Down]), 0);
        QCOMPARE(int(w.match().keyHeld[vk::A]), 0);
        // Back again, the next key event picks the key up.
        QApplication::setActiveWindow(&w);
        QTRY_VERIFY(w.isActiveWindow());
        sendKey(w.client(), QEvent::KeyPress, Qt::Key_Down, true);
        QCOMPARE(int(w.match().keyHeld[vk::Down]), 1);
    }

    void openingAMenuReleasesHeldKeys()
    {
        MainWindow &w = loaded();
        sendKey(w.client(), QEvent::KeyPress, Qt::Key_Left);
        QMenu *game = w.menuBar()->actions().first()->menu();
        emit game->aboutToShow();
        QCOMPARE(int(w.match().keyHeld[vk::Left]), 0);
    }

    void nothingTakesFocusFromTheClient()
    {
        MainWindow &w = loaded();
        const auto children = w.client()->findChildren<QWidget *>();
        for (QWidget *child : children)
            QCOMPARE(child->focusPolicy(), Qt::NoFocus);
        QVERIFY(!w.client()->testAttribute(Qt::WA_InputMethodEnabled));
    }

    void matchEndShowsWinnerAndRestartHidesIt()
    {
        MainWindow &w = loaded();
        w.match().power[0] = 0;
        w.match().tick();
        QVERIFY(w.banner()->isVisible());
        QCOMPARE(w.slot(1)->geometry(), QRect(100, 100, 100, 100));
        QVERIFY(w.slot(1)->stretch());
        // The enlarged face is the blue face, scaled without smoothing:
        // every pixel repeated, none blended, the floor showing around it.
        const QRect place = w.slot(1)->geometry();
        const QImage shown = w.arena()->canvas()->grab().toImage().copy(place).convertToFormat(QImage::Format_RGB32);
        QImage expected = w.arena()->drawing().copy(place);
        QPainter(&expected).drawImage(
            0, 0, w.slot(3)->picture().toImage().scaled(place.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
        QCOMPARE(shown, expected.convertToFormat(QImage::Format_RGB32));
        w.match().tick();
        QCOMPARE(w.slot(0)->picture().cacheKey(), w.slot(4)->picture().cacheKey());

        w.action("restart")->trigger();
        QVERIFY(!w.banner()->isVisible());
        QCOMPARE(w.slot(1)->geometry(), QRect(665, 393, 32, 32));
        QVERIFY(!w.slot(1)->stretch());
    }

    void bannerFont()
    {
        MainWindow &w = loaded();
        QCOMPARE(w.banner()->text(), QStringLiteral("の勝ち！"));
        QCOMPARE(w.banner()->font().pixelSize(), 96);
        QCOMPARE(w.banner()->palette().color(QPalette::WindowText), QColor(Qt::white));
        // The gothic that the setup installs stands in, unless the real one is there.
        const QString expected = QFontDatabase::families().contains(fonts::msPGothicName())
                                     ? fonts::msPGothicName()
                                     : QStringLiteral("IPAPGothic");
        QCOMPARE(QFontInfo(w.banner()->font()).family(), expected);
    }

    void doubleClickOnPlayerOneIconTogglesSecretFaces()
    {
        MainWindow &w = loaded();
        QTest::mouseDClick(w.slot(2), Qt::LeftButton);
        QCOMPARE(w.match().secretFaces, 1.0);
        QTest::mouseDClick(w.slot(3), Qt::LeftButton);
        QCOMPARE(w.match().secretFaces, 1.0);
    }

    // The window's inputs wake a match at rest (the clock's own rules are
    // tested with the clock).
    void inputsWakeAMatchAtRest()
    {
        window = std::make_unique<MainWindow>();
        window->startUp();
        TickClock &clock = window->tickClock();
        QCOMPARE(clock.runDueTicks(10'000'000), 1); // the reset's old places differ: a change
        QCOMPARE(clock.runDueTicks(20'000'000), 1); // nothing changed
        QVERIFY(clock.resting());

        sendKey(window->client(), QEvent::KeyPress, Qt::Key_Left);
        QVERIFY(!clock.resting());
        const double x = window->match().x[1];
        QTRY_VERIFY(window->match().x[1] < x); // the timer runs the ticks again
        sendKey(window->client(), QEvent::KeyRelease, Qt::Key_Left);

        // An ended match rests too, and Restart from the menu wakes it.
        window->match().power[1] = -1;
        QTRY_VERIFY(clock.resting());
        QCOMPARE(window->match().gameOver, 1.0);
        window->action("restart")->trigger();
        QVERIFY(!clock.resting());
        QTRY_VERIFY(clock.resting()); // the new match at rest again
        QCOMPARE(window->match().gameOver, 0.0);
    }

    // The Pause key is a key of the match like any other, and pauses or
    // resumes the ticks besides; the caption says so, after any note it has
    // (a replay's). A held Pause repeats its press, as Qt marks it or as X
    // sends it (presses alone): only the first one counts.
    // Each feature's note follows the title in one order, however the notes
    // come and go. A step is "Note=form" or "-Note" to clear it.
    void captionNotes_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("caption");

        QTest::newRow("title alone") << QStringList{} << QStringLiteral("T");
        QTest::newRow("pause after the replay, set first")
            << QStringList{"Paused=%1 (paused)", "Replay=%1 (replay)"} << QStringLiteral("T (replay) (paused)");
        QTest::newRow("a note cleared, the others stay")
            << QStringList{"Replay=%1 (replay)", "Paused=%1 (paused)", "-Replay"} << QStringLiteral("T (paused)");
        QTest::newRow("a note replaced where it stands")
            << QStringList{"Recording=%1 (recording)", "Paused=%1 (paused)", "Recording=%1 (recording stopped)"}
            << QStringLiteral("T (recording stopped) (paused)");
        QTest::newRow("the pause cleared twice")
            << QStringList{"Network=%1 (joining)", "Paused=%1 (paused)", "-Paused", "-Paused"}
            << QStringLiteral("T (joining)");
        QTest::newRow("a %1 of the note's own text stays")
            << QStringList{"Replay=%1 (replay stopped: line %1)"} << QStringLiteral("T (replay stopped: line %1)");
        QTest::newRow("brackets of a translation")
            << QStringList{"Replay=%1（再生）", "Paused=%1 (一時停止中)"} << QStringLiteral("T（再生） (一時停止中)");
    }

    void captionNotes()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, caption);
        const std::map<QString, Caption::Note> notes{{"Replay", Caption::Note::Replay},
                                                     {"Recording", Caption::Note::Recording},
                                                     {"Network", Caption::Note::Network},
                                                     {"Paused", Caption::Note::Paused}};
        QWidget window;
        Caption c(window);
        c.setTitle(QStringLiteral("T"));
        for (const QString &step : steps) {
            if (step.startsWith(QLatin1Char('-'))) {
                c.clearNote(notes.at(step.mid(1)));
                continue;
            }
            const qsizetype eq = step.indexOf(QLatin1Char('='));
            c.setNote(notes.at(step.left(eq)), step.mid(eq + 1));
        }
        QCOMPARE(c.text(), caption);
        QCOMPARE(window.windowTitle(), caption);
        QCOMPARE(c.title(), QStringLiteral("T"));
    }

    void pauseKey_data()
    {
        QTest::addColumn<QString>("note");
        QTest::newRow("plain caption") << QString();
        QTest::newRow("a replay's caption") << QStringLiteral(" (replay)");
    }

    void pauseKey()
    {
        QFETCH(QString, note);
        MainWindow &w = loaded();
        TickClock &clock = w.tickClock();
        const QString caption = QStringLiteral("ぽよんぱ’９９") + note;
        if (!note.isEmpty())
            w.caption().setNote(Caption::Note::Replay, QStringLiteral("%1") + note);
        QCOMPARE(w.windowTitle(), caption);
        w.view().setTimerInterval(10);

        sendKey(w.client(), QEvent::KeyPress, Qt::Key_Pause);
        QCOMPARE(int(w.match().keyHeld[19]), 1);
        QCOMPARE(int(w.match().playing), 1);
        QVERIFY(clock.paused());
        QCOMPARE(w.windowTitle(), caption + QStringLiteral(" (paused)"));
        sendKey(w.client(), QEvent::KeyPress, Qt::Key_Pause, true);
        sendKey(w.client(), QEvent::KeyPress, Qt::Key_Pause);
        QVERIFY(clock.paused());
        sendKey(w.client(), QEvent::KeyRelease, Qt::Key_Pause);
        QCOMPARE(int(w.match().keyHeld[19]), 0);

        // Other keys still reach the match, but no tick runs them.
        const long long ran = clock.ticksRun();
        sendKey(w.client(), QEvent::KeyPress, Qt::Key_Left);
        QCOMPARE(int(w.match().keyHeld[vk::Left]), 1);
        QCOMPARE(clock.runDueTicks(clock.now() + 100'000'000), 0);
        QVERIFY(!clock.running()); // nor does the timer come to run them
        QCOMPARE(clock.ticksRun(), ran);

        sendKey(w.client(), QEvent::KeyPress, Qt::Key_Pause);
        QVERIFY(!clock.paused());
        QCOMPARE(w.windowTitle(), caption);
        QCOMPARE(int(w.match().keyHeld[19]), 1);
        QTRY_VERIFY(clock.ticksRun() > ran);
    }

    // A key chosen to pause does what Pause did, and Pause is then a key
    // like any other.
    void ownPauseKey()
    {
        MainWindow &w = loaded();
        TickClock &clock = w.tickClock();
        w.keyboard().setPauseKey(80);
        w.view().setTimerInterval(10);
        sendKey(w.client(), QEvent::KeyPress, Qt::Key_Pause);
        sendKey(w.client(), QEvent::KeyRelease, Qt::Key_Pause);
        QVERIFY(!clock.paused());
        sendKey(w.client(), QEvent::KeyPress, Qt::Key_P);
        QVERIFY(clock.paused());
        QCOMPARE(int(w.match().keyHeld[80]), 1);
        sendKey(w.client(), QEvent::KeyRelease, Qt::Key_P);
        sendKey(w.client(), QEvent::KeyPress, Qt::Key_P);
        QVERIFY(!clock.paused());
    }

    // X can split a repeat's release and press (see above): the press that
    // pairs with Pause's release is a repeat, not a second press.
    void splitRepeatOfPauseIsNoSecondPress()
    {
        MainWindow &w = loaded();
        auto send = [&](QEvent::Type type, quint64 timestamp) {
            QKeyEvent event(type, Qt::Key_Pause, Qt::NoModifier, QString());
            event.setTimestamp(timestamp);
            QApplication::sendEvent(w.client(), &event);
        };
        send(QEvent::KeyPress, 5000);
        QVERIFY(w.tickClock().paused());
        send(QEvent::KeyRelease, 5033);
        QVERIFY(w.keyboard().awaitingPairedPress());
        send(QEvent::KeyPress, 5033);
        QVERIFY(w.tickClock().paused());
        // A real release, then a press: that one resumes.
        send(QEvent::KeyRelease, 6000);
        QTRY_VERIFY(!w.keyboard().awaitingPairedPress());
        send(QEvent::KeyPress, 7000);
        QVERIFY(!w.tickClock().paused());
    }

    // Losing the keyboard or opening a menu lets go of held keys as ever,
    // and leaves the pause as it is.
    void pauseOutlastsFocusLossAndMenus()
    {
        MainWindow &w = loaded();
        QApplication::setActiveWindow(&w);
        QTRY_VERIFY(w.isActiveWindow());
        sendKey(w.client(), QEvent::KeyPress, Qt::Key_Pause);
        sendKey(w.client(), QEvent::KeyPress, Qt::Key_Down);
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QTRY_VERIFY(!w.isActiveWindow());
        QCOMPARE(int(w.match().keyHeld[vk::Down]), 0);
        QVERIFY(w.tickClock().paused());
        QApplication::setActiveWindow(&w);
        QTRY_VERIFY(w.isActiveWindow());
        emit w.menuBar()->actions().first()->menu()->aboutToShow();
        QVERIFY(w.tickClock().paused());
        QCOMPARE(w.windowTitle(), QStringLiteral("ぽよんぱ’９９ (paused)"));
        // Pause let go unseen while away: its next press resumes.
        sendKey(w.client(), QEvent::KeyPress, Qt::Key_Pause);
        QVERIFY(!w.tickClock().paused());
    }

    void splashFirstThenMainWindowWhileTicking()
    {
        window = std::make_unique<MainWindow>();
        QElapsedTimer clock;
        clock.start();
        window->startUp();
        QPointer<Splash> splash = window->splash();
        QVERIFY(splash);
        QVERIFY(splash->isVisible());
        QCOMPARE(splash->size(), QSize(312, 213));
        QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!window->isVisible());
        // The first match ticks behind the splash.
        QTRY_VERIFY(window->tickClock().ticksRun() > 0);
        QVERIFY(!window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 30000); // the splash shows 1.6 s, longer when loaded
        QVERIFY(clock.elapsed() >= 1600);
        QTRY_VERIFY(splash.isNull());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
