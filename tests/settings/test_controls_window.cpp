// The controls window: assigning keys (and refusing some), the key test,
// pads and zoom, a settings file written on OK only (and what OK does when
// it cannot be), the problems of the file it read, its font and keys.
#include "ui/common/fonts.h"
#include "ui/settings/controls_window.h"
#include "ui/settings/settings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace poyonpa;

// Lets `PlayerKeys` be a column type, as `twoWindows_data` needs.
Q_DECLARE_METATYPE(poyonpa::PlayerKeys)

class TestControlsWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Kept between calls so that `cleanup` can close it after each test.
    std::unique_ptr<ControlsWindow> window;

    // The file sits in a `poyonpa` folder that a fresh temporary folder does not have yet, so
    // writing it has to make that folder too.
    QString path() const { return dir->filePath(QStringLiteral("poyonpa/controls.ini")); }

    // Each call makes a new temporary folder, so each test's window starts with no file on disk,
    // and replaces any window opened before.
    ControlsWindow &opened(const Controls &controls = {})
    {
        dir = std::make_unique<QTemporaryDir>();
        window = std::make_unique<ControlsWindow>(path(), controls);
        window->show();
        QApplication::setActiveWindow(window.get());
        // The lambda is needed because `QTRY_VERIFY` returns with no value on failure, which a
        // function returning a reference cannot do.
        [&] { QTRY_VERIFY(window->isActiveWindow()); }();
        return *window;
    }

    // A second window on the same file, as a second `poyonpa --controls`.
    std::unique_ptr<ControlsWindow> alsoOpened()
    {
        QStringList problems;
        // Read the way the game reads the file, problems dropped; before any OK there is no file
        // yet, so this window starts from the defaults.
        auto second = std::make_unique<ControlsWindow>(path(), readControls(path(), &problems));
        second->show();
        return second;
    }

    // A click on the body's key button for `direction` asks for a key, and the key press answers
    // it.
    static void assign(ControlsWindow &w, int body, int direction, Qt::Key key)
    {
        QTest::mouseClick(w.keyButton(body, direction), Qt::LeftButton);
        QTest::keyClick(&w, key);
    }

    Controls readBack() const
    {
        QStringList problems;
        const Controls c = readControls(path(), &problems);
        // Problems become warnings but do not fail the test.
        if (!problems.isEmpty())
            qWarning("%s", qPrintable(problems.join(QLatin1Char('\n'))));
        return c;
    }

private slots:
    // Closes and frees the window after every test, so none is left over for the next.
    void cleanup() { window.reset(); }

    // `poyonpa --controls` speaks in the game's Japanese font, whatever the
    // desktop's default, and lists what it could not use of its file.
    void opensInTheGameFontWithTheFileProblems()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("poyonpa")));
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Two bad entries: Alt, which the menus keep, and a byte that is no key's name.
        file.write("[player1]\nup=Alt\n[player2]\nleft=\xFF\n");
        file.close();
        // `openControlsWindow` reads the file itself and keeps its problems, unlike `opened`,
        // which is given its controls.
        window = openControlsWindow(path());
        window->show();
        QVERIFY(!fonts::japaneseFamily().isEmpty());
        QCOMPARE(window->font().family(), fonts::japaneseFamily());
        QCOMPARE(window->okButton()->font().family(), fonts::japaneseFamily());
        QVERIFY(window->problems() && window->problems()->isVisible());
        // The native path, then one line per problem saying which key is used instead.
        QCOMPARE(window->problems()->text(),
                 QDir::toNativeSeparators(path()) + QStringLiteral("\n• player1/up=Alt is kept for the menus; using W"
                                                                   "\n• player2/left=\\xFF is not a key; using Left"));
        // A window built from controls, with no file read, has no problems label at all.
        QVERIFY(!opened().problems());
    }

    // A zoom the screen cannot take is a problem of the file, and the zoom
    // shown is the one the game will use.
    void zoomTooBigIsAProblem()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("poyonpa")));
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[window]\nzoom=2\n");
        file.close();
        // With 1 passed here, zoom 2 is reported as not fitting the screen.
        window = openControlsWindow(path(), 1);
        QVERIFY(window->problems());
        QCOMPARE(window->problems()->text(),
                 QDir::toNativeSeparators(path()) +
                     QStringLiteral("\n• window/zoom=2 does not fit this screen; the game uses 1×"));
        // 1× is shown checked and can be chosen, while the controls still hold the file's 2 until
        // the player picks another zoom.
        QVERIFY(window->zoomChoice()->button(1)->isChecked());
        QVERIFY(window->zoomChoice()->button(1)->isEnabled());
        QCOMPARE(window->controls().zoom, 2);
    }

    // Without a key asked for, Esc and Enter are Cancel and OK; while one
    // is asked for, Esc keeps the old key and the window stays.
    void escAndEnter_data()
    {
        QTest::addColumn<bool>("asking");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<bool>("open"); // afterwards
        QTest::addColumn<bool>("written");

        QTest::newRow("Esc: Cancel") << false << int(Qt::Key_Escape) << false << false << false;
        QTest::newRow("Enter: OK") << false << int(Qt::Key_Return) << false << false << true;
        QTest::newRow("keypad Enter: OK") << false << int(Qt::Key_Enter) << true << false << true;
        QTest::newRow("Esc while a key is asked for") << true << int(Qt::Key_Escape) << false << true << false;
    }

    void escAndEnter()
    {
        QFETCH(bool, asking);
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(bool, open);
        QFETCH(bool, written);
        ControlsWindow &w = opened();
        // J for player 1's left first, so that the rows that write have a change to read back.
        assign(w, 0, Left, Qt::Key_J);
        // The click leaves the window waiting for player 1's up key when the key below arrives.
        if (asking)
            QTest::mouseClick(w.keyButton(0, Up), Qt::LeftButton);
        // Return and keypad Enter both count as OK; keypad Enter carries the keypad modifier.
        QTest::keyClick(&w, Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(w.isVisible(), open);
        QCOMPARE(QFile::exists(path()), written);
        if (written)
            QCOMPARE(readBack().keys[0][Left], 74);
        // Esc while asking keeps player 1's up at its former 87 (W).
        if (asking)
            QCOMPARE(w.controls().keys[0][Up], 87);
    }

    // A message of any length leaves the window's size and its buttons'
    // places as they were.
    void buttonsKeepTheirPlace()
    {
        ControlsWindow &w = opened();
        // The size and the OK button's place before any message, to compare against.
        const QSize size = w.size();
        const QPoint ok = w.okButton()->mapTo(&w, QPoint());
        const int lineHeight = w.message()->fontMetrics().lineSpacing();
        for (const QString &text :
             {QStringLiteral("S is already player 1's down key. Press another key (Esc: keep W). ").repeated(2),
              QStringLiteral("A message longer than any the window has, as a translation may make it. ").repeated(3)}) {
            w.message()->setText(text);
            // The text really wraps to more than one line, or the test would prove nothing.
            QVERIFY(w.message()->heightForWidth(w.message()->width()) > lineHeight); // it does wrap
            // Lets the layout react to the new text before the size is compared.
            QApplication::processEvents();
            QCOMPARE(w.size(), size);
            QCOMPARE(w.okButton()->mapTo(&w, QPoint()), ok);
        }
    }

    void assigning_data()
    {
        QTest::addColumn<int>("body");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("key");
        // The stored code, as the window's controls hold it.
        QTest::addColumn<int>("code"); // the key's code afterwards
        QTest::addColumn<QString>("message");

        QTest::newRow("own key") << 0 << int(Up) << int(Qt::Key_I) << 73 << "I is now player 1's up key.";
        // `Qt::Key_4` is sent with the keypad modifier (see `assigning`), which makes it Num+4
        // with code 100.
        QTest::newRow("keypad key") << 1 << int(Left) << int(Qt::Key_4) << 100 << "Num+4 is now player 2's left key.";
        // Pressing the key the slot already holds is taken, not refused as a duplicate.
        QTest::newRow("its own key again") << 0 << int(Up) << int(Qt::Key_W) << 87 << "W is now player 1's up key.";
        // A refused key leaves the code as it was: 87 for W.
        QTest::newRow("the other player's") << 0 << int(Up) << int(Qt::Key_Up) << 87
                                            << "Up is already player 2's up key. Press another key (Esc: keep W).";
        QTest::newRow("the same player's") << 0 << int(Up) << int(Qt::Key_S) << 87
                                           << "S is already player 1's down key. Press another key (Esc: keep W).";
        // Alt and F10 are refused for any slot; player 2's down keeps 40.
        QTest::newRow("Alt") << 1 << int(Down) << int(Qt::Key_Alt) << 40
                             << "Alt is kept for the game's menus. Press another key (Esc: keep Down).";
        QTest::newRow("F10") << 1 << int(Down) << int(Qt::Key_F10) << 40
                             << "F10 is kept for the game's menus. Press another key (Esc: keep Down).";
        // Esc gives up asking and keeps player 2's right at 39.
        QTest::newRow("Esc keeps the key") << 1 << int(Right) << int(Qt::Key_Escape) << 39 << "Nothing changed.";
        // The pause key is nobody's to play with, and plays for nobody.
        constexpr int pause = ControlsWindow::kPauseSlot;
        QTest::newRow("Pause to a player")
            << 0 << int(Right) << int(Qt::Key_Pause) << 68 << "Pause pauses the game. Press another key (Esc: keep D).";
        // The pause slot is addressed as a body of `kPauseSlot` with direction 0.
        QTest::newRow("own pause key") << pause << 0 << int(Qt::Key_P) << 80 << "P now pauses the game.";
        QTest::newRow("a player's key to pause") << pause << 0 << int(Qt::Key_W) << 19
                                                 << "W is already player 1's up key. Press another key (Esc: keep "
                                                    "Pause).";
        QTest::newRow("a menu key to pause") << pause << 0 << int(Qt::Key_F10) << 19
                                             << "F10 is kept for the game's menus. Press another key (Esc: keep "
                                                "Pause).";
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
        // Only the Num+4 row is pressed on the keypad.
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_4 ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(&w, Qt::Key(key), modifiers);
        QCOMPARE(w.message()->text(), message);
        // The pause slot's code is in `pauseKey`, any other slot's in `keys[body][direction]`.
        QCOMPARE(body == ControlsWindow::kPauseSlot ? w.controls().pauseKey
                                                    : w.controls().keys[std::size_t(body)][std::size_t(direction)],
                 code);
        // The button shows the name of the code the slot now holds, refused or not.
        QCOMPARE(w.keyButton(body, direction)->text(), keyName(code));
    }

    // Keys typed without a click first assign nothing.
    void noClickNoKey()
    {
        ControlsWindow &w = opened();
        QTest::keyClick(&w, Qt::Key_Z);
        // With no key asked for, Esc is Cancel; the controls have to stay the defaults either way.
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(w.controls(), Controls{});
    }

    // A refused key leaves the window waiting for another one.
    void refusedThenAccepted()
    {
        ControlsWindow &w = opened();
        QTest::mouseClick(w.keyButton(1, Right), Qt::LeftButton);
        // D is player 1's right, so this is refused and player 2's right stays 39.
        QTest::keyClick(&w, Qt::Key_D);
        QCOMPARE(w.controls().keys[1][Right], 39);
        // The window is still asking, so L is taken without another click.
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
        // W, D and Up are held together; W and Up are the up keys of players 1 and 2, which light
        // both up buttons.
        QCOMPARE(w.keyTest()->text(), QStringLiteral("Up + D + W"));
        QVERIFY(w.keyButton(0, Up)->isChecked());
        QVERIFY(w.keyButton(1, Up)->isChecked());
        QVERIFY(!w.keyButton(1, Down)->isChecked());
        QTest::keyRelease(&w, Qt::Key_D);
        QCOMPARE(w.keyTest()->text(), QStringLiteral("Up + W"));
        QVERIFY(!w.keyButton(0, Right)->isChecked());

        // Another window taking the keyboard has to clear the list, since releases sent elsewhere
        // never reach this window.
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
        // Player 1 starts on pad 1 and player 2 on pad 0.
        QCOMPARE(w.padChoice(0)->currentData().toInt(), 1);
        QCOMPARE(w.padChoice(1)->currentData().toInt(), 0);
        // Emitting `activated` acts as the player choosing that entry: entry 0 is pad 0, which
        // player 2 had, so player 2 takes pad 1.
        w.padChoice(0)->activated(0);
        QCOMPARE(w.controls().pad, (std::array<int, 2>{0, 1}));
        QCOMPARE(w.padChoice(1)->currentData().toInt(), 1);
        // Entry 2 is no pad, so player 2 gives up pad 1 and player 1 keeps pad 0.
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
        // Nothing is written before OK.
        QVERIFY(!QFile::exists(path()));
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        // Only what was changed differs from the default `Controls`: J is 74.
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
        // Not even the `poyonpa` folder is made.
        QVERIFY(QDir(dir->path()).isEmpty());
    }

    // OK with a file that cannot be written says why in a message box and
    // keeps the window open with the player's choices.
    void okThatCannotWrite_data()
    {
        // The file's path below a fresh folder; `%1` in the reason stands for that folder's native
        // path.
        QTest::addColumn<QString>("file"); // below a fresh folder
        QTest::addColumn<QString>("reason");
        // False where only permissions stop the write, which root ignores.
        QTest::addColumn<bool>("evenAsRoot");

        QTest::newRow("a folder") << "folder"
                                  << "%1/folder is a folder" << true;
        QTest::newRow("a file where its folder would be") << "file/controls.ini"
                                                          << "the folder %1/file cannot be made" << true;
        QTest::newRow("a file without write permission") << "locked.ini"
                                                         << "there is no permission to write %1/locked.ini" << false;
        QTest::newRow("a folder without write permission") << "locked/controls.ini"
                                                           << "there is no permission to write in %1/locked" << false;
    }

    void okThatCannotWrite()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        QFETCH(bool, evenAsRoot);
#ifdef Q_OS_UNIX
        if (!evenAsRoot && ::geteuid() == 0)
            QSKIP("root writes whatever the permissions say");
#else
        Q_UNUSED(evenAsRoot);
#endif
        QTemporaryDir base;
        QVERIFY(QDir(base.path()).mkpath(QStringLiteral("folder")));
        QVERIFY(QDir(base.path()).mkpath(QStringLiteral("locked")));
        for (const char *name : {"file", "locked.ini"}) {
            QFile f(base.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // `locked.ini` can be read but not written; the `locked` folder can be entered and read
        // but not written into.
        QFile::setPermissions(base.filePath(QStringLiteral("locked.ini")), QFile::ReadOwner);
        QFile::setPermissions(base.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner);
        ControlsWindow w(base.filePath(file), Controls{});
        w.show();
        assign(w, 1, Up, Qt::Key_I);
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        // Write permission goes back on `locked` right after OK, before any check can fail, so the
        // temporary folder can still be removed.
        QFile::setPermissions(base.filePath(QStringLiteral("locked")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The box is a child of the window; `QTRY_VERIFY` waits for it to be shown.
        auto *box = w.findChild<QMessageBox *>();
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("The controls could not be saved: %1.")
                                  .arg(reason.arg(QDir::toNativeSeparators(base.path()))));
        QVERIFY(w.isVisible());
        // The choice made before OK is still in the controls and on the button.
        QCOMPARE(w.controls().keys[1][Up], 73);
        QCOMPARE(w.keyButton(1, Up)->text(), QStringLiteral("I"));
        box->accept();
        // Closing the box does not close the window.
        QVERIFY(w.isVisible());
    }

    // Two windows on one file: each OK writes what was changed in its own
    // window, over what the other wrote; a key taken from the other's
    // change moves that entry to a free key.
    void twoWindows_data()
    {
        QTest::addColumn<int>("secondKey"); // player 2's left in the second window
        QTest::addColumn<PlayerKeys>("keys");

        PlayerKeys both = kMatchKeys;
        both[0][Up] = 73;
        both[1][Left] = 74;
        QTest::newRow("different keys") << int(Qt::Key_J) << both;
        PlayerKeys taken = kMatchKeys;
        // The second window gives I, which the first made player 1's up, to player 2's left;
        // player 1's up is then as in `kMatchKeys`.
        taken[1][Left] = 73;
        QTest::newRow("the first one's key taken") << int(Qt::Key_I) << taken;
    }

    void twoWindows()
    {
        QFETCH(int, secondKey);
        QFETCH(PlayerKeys, keys);
        ControlsWindow &first = opened();
        // Opened before either OK, so both start from no file.
        const std::unique_ptr<ControlsWindow> second = alsoOpened();
        assign(first, 0, Up, Qt::Key_I);
        first.padChoice(1)->activated(2);
        assign(*second, 1, Left, Qt::Key(secondKey));
        second->zoomChoice()->button(2)->click();
        // The first OK writes its up key and pad; the second writes its left key and zoom over it,
        // keeping the first's pad.
        QTest::mouseClick(first.okButton(), Qt::LeftButton);
        QTest::mouseClick(second->okButton(), Qt::LeftButton);
        QVERIFY(!first.isVisible());
        QVERIFY(!second->isVisible());
        Controls expected;
        expected.keys = keys;
        // Player 1's pad 1 is unchanged and player 2's pad is none, from the first window.
        expected.pad = {1, kNoPad};
        expected.zoom = 2;
        QCOMPARE(readBack(), expected);
    }

    // The window starts from the file's controls; Defaults goes back to the
    // game's own.
    void startsFromTheFileAndResets()
    {
        Controls own;
        // Player 2's keys are given as I, K, J and L, which the up button then shows as I.
        own.keys[1] = {73, 75, 74, 76};
        own.zoom = 2;
        own.language = Language::Japanese;
        ControlsWindow &w = opened(own);
        QCOMPARE(w.keyButton(1, Up)->text(), QStringLiteral("I"));
        QVERIFY(w.zoomChoice()->button(2)->isChecked());
        QCOMPARE(w.languageChoice()->checkedId(), int(Language::Japanese));
        // Defaults resets both the controls and every button, zoom and language shown.
        QTest::mouseClick(w.defaultsButton(), Qt::LeftButton);
        QCOMPARE(w.controls(), Controls{});
        QCOMPARE(w.keyButton(1, Up)->text(), QStringLiteral("Up"));
        QVERIFY(w.zoomChoice()->button(1)->isChecked());
        QCOMPARE(w.languageChoice()->checkedId(), int(Language::System));
    }
};

// A full application, since the windows are widgets.
QTEST_MAIN(TestControlsWindow)
#include "test_controls_window.moc"
