// Qt's keys to the Windows virtual-key codes the match is played with.
#include "keymap.h"

#include <QKeyEvent>
#include <QtTest>

using namespace poyonpa;

// The expected codes are plain ints, taken from the Windows virtual-key numbering that the match
// uses.
class TestKeymap : public QObject {
    Q_OBJECT

private slots:
    // keypad stands for the event's keypad flag. A code of -1 means the key has no code.
    void codes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<int>("code");

        // The players' keys, and keys that only count as play.
        QTest::newRow("left") << int(Qt::Key_Left) << false << 37;
        QTest::newRow("up") << int(Qt::Key_Up) << false << 38;
        QTest::newRow("right") << int(Qt::Key_Right) << false << 39;
        QTest::newRow("down") << int(Qt::Key_Down) << false << 40;
        QTest::newRow("W") << int(Qt::Key_W) << false << 87;
        QTest::newRow("A") << int(Qt::Key_A) << false << 65;
        QTest::newRow("S") << int(Qt::Key_S) << false << 83;
        QTest::newRow("D") << int(Qt::Key_D) << false << 68;
        QTest::newRow("Z") << int(Qt::Key_Z) << false << 90;
        QTest::newRow("5") << int(Qt::Key_5) << false << 53;
        QTest::newRow("shift") << int(Qt::Key_Shift) << false << 16;
        QTest::newRow("ctrl") << int(Qt::Key_Control) << false << 17;
        QTest::newRow("alt") << int(Qt::Key_Alt) << false << 18;
        QTest::newRow("enter") << int(Qt::Key_Return) << false << 13;
        QTest::newRow("space") << int(Qt::Key_Space) << false << 32;
        QTest::newRow("esc") << int(Qt::Key_Escape) << false << 27;
        QTest::newRow("tab") << int(Qt::Key_Tab) << false << 9;
        // Qt reports Tab pressed with Shift as Backtab, and Shift with 1 as Exclam. Both map back
        // to the physical key they are typed on, 9 and 49, so a held modifier never changes a
        // player's key.
        QTest::newRow("shift+tab is the tab key") << int(Qt::Key_Backtab) << false << 9;
        QTest::newRow("F1") << int(Qt::Key_F1) << false << 112;
        QTest::newRow("! is the 1 key") << int(Qt::Key_Exclam) << false << 49;

        // The number pad has codes of its own.
        QTest::newRow("keypad 0") << int(Qt::Key_0) << true << 96;
        QTest::newRow("keypad 9") << int(Qt::Key_9) << true << 105;
        QTest::newRow("keypad +") << int(Qt::Key_Plus) << true << 107;
        // The same Qt key gives 107 on the keypad and 187 on the main block, so the flag alone
        // picks between them.
        QTest::newRow("+ on the main block") << int(Qt::Key_Plus) << false << 187;
        QTest::newRow("keypad arrow is the arrow") << int(Qt::Key_Left) << true << 37;

        // A key outside the table gives -1 instead of some other key's code.
        QTest::newRow("a key without a code") << int(Qt::Key_LaunchMail) << false << -1;
    }

    void codes()
    {
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(int, code);
        QCOMPARE(virtualKeyFor(key, keypad), code);
    }

    // Off Windows the event's key and its keypad flag decide.
    void fromEvent()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows hands over the key's own code");
#else
        // The event overload reads the keypad flag from the event's modifiers. Keypad 7 gives 103,
        // while Shift+7 keeps the main block's 55.
        const QKeyEvent keypadSeven(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier);
        QCOMPARE(virtualKeyFor(keypadSeven), 103);
        const QKeyEvent seven(QEvent::KeyPress, Qt::Key_7, Qt::ShiftModifier);
        QCOMPARE(virtualKeyFor(seven), 55);
#endif
    }
};

QTEST_MAIN(TestKeymap)
#include "test_keymap.moc"
