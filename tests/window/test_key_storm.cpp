// Thousands of key events through the real main window and Qt's event
// system, in bursts between ticks: presses, auto-repeat pairs, releases
// while a side window or a menu has the keyboard, focus lost and regained.
// The match's key table must follow the keyboard all along and be empty
// once every key is let go.
#include "main_window_fixture.h"
#include "ui/common/app_identity.h"
#include "ui/game/main_window.h"
#include "ui/input/keymap.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <iterator>
#include <random>
#include <set>

using namespace poyonpa;

namespace {

constexpr std::uint32_t kSeed = 1999;
constexpr int kBursts = 600;

// The pushing keys and a few that push nothing. No Alt, no Escape: those
// belong to the menu bar's keyboard handling, which is not under test here.
const Qt::Key kKeys[] = {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down,  Qt::Key_W,       Qt::Key_A, Qt::Key_S,
                         Qt::Key_D,    Qt::Key_Z,  Qt::Key_Space, Qt::Key_Shift, Qt::Key_Control, Qt::Key_5};

int codeOf(Qt::Key key) { return virtualKeyFor(key, false); }

void send(QWidget *to, QEvent::Type type, Qt::Key key, bool autoRepeat = false)
{
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(to, &event);
}

} // namespace

class TestKeyStorm : public QObject, private testing::MainWindowFixture {
    Q_OBJECT

private:
    std::mt19937 rng_{kSeed};
    std::set<Qt::Key> held_; // what the storm holds down on the main window
    int events_ = 0, focusLosses_ = 0, lossesWithKeysHeld_ = 0, menusOpened_ = 0, ticks_ = 0;

    int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
    Qt::Key anyKey() { return kKeys[pick(int(std::size(kKeys)))]; }

    // The table agrees with what the storm holds, key by key.
    QString tableMismatch() const
    {
        for (Qt::Key key : kKeys) {
            const int flag = window->match().keyHeld[std::size_t(codeOf(key))];
            if (flag != int(held_.count(key)))
                return QStringLiteral("key %1 (code %2) has flag %3 after %4 events")
                    .arg(int(key))
                    .arg(codeOf(key))
                    .arg(flag)
                    .arg(events_);
        }
        return {};
    }

    void keyOnMainWindow()
    {
        const Qt::Key key = anyKey();
        const int kind = pick(3);
        if (kind == 0) {
            send(window->client(), QEvent::KeyPress, key);
            held_.insert(key);
        } else if (kind == 1 && !held_.empty()) {
            // X11 and Wayland repeat a held key as release/press pairs.
            auto it = held_.begin();
            std::advance(it, pick(int(held_.size())));
            send(window->client(), QEvent::KeyRelease, *it, true);
            send(window->client(), QEvent::KeyPress, *it, true);
        } else {
            send(window->client(), QEvent::KeyRelease, key);
            held_.erase(key);
        }
        ++events_;
    }

    // The keyboard goes elsewhere: whatever was held is let go at once.
    void expectAllLetGoAtFocusLoss(const std::set<Qt::Key> &heldAtLoss)
    {
        ++focusLosses_;
        lossesWithKeysHeld_ += !heldAtLoss.empty();
        for (Qt::Key key : heldAtLoss)
            QVERIFY2(
                window->match().keyHeld[std::size_t(codeOf(key))] == 0,
                qPrintable(QStringLiteral("key %1 still held after focus loss %2").arg(int(key)).arg(focusLosses_)));
        held_.clear();
    }

    void backToMainWindow()
    {
        QApplication::setActiveWindow(window.get());
        QTRY_VERIFY(window->isActiveWindow());
    }

    // A side window takes the keyboard; keys let go there never reach the
    // match, nor do keys pressed there.
    void sideWindowInterlude()
    {
        const std::set<Qt::Key> heldAtLoss = held_;
        window->action(pick(2) ? "rules" : "about")->trigger();
        QWidget *side = QApplication::activeWindow();
        QTRY_VERIFY((side = QApplication::activeWindow()) && side != window.get());
        expectAllLetGoAtFocusLoss(heldAtLoss);
        if (QTest::currentTestFailed())
            return;
        for (int n = 1 + pick(6); n > 0; --n, ++events_)
            send(side, pick(3) ? QEvent::KeyRelease : QEvent::KeyPress, anyKey());
        backToMainWindow();
    }

    // A menu opened from the menu bar has the keyboard; releases go to it.
    void menuInterlude()
    {
        const std::set<Qt::Key> heldAtLoss = held_;
        const QList<QAction *> titles = window->menuBar()->actions();
        QMenu *menu = titles.at(pick(int(titles.size())))->menu();
        menu->popup(window->mapToGlobal(QPoint(20, 20)));
        QTRY_VERIFY(menu->isVisible());
        ++menusOpened_;
        expectAllLetGoAtFocusLoss(heldAtLoss);
        if (QTest::currentTestFailed())
            return;
        for (Qt::Key key : heldAtLoss) {
            send(menu, QEvent::KeyRelease, key);
            ++events_;
        }
        menu->close();
        backToMainWindow();
    }

    // Another application's window, say, takes the focus and gives it back.
    void focusLostAndRegained(QWidget &elsewhere)
    {
        const std::set<Qt::Key> heldAtLoss = held_;
        QApplication::setActiveWindow(&elsewhere);
        QTRY_VERIFY(!window->isActiveWindow());
        expectAllLetGoAtFocusLoss(heldAtLoss);
        if (QTest::currentTestFailed())
            return;
        backToMainWindow();
    }

private slots:
    void initTestCase() { configureApplication(); }

    void stormLeavesNoKeyHeld()
    {
        loaded();
        backToMainWindow();
        QWidget elsewhere;
        elsewhere.show();

        for (int burst = 0; burst < kBursts; ++burst) {
            for (int n = 1 + pick(16); n > 0; --n) {
                keyOnMainWindow();
                const QString mismatch = tableMismatch();
                QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
            }
            switch (pick(40)) {
            case 0: sideWindowInterlude(); break;
            case 1: menuInterlude(); break;
            case 2: focusLostAndRegained(elsewhere); break;
            case 3:
                if (window->match().gameOver == 1)
                    window->action("restart")->trigger();
                break;
            default: break;
            }
            if (QTest::currentTestFailed())
                return;
            const QString mismatch = tableMismatch();
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
            for (int t = pick(4); t > 0; --t, ++ticks_)
                window->match().tick();
        }

        // Every key let go on the main window: nothing at all stays held.
        for (Qt::Key key : std::set<Qt::Key>(held_)) {
            send(window->client(), QEvent::KeyRelease, key);
            held_.erase(key);
        }
        const auto &table = window->match().keyHeld;
        for (std::size_t code = 0; code < table.size(); ++code)
            QVERIFY2(table[code] == 0, qPrintable(QStringLiteral("code %1 still held").arg(code)));

        qInfo("%d key events, %d ticks, %d focus losses (%d with keys held), %d menus", events_, ticks_, focusLosses_,
              lossesWithKeysHeld_, menusOpened_);
        // The storm must have met the cases it is about.
        QVERIFY(events_ > 2000);
        QVERIFY(lossesWithKeysHeld_ > 10);
        QVERIFY(menusOpened_ > 3);
    }
};

QTEST_MAIN(TestKeyStorm)
#include "test_key_storm.moc"
