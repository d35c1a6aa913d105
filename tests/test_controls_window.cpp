// The controls window: assigning keys (and refusing some), the key test,
// pads and zoom, and a settings file written on OK only.
#include "application.h"
#include "controls_window.h"
#include "settings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace poyonpa;

// Each test gets a fresh temporary directory and a fresh window, so no settings file is left over
// from an earlier test. cleanup drops the window after each test; the directory stays until the
// next opened() call replaces it.
class TestControlsWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ControlsWindow> window;

    // The file sits in a subfolder that a new temporary directory lacks, so a save has to create
    // that subfolder itself.
    QString path() const { return dir->filePath(QStringLiteral("poyonpa/controls.ini")); }

    // The window is made active and the test waits until it is, because the key clicks below reach
    // it through keyboard focus. QTRY_VERIFY is wrapped in a lambda because on failure it returns
    // from the enclosing function, and this function returns a reference.
    ControlsWindow &opened(const Controls &controls = {})
    {
        dir = std::make_unique<QTemporaryDir>();
        window = std::make_unique<ControlsWindow>(path(), controls);
        window->show();
        QApplication::setActiveWindow(window.get());
        [&] { QTRY_VERIFY(window->isActiveWindow()); }();
        return *window;
    }

    // Problems found while reading are printed as warnings instead of failing the test. The
    // comparison with the expected controls then shows what differs.
    Controls readBack() const
    {
        QStringList problems;
        const Controls c = readControls(path(), &problems);
        if (!problems.isEmpty())
            qWarning("%s", qPrintable(problems.join(QLatin1Char('\n'))));
        return c;
    }

private slots:
    void initTestCase() { configureApplication(); }
    void cleanup() { window.reset(); }

    // body picks the player: 0 means player 1 and 1 means player 2, as the messages show. A
    // refused key, or Esc, keeps the old code. For example, in the row "the other player's", Up
    // already belongs to player 2, so player 1's up key stays 87, the code of W.
    void assigning_data()
    {
        QTest::addColumn<int>("body");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("code"); // the key's code afterwards
        QTest::addColumn<QString>("message");

        QTest::newRow("own key") << 0 << int(Up) << int(Qt::Key_I) << 73 << "I is now player 1's up key.";
        QTest::newRow("keypad key") << 1 << int(Left) << int(Qt::Key_4) << 100 << "Num+4 is now player 2's left key.";
        QTest::newRow("its own key again") << 0 << int(Up) << int(Qt::Key_W) << 87 << "W is now player 1's up key.";
        QTest::newRow("the other player's") << 0 << int(Up) << int(Qt::Key_Up) << 87
                                            << "Up is already player 2's up key. Press another key (Esc: keep W).";
        QTest::newRow("the same player's") << 0 << int(Up) << int(Qt::Key_S) << 87
                                           << "S is already player 1's down key. Press another key (Esc: keep W).";
        // Alt and F10 are refused even though no player uses them, so player 2's down key keeps
        // 40, the code of the Down key.
        QTest::newRow("Alt") << 1 << int(Down) << int(Qt::Key_Alt) << 40
                             << "Alt is kept for the game's menus. Press another key (Esc: keep Down).";
        QTest::newRow("F10") << 1 << int(Down) << int(Qt::Key_F10) << 40
                             << "F10 is kept for the game's menus. Press another key (Esc: keep Down).";
        QTest::newRow("Esc keeps the key") << 1 << int(Right) << int(Qt::Key_Escape) << 39 << "Nothing changed.";
    }

    void assigning()
    {
        QFETCH(int, body);
        QFETCH(int, direction);
        QFETCH(int, key);
        QFETCH(int, code);
        QFETCH(QString, message);
        ControlsWindow &w = opened();
        QTest::mouseClick(w.keyButton(body, direction), Qt::LeftButton);
        // Only the keypad row sends KeypadModifier. That modifier turns Key_4 into Num+4, code
        // 100, rather than the 4 on the main block.
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_4 ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(&w, Qt::Key(key), modifiers);
        // The caption of the key button must be keyName of the stored code. So after a refused
        // key, the button still shows the old key's name.
        QCOMPARE(w.message()->text(), message);
        QCOMPARE(w.controls().keys[std::size_t(body)][std::size_t(direction)], code);
        QCOMPARE(w.keyButton(body, direction)->text(), keyName(code));
    }

    // Keys typed without a click first assign nothing.
    void noClickNoKey()
    {
        // With no key button clicked first, neither Z nor Esc changes anything, and the controls
        // stay equal to the defaults.
        ControlsWindow &w = opened();
        QTest::keyClick(&w, Qt::Key_Z);
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(w.controls(), Controls{});
    }

    // A refused key leaves the window waiting for another one.
    void refusedThenAccepted()
    {
        ControlsWindow &w = opened();
        QTest::mouseClick(w.keyButton(1, Right), Qt::LeftButton);
        // D is refused, so the key stays 39. The window keeps waiting: L is then accepted without
        // another click and stored as 76.
        QTest::keyClick(&w, Qt::Key_D);
        QCOMPARE(w.controls().keys[1][Right], 39);
        QTest::keyClick(&w, Qt::Key_L);
        QCOMPARE(w.controls().keys[1][Right], 76);
    }

    // Which keys the keyboard reports as held, live; keys held when the
    // window loses the keyboard are dropped.
    void keyTest()
    {
        ControlsWindow &w = opened();
        QCOMPARE(w.keyTest()->text(), QStringLiteral("(none)"));
        QTest::keyPress(&w, Qt::Key_W);
        QTest::keyPress(&w, Qt::Key_D);
        QTest::keyPress(&w, Qt::Key_Up);
        // The text lists the keys in a fixed order, not in the order they were pressed (W, D, then
        // Up). The buttons of the held keys are checked: W is player 1's up key and Up is player
        // 2's.
        QCOMPARE(w.keyTest()->text(), QStringLiteral("Up + D + W"));
        QVERIFY(w.keyButton(0, Up)->isChecked());
        QVERIFY(w.keyButton(1, Up)->isChecked());
        QVERIFY(!w.keyButton(1, Down)->isChecked());
        QTest::keyRelease(&w, Qt::Key_D);
        QCOMPARE(w.keyTest()->text(), QStringLiteral("Up + W"));
        QVERIFY(!w.keyButton(0, Right)->isChecked());

        // Another window takes the keyboard without any key being released. The held keys must
        // still be cleared.
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QTRY_VERIFY(!w.isActiveWindow());
        QCOMPARE(w.keyTest()->text(), QStringLiteral("(none)"));
    }

    // A pad plays one player: giving it to one takes it from the other.
    void padChoice()
    {
        ControlsWindow &w = opened();
        QCOMPARE(w.padChoice(0)->currentData().toInt(), 1);
        QCOMPARE(w.padChoice(1)->currentData().toInt(), 0);
        // activated is emitted directly, as a user's choice would emit it, so the window's handler
        // runs without opening the popup. Giving player 1 the item at index 0 moves player 2's
        // choice to the item whose data is 1. Picking index 2 for player 2 then stores kNoPad.
        w.padChoice(0)->activated(0);
        QCOMPARE(w.controls().pad, (std::array<int, 2>{0, 1}));
        QCOMPARE(w.padChoice(1)->currentData().toInt(), 1);
        w.padChoice(1)->activated(2);
        QCOMPARE(w.controls().pad, (std::array<int, 2>{0, kNoPad}));
    }

    // OK writes what the window shows; the game reads it back.
    void okWrites()
    {
        ControlsWindow &w = opened();
        QTest::mouseClick(w.keyButton(0, Left), Qt::LeftButton);
        QTest::keyClick(&w, Qt::Key_J);
        w.zoomChoice()->button(3)->click();
        w.languageChoice()->button(int(Language::English))->click();
        w.padChoice(1)->activated(2);
        // Nothing has been written yet, even though the key, zoom, language and pad have all been
        // changed.
        QVERIFY(!QFile::exists(path()));
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        // Starts from the defaults, with only the changed fields set. J is 74, zoom button 3 gives
        // zoom 3, and the pad item at index 2 gives kNoPad.
        Controls expected;
        expected.keys[0][Left] = 74;
        expected.zoom = 3;
        expected.pad[1] = kNoPad;
        expected.language = Language::English;
        QCOMPARE(readBack(), expected);
    }

    void cancelAndCloseWriteNothing_data()
    {
        QTest::addColumn<bool>("byCancel");
        QTest::newRow("Cancel") << true;
        QTest::newRow("close box") << false;
    }

    void cancelAndCloseWriteNothing()
    {
        QFETCH(bool, byCancel);
        ControlsWindow &w = opened();
        QTest::mouseClick(w.keyButton(0, Left), Qt::LeftButton);
        QTest::keyClick(&w, Qt::Key_J);
        w.zoomChoice()->button(2)->click();
        if (byCancel)
            QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
        else
            w.close();
        QVERIFY(!w.isVisible());
        QVERIFY(!QFile::exists(path()));
        // The whole directory is still empty, so Cancel and the close box create neither the file
        // nor its subfolder.
        QVERIFY(QDir(dir->path()).isEmpty());
    }

    // The window starts from the file's controls; Defaults goes back to the
    // game's own.
    void startsFromTheFileAndResets()
    {
        Controls own;
        // 73 is the code of I, so player 2's up button must show "I".
        own.keys[1] = {73, 75, 74, 76};
        own.zoom = 2;
        own.language = Language::Japanese;
        ControlsWindow &w = opened(own);
        QCOMPARE(w.keyButton(1, Up)->text(), QStringLiteral("I"));
        QVERIFY(w.zoomChoice()->button(2)->isChecked());
        QCOMPARE(w.languageChoice()->checkedId(), int(Language::Japanese));
        // Defaults sets every field back to Controls{}. The buttons follow: Up on the key, zoom
        // button 1 and the System language.
        QTest::mouseClick(w.defaultsButton(), Qt::LeftButton);
        QCOMPARE(w.controls(), Controls{});
        QCOMPARE(w.keyButton(1, Up)->text(), QStringLiteral("Up"));
        QVERIFY(w.zoomChoice()->button(1)->isChecked());
        QCOMPARE(w.languageChoice()->checkedId(), int(Language::System));
    }
};

QTEST_MAIN(TestControlsWindow)
#include "test_controls_window.moc"
