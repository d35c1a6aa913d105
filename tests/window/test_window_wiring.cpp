// How the windows are wired together: where keys go, what reaches the
// screen, where windows open, how the program ends and starts.
#include "main_window_fixture.h"
#include "paint_probe.h"
#include "ui/common/app_identity.h"
#include "ui/dialogs/about_box.h"
#include "ui/dialogs/level_dialog.h"
#include "ui/dialogs/rules_window.h"
#include "ui/game/face_slot.h"
#include "ui/game/main_window.h"
#include "ui/game/picture_box.h"
#include "ui/game/splash.h"
#include "ui/input/keymap.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <algorithm>

using namespace poyonpa;

namespace {

// Eats the timer events of what it watches: a splash so held stays up
// until the test closes it.
class HoldTimers final : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Timer; }
};

// Counts the key events that reach a widget past the key preview.
class KeySpy final : public QObject {
public:
    int keys = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            ++keys;
        return false;
    }
};

bool anyKeyHeld(const Match &m)
{
    return std::any_of(m.keyHeld.begin(), m.keyHeld.end(), [](auto flag) { return flag != 0; });
}

// What the window really shows at `r` of `widget`: its part of the window's
// backing store, not a fresh painting.
QImage onScreen(QWidget *widget, const QRect &r)
{
    QWidget *window = widget->window();
    const QPoint at = widget->mapTo(window, r.topLeft());
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), r.width(), r.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QPoint centreOf(const QRect &r) { return QPoint(r.x() + r.width() / 2, r.y() + r.height() / 2); }

} // namespace

class TestWindowWiring : public QObject, private testing::MainWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() { configureApplication(); }
    void cleanup() { window.reset(); }

    // Keys typed in a side window work there and never reach the match.
    void sideWindowKeysStayThere_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<int>("key");
        QTest::newRow("level dialog, Down moves the option") << "level" << int(Qt::Key_Down);
        QTest::newRow("level dialog, Up moves the option") << "level" << int(Qt::Key_Up);
        QTest::newRow("rules window, an arrow") << "rules" << int(Qt::Key_Left);
        QTest::newRow("rules window, a letter") << "rules" << int(Qt::Key_W);
        QTest::newRow("About box, Esc closes it") << "about" << int(Qt::Key_Escape);
        QTest::newRow("About box, a letter") << "about" << int(Qt::Key_A);
    }

    void sideWindowKeysStayThere()
    {
        QFETCH(QString, side);
        QFETCH(int, key);
        MainWindow &w = loaded();
        w.action(side.toLatin1().constData())->trigger();
        QWidget *opened = side == "level"   ? static_cast<QWidget *>(w.levelDialog())
                          : side == "rules" ? static_cast<QWidget *>(w.rulesWindow())
                                            : static_cast<QWidget *>(w.aboutBox());
        QVERIFY(opened && opened->isVisible());
        QApplication::setActiveWindow(opened);
        QVERIFY(QTest::qWaitForWindowActive(opened));
        QPointer<QWidget> guard = opened;
        LevelDialog *level = w.levelDialog();
        if (level)
            level->option(1)->setFocus();
        KeySpy spy;
        (opened->focusWidget() ? opened->focusWidget() : opened)->installEventFilter(&spy);

        QTest::keyPress(opened->windowHandle(), Qt::Key(key));
        QCOMPARE(int(w.match().playing), 0);
        QVERIFY(!anyKeyHeld(w.match()));
        if (guard)
            QTest::keyRelease(opened->windowHandle(), Qt::Key(key));
        QVERIFY(!anyKeyHeld(w.match()));

        // ... and the window itself got it.
        if (side == "level")
            QCOMPARE(level->selectedLevel(), key == Qt::Key_Down ? 2 : 0);
        else if (key == Qt::Key_Escape)
            QTRY_VERIFY(!guard || !guard->isVisible());
        else
            QVERIFY(spy.keys > 0);
    }

    // The players' keys move no focus about the main window, even with a
    // control there that would take it, and nothing past the key preview
    // sees them.
    void mainWindowKeysMoveNoFocus_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
        QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier);
        QTest::newRow("Right") << int(Qt::Key_Right) << int(Qt::NoModifier);
        QTest::newRow("Up") << int(Qt::Key_Up) << int(Qt::NoModifier);
        QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier);
    }

    void mainWindowKeysMoveNoFocus()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        MainWindow &w = loaded();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *first = new QPushButton(QStringLiteral("1"), w.client());
        auto *second = new QPushButton(QStringLiteral("2"), w.client());
        second->move(100, 0);
        first->show();
        second->show();
        first->setFocus();
        QCOMPARE(QApplication::focusWidget(), first);
        KeySpy spy;
        for (QWidget *watched : {static_cast<QWidget *>(first), w.client(), static_cast<QWidget *>(&w)})
            watched->installEventFilter(&spy);

        QTest::keyPress(w.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(int(w.match().playing), 1);
        QTest::keyRelease(w.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(spy.keys, 0);
    }

    // What a tick draws reaches the screen, not only the backing picture.
    void tickReachesTheScreen()
    {
        MainWindow &w = loaded();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Match &m = w.match();
        m.x[1] = 300;
        m.y[1] = 200;
        m.vx[1] = 3;
        m.vy[1] = 3;
        m.power[1] = 500;
        m.tick();

        // Power bar: 500 of 1000, green to 116.5, black after.
        QWidget *bar = w.powerBar(1)->canvas();
        QTRY_COMPARE(onScreen(bar, QRect(130, 10, 1, 1)).pixelColor(0, 0), QColor(Qt::black));
        QCOMPARE(onScreen(bar, QRect(100, 10, 1, 1)).pixelColor(0, 0), QColor(0, 255, 0));
        QCOMPARE(onScreen(bar, bar->rect()), bar->grab().toImage().convertToFormat(QImage::Format_RGB32));

        // Arena: the body shows at its new place over the pink floor, and its
        // start corner is floor again.
        QWidget *arena = w.arena()->canvas();
        const QRect body = w.slot(1)->geometry();
        QCOMPARE(body.topLeft(), QPoint(303, 203));
        QTRY_COMPARE(onScreen(arena, QRect(680, 410, 1, 1)).pixelColor(0, 0), QColor(180, 150, 150));
        QCOMPARE(onScreen(arena, QRect(10, 200, 1, 1)).pixelColor(0, 0), QColor(180, 150, 150));
        const QImage face = w.slot(1)->picture().toImage();
        const QPoint middle(16, 16);
        QCOMPARE(onScreen(arena, QRect(body.topLeft() + middle, QSize(1, 1))).pixelColor(0, 0),
                 face.pixelColor(middle));
        QCOMPARE(onScreen(arena, arena->rect()), arena->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    // The banner as a match's end shows it: white writing over the floor.
    // Where the screen differs from the arena's own drawing it is the
    // banner's ink, and none of it is darker than what it covers.
    void bannerIsWhiteOnTheScreen()
    {
        MainWindow &w = loaded();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.match().power[0] = 0;
        w.match().tick();
        QVERIFY(w.banner()->isVisible());
        const QRect box = w.banner()->geometry();
        QWidget *arena = w.arena()->canvas();
        const QImage floor = w.arena()->drawing().copy(box).convertToFormat(QImage::Format_RGB32);
        QTRY_VERIFY(onScreen(arena, box) != floor);
        const QImage shown = onScreen(arena, box);
        int white = 0, darker = 0;
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x) {
                const QColor ink = shown.pixelColor(x, y), under = floor.pixelColor(x, y);
                if (ink == QColor(Qt::white))
                    ++white;
                if (ink.lightness() < under.lightness())
                    ++darker;
            }
        QVERIFY2(white >= 50, qPrintable(QStringLiteral("%1 white pixels").arg(white)));
        QCOMPARE(darker, 0);
    }

    // The main window and the level dialog show the system's button face.
    void backgroundIsTheButtonFace()
    {
        const testing::UnusualSystemColours colours;
        const QColor face = QApplication::palette().color(QPalette::Button);
        MainWindow &w = loaded();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(onScreen(w.client(), QRect(2, 50, 1, 1)).pixelColor(0, 0), face);
        QCOMPARE(onScreen(w.client(), QRect(w.client()->width() - 3, 20, 1, 1)).pixelColor(0, 0), face);
        LevelDialog level;
        level.show();
        QVERIFY(QTest::qWaitForWindowExposed(&level));
        QTRY_COMPARE(onScreen(&level, QRect(5, 160, 1, 1)).pixelColor(0, 0), face);
    }

    // The arena and the power bars sit in a sunken edge of two lines each
    // way: dark above and left, light below and right, in the system's
    // colours, as the screen shows it.
    void sunkenEdges_data()
    {
        QTest::addColumn<int>("box");
        QTest::newRow("arena") << -1;
        QTest::newRow("player 1's power bar") << 0;
        QTest::newRow("player 2's power bar") << 1;
    }

    void sunkenEdges()
    {
        QFETCH(int, box);
        const testing::UnusualSystemColours colours;
        QPalette p = QApplication::palette();
        p.setColor(QPalette::Dark, QColor(90, 0, 0));
        p.setColor(QPalette::Shadow, QColor(0, 60, 0));
        p.setColor(QPalette::Midlight, QColor(230, 230, 130));
        p.setColor(QPalette::Light, QColor(250, 210, 250));
        QApplication::setPalette(p);
        MainWindow &w = loaded();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget *edged = box < 0 ? static_cast<QWidget *>(w.arena()) : w.powerBar(box);
        const int width = edged->width(), height = edged->height();
        struct Line {
            const char *name;
            QRect pixels;
            QPalette::ColorRole role;
        };
        const Line lines[] = {
            {"outer top", QRect(0, 0, width - 1, 1), QPalette::Dark},
            {"outer left", QRect(0, 0, 1, height - 1), QPalette::Dark},
            {"inner top", QRect(1, 1, width - 3, 1), QPalette::Shadow},
            {"inner left", QRect(1, 1, 1, height - 3), QPalette::Shadow},
            {"outer bottom", QRect(0, height - 1, width, 1), QPalette::Light},
            {"outer right", QRect(width - 1, 0, 1, height), QPalette::Light},
            {"inner bottom", QRect(1, height - 2, width - 2, 1), QPalette::Midlight},
            {"inner right", QRect(width - 2, 1, 1, height - 2), QPalette::Midlight},
        };
        QTRY_COMPARE(onScreen(edged, QRect(0, height - 1, 1, 1)).pixelColor(0, 0), p.color(QPalette::Light));
        for (const Line &line : lines) {
            const QImage shown = onScreen(edged, line.pixels);
            const QColor expected = p.color(line.role);
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    QVERIFY2(shown.pixelColor(x, y) == expected,
                             qPrintable(QStringLiteral("%1 line, pixel %2: %3, expected %4")
                                            .arg(QLatin1String(line.name))
                                            .arg(x + y)
                                            .arg(shown.pixelColor(x, y).name(), expected.name())));
        }
    }

    // Centred means the whole window, frame and title bar included.
    void windowsOpenCentred()
    {
        window = std::make_unique<MainWindow>();
        window->startUp();
        QPointer<Splash> splash = window->splash();
        QVERIFY(splash);
        // The splash stays up for the check, however long it takes.
        HoldTimers hold;
        splash->installEventFilter(&hold);
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        const QPoint middle = centreOf(splash->screen()->availableGeometry());
        QTRY_VERIFY(splash && (centreOf(splash->frameGeometry()) - middle).manhattanLength() <= 1);
        QVERIFY(splash->isVisible());
        splash->close();
        window->view().setTimerInterval(0);
        window->showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(window->frameGeometry().size() != window->size()); // the frame counts
        QTRY_VERIFY2((centreOf(window->frameGeometry()) - middle).manhattanLength() <= 1,
                     qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                    .arg(window->frameGeometry().x())
                                    .arg(window->frameGeometry().y())
                                    .arg(window->frameGeometry().width())
                                    .arg(window->frameGeometry().height())));
    }

    // The close box and the Quit menu item end the program, and the side
    // windows go with the main window.
    void quittingEndsTheProgram_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("close box") << true;
        QTest::newRow("Game > Quit") << false;
    }

    void quittingEndsTheProgram()
    {
        QFETCH(bool, closeBox);
        MainWindow &w = loaded();
        for (const char *side : {"rules", "about", "level"})
            w.action(side)->trigger();
        QPointer<QWidget> sides[] = {w.rulesWindow(), w.aboutBox(), w.levelDialog()};
        for (const auto &side : sides)
            QVERIFY(side && side->isVisible());

        // The platform window's close is what a click on the close box runs.
        QTimer::singleShot(0, &w, [&] {
            if (closeBox)
                w.windowHandle()->close();
            else
                w.action("quit")->trigger();
        });
        QTimer::singleShot(5000, [] { QCoreApplication::exit(1); }); // the program went on
        QCOMPARE(QApplication::exec(), 0);

        window.reset();
        for (const auto &side : sides)
            QVERIFY(side.isNull());
    }

    // The game asks for X11 where an X server is there: the real program,
    // started in a Wayland session with an X display that does not answer,
    // must try X11.
    void startUpAppliesThePlatformChoice()
    {
#ifndef Q_OS_LINUX
        QSKIP("the platform choice is made on Linux only");
#else
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        env.remove(QStringLiteral("XDG_SESSION_DESKTOP"));
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("poyonpa-test-no-such-display"));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4711"));
        QProcess game;
        game.setProcessEnvironment(env);
        game.start(QStringLiteral(POYONPA_PATH), {});
        QVERIFY(game.waitForFinished(30000));
        const QString errors = QString::fromLocal8Bit(game.readAllStandardError());
        QVERIFY2(errors.contains(QStringLiteral("could not connect to display :4711")), qPrintable(errors));
        QVERIFY2(!errors.contains(QStringLiteral("\"wayland\"")), qPrintable(errors));
#endif
    }
};

QTEST_MAIN(TestWindowWiring)
#include "test_window_wiring.moc"
