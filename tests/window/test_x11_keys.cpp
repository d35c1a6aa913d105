// A key held down on a real X server, with the server's own auto-repeat:
// the game started as the player starts it must never see the key let go
// until it is, and every tick meanwhile finds it held. tests/support/with_xvfb.sh
// gives it a server of its own; xdotool holds the key.
#include "ui/game/main_window.h"
#include "ui/input/keymap.h"
#include "ui/startup/application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace poyonpa;

namespace {

// The key events that X hands to the game's windows.
class KeyCount final : public QObject {
public:
    int presses = 0, releases = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->isWindowType() && event->type() == QEvent::KeyPress)
            ++presses;
        if (watched->isWindowType() && event->type() == QEvent::KeyRelease)
            ++releases;
        return false;
    }
};

bool xdotool(const QStringList &arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

} // namespace

class TestX11Keys : public QObject {
    Q_OBJECT

private slots:
    void heldKeyIsNeverLetGo()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (tests/support/with_xvfb.sh)");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("needs xdotool");
        const std::unique_ptr<MainWindow> game = startWindows();
        QTRY_VERIFY_WITH_TIMEOUT(game->isVisible() && game->isActiveWindow(), 30000); // after the splash

        const int right = virtualKeyFor(Qt::Key_Right, false);
        bool holding = false;
        long long ticksHeld = 0, ticksLetGo = 0;
        game->tickClock().setTickObserver([&](qint64, int ticks) {
            if (!holding)
                return;
            ticksHeld += ticks;
            if (game->match().keyHeld[std::size_t(right)] == 0)
                ticksLetGo += ticks;
        });
        KeyCount count;
        qApp->installEventFilter(&count);

        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("Right")}));
        QTRY_COMPARE(int(game->match().keyHeld[std::size_t(right)]), 1);
        holding = true;
        // Long past the server's repeat delay: it repeats the key many times.
        // A loaded machine may get fewer repeats and ticks into the time, so
        // the key is held on until both have been counted.
        QTest::qWait(2000);
        QTRY_VERIFY_WITH_TIMEOUT(count.presses > 5 && ticksHeld > 100, 30000);
        holding = false;
        const int pressesWhileHeld = count.presses, releasesWhileHeld = count.releases;
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("Right")}));
        QTRY_COMPARE(int(game->match().keyHeld[std::size_t(right)]), 0);
        qApp->removeEventFilter(&count);

        QVERIFY2(pressesWhileHeld > 5, qPrintable(QStringLiteral("%1 presses: no repeat").arg(pressesWhileHeld)));
        QCOMPARE(releasesWhileHeld, 0);
        QVERIFY2(ticksHeld > 100, qPrintable(QString::number(ticksHeld)));
        QCOMPARE(ticksLetGo, 0);
        QCOMPARE(count.releases, 1);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestX11Keys test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_x11_keys.moc"
