// Qt's keys to the Windows virtual-key codes the match is played with.
#include "main_window_fixture.h"
#include "ui/common/app_identity.h"
#include "ui/game/main_window.h"
#include "ui/input/keymap.h"

#include <QApplication>
#include <QKeyEvent>
#include <QtTest>

#include <set>

using namespace poyonpa;

namespace {

constexpr int kI = 73, kJ = 74, kK = 75, kL = 76;

// Player 1 on I K J L instead of W S A D.
constexpr PlayerKeys kIjkl{{{kI, kK, kJ, kL}, {38, 40, 37, 39}}};
// The players swap sides of the keyboard.
constexpr PlayerKeys kSwapped{{{38, 40, 37, 39}, {87, 83, 65, 68}}};
// Player 2 takes W for up, player 1 moves up to T.
constexpr PlayerKeys kShared{{{84, 83, 65, 68}, {87, 40, 37, 39}}};

// Windows' codes of the punctuation keys, named by what a US keyboard types
// on them.
constexpr int kOemSemicolon = 0xBA, kOemEqual = 0xBB, kOemComma = 0xBC, kOemMinus = 0xBD, kOemPeriod = 0xBE,
              kOemSlash = 0xBF, kOemBacktick = 0xC0, kOemBracketLeft = 0xDB, kOemBackslash = 0xDC,
              kOemBracketRight = 0xDD, kOemQuote = 0xDE, kOemExtraKey = 0xE2; // beside left Shift on 102-key boards

bool pushesSomething(int code)
{
    for (const auto &player : kMatchKeys)
        for (int c : player)
            if (c == code)
                return true;
    return false;
}

} // namespace

Q_DECLARE_METATYPE(poyonpa::PlayerKeys)

class TestKeymap : public QObject, private testing::MainWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() { configureApplication(); }
    void cleanup() { window.reset(); }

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
        QTest::newRow("shift+tab is the tab key") << int(Qt::Key_Backtab) << false << 9;
        QTest::newRow("F1") << int(Qt::Key_F1) << false << 112;
        QTest::newRow("! is the 1 key") << int(Qt::Key_Exclam) << false << 49;

        // The number pad has codes of its own.
        QTest::newRow("keypad 0") << int(Qt::Key_0) << true << 96;
        QTest::newRow("keypad 9") << int(Qt::Key_9) << true << 105;
        QTest::newRow("keypad +") << int(Qt::Key_Plus) << true << 107;
        QTest::newRow("+ on the main block") << int(Qt::Key_Plus) << false << 187;
        QTest::newRow("keypad arrow is the arrow") << int(Qt::Key_Left) << true << 37;

        QTest::newRow("a key without a code") << int(Qt::Key_LaunchMail) << false << -1;
    }

    void codes()
    {
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(int, code);
        QCOMPARE(virtualKeyFor(key, keypad), code);
    }

    // Key events as X delivers them: the key's place (X key code), what the
    // layout types on it (X key symbol) and Qt's key. A letter key gives its
    // letter on a Latin layout; a key that types no Latin letter gives the
    // code of the key in its place on a US keyboard.
    void fromX_data()
    {
        QTest::addColumn<int>("keycode");
        QTest::addColumn<int>("keysym");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<int>("code");

        QTest::newRow("us D") << 40 << 0x64 << int(Qt::Key_D) << false << 68;
        QTest::newRow("us shift+D") << 40 << 0x44 << int(Qt::Key_D) << false << 68;
        QTest::newRow("us ! is the 1 key") << 10 << 0x21 << int(Qt::Key_Exclam) << false << 49;
        QTest::newRow("us left arrow") << 113 << 0xff51 << int(Qt::Key_Left) << false << 37;
        QTest::newRow("us keypad 7") << 79 << 0xffb7 << int(Qt::Key_7) << true << 103;
        QTest::newRow("us keypad home, Num Lock off") << 79 << 0xff95 << int(Qt::Key_Home) << true << 36;
        QTest::newRow("us right alt") << 108 << 0xffea << int(Qt::Key_Alt) << false << 18;

        // AZERTY: the key marked A sits where US has Q.
        QTest::newRow("fr A") << 24 << 0x61 << int(Qt::Key_A) << false << 65;
        QTest::newRow("fr Q") << 38 << 0x71 << int(Qt::Key_Q) << false << 81;
        QTest::newRow("fr Z") << 25 << 0x7a << int(Qt::Key_Z) << false << 90;
        QTest::newRow("fr W") << 52 << 0x77 << int(Qt::Key_W) << false << 87;
        QTest::newRow("fr M") << 47 << 0x6d << int(Qt::Key_M) << false << 77;
        QTest::newRow("fr & is the 1 key") << 10 << 0x26 << int(Qt::Key_Ampersand) << false << 49;
        QTest::newRow("fr é is the 2 key") << 11 << 0xe9 << int(Qt::Key_Eacute) << false << 50;

        QTest::newRow("de Z") << 29 << 0x7a << int(Qt::Key_Z) << false << 90;
        QTest::newRow("de Y") << 52 << 0x79 << int(Qt::Key_Y) << false << 89;
        QTest::newRow("de ü by its place") << 34 << 0xfc << int(Qt::Key_Udiaeresis) << false << 219;

        // Cyrillic: the keys in W, A, S and D's places.
        QTest::newRow("ru в in D's place") << 40 << 0x6d7 << 0x412 << false << 68;
        QTest::newRow("ru В with shift") << 40 << 0x6f7 << 0x412 << false << 68;
        QTest::newRow("ru ц in W's place") << 25 << 0x6c3 << 0x426 << false << 87;
        QTest::newRow("ru ф in A's place") << 38 << 0x6c6 << 0x424 << false << 65;
        QTest::newRow("ru ы in S's place") << 39 << 0x6d9 << 0x42b << false << 83;
        QTest::newRow("ru . in /'s place") << 61 << 0x2e << int(Qt::Key_Period) << false << 191;
        // A Russian layout's punctuation places, each against what a US
        // keyboard gives in that place.
        QTest::newRow("ru - in -'s place") << 20 << 0x2d << int(Qt::Key_Minus) << false << kOemMinus;
        QTest::newRow("ru = in ='s place") << 21 << 0x3d << int(Qt::Key_Equal) << false << kOemEqual;
        QTest::newRow("ru х in ['s place") << 34 << 0x6c8 << 0x425 << false << kOemBracketLeft;
        QTest::newRow("ru ъ in ]'s place") << 35 << 0x6df << 0x42a << false << kOemBracketRight;
        QTest::newRow("ru ж in ;'s place") << 47 << 0x6d6 << 0x416 << false << kOemSemicolon;
        QTest::newRow("ru э in the quote's place") << 48 << 0x6dc << 0x42d << false << kOemQuote;
        QTest::newRow("ru ё in `'s place") << 49 << 0x6a3 << 0x401 << false << kOemBacktick;
        QTest::newRow("ru \\ in \\'s place") << 51 << 0x5c << int(Qt::Key_Backslash) << false << kOemBackslash;
        QTest::newRow("ru б in ,'s place") << 59 << 0x6c2 << 0x411 << false << kOemComma;
        QTest::newRow("ru ю in .'s place") << 60 << 0x6c0 << 0x42e << false << kOemPeriod;
        QTest::newRow("ru shift+. (a comma) in /'s place") << 61 << 0x2c << int(Qt::Key_Comma) << false << kOemSlash;
        QTest::newRow("ru / on the extra key") << 94 << 0x2f << int(Qt::Key_Slash) << false << kOemExtraKey;
        QTest::newRow("de < on the extra key") << 94 << 0x3c << int(Qt::Key_Less) << false << kOemExtraKey;

        // Every letter and digit place of the Russian layout: X's Cyrillic
        // key symbols run in KOI8-R's order from 0x6c0.
        const QString koi8 = QStringLiteral("юабцдефгхийклмнопярстужвьызшэщчъ");
        const struct {
            int firstKeycode;
            const char *us;
            const char16_t *ru;
        } rows[] = {{24, "QWERTYUIOP", u"йцукенгшщз"}, {38, "ASDFGHJKL", u"фывапролд"}, {52, "ZXCVBNM", u"ячсмить"}};
        for (const auto &row : rows)
            for (int n = 0; row.us[n]; ++n) {
                const QChar letter(row.ru[n]);
                QTest::addRow("ru %s in %c's place", qUtf8Printable(QString(letter)), row.us[n])
                    << row.firstKeycode + n << 0x6c0 + int(koi8.indexOf(letter)) << int(letter.toUpper().unicode())
                    << false << int(row.us[n]);
            }
        for (int n = 0; n < 10; ++n) {
            const char digit = "1234567890"[n];
            QTest::addRow("ru %c", digit)
                << 10 + n << int(digit) << int(Qt::Key_0) + (digit - '0') << false << int(digit);
        }

        QTest::newRow("ru up arrow") << 111 << 0xff52 << int(Qt::Key_Up) << false << 38;
        QTest::newRow("ru keypad 1") << 87 << 0xffb1 << int(Qt::Key_1) << true << 97;
        QTest::newRow("uk в in D's place") << 40 << 0x6d7 << 0x412 << false << 68;
        QTest::newRow("el δ in D's place") << 40 << 0x7e4 << 0x394 << false << 68;
        QTest::newRow("he ג in D's place") << 40 << 0xcf2 << 0x5d2 << false << 68;
        QTest::newRow("ar ي in D's place") << 40 << 0x5ea << 0x64a << false << 68;

        QTest::newRow("jp D") << 40 << 0x64 << int(Qt::Key_D) << false << 68;
        QTest::newRow("jp kana シ in D's place") << 40 << 0x4bc << 0x30b7 << false << 68;
        QTest::newRow("jp kana ツ in Z's place") << 52 << 0x4c2 << 0x30c4 << false << 90;
        QTest::newRow("jp yen key") << 132 << 0xa5 << int(Qt::Key_yen) << false << 220;
        QTest::newRow("jp ro key") << 97 << 0x5c << int(Qt::Key_Backslash) << false << 226;
        QTest::newRow("jp henkan") << 100 << 0xff23 << int(Qt::Key_Henkan) << false << 28;
    }

    void fromX()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows hands over the key's own code");
#else
        QFETCH(int, keycode);
        QFETCH(int, keysym);
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(int, code);
        const Qt::KeyboardModifiers modifiers = keypad ? Qt::KeypadModifier : Qt::NoModifier;
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            const QKeyEvent event(type, key, modifiers, quint32(keycode), quint32(keysym), 0);
            QCOMPARE(virtualKeyFor(event), code);
        }
#endif
    }

    // Without native codes (a synthetic event) the key and its keypad flag decide.
    void fromEvent()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows hands over the key's own code");
#else
        const QKeyEvent keypadSeven(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier);
        QCOMPARE(virtualKeyFor(keypadSeven), 103);
        const QKeyEvent seven(QEvent::KeyPress, Qt::Key_7, Qt::ShiftModifier);
        QCOMPARE(virtualKeyFor(seven), 55);
#endif
    }

    void names_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");

        QTest::newRow("letter") << 87 << "W";
        QTest::newRow("arrow") << 37 << "Left";
        QTest::newRow("digit") << 53 << "5";
        QTest::newRow("keypad digit") << 103 << "Num+7";
        QTest::newRow("keypad plus") << 107 << "Num++";
        QTest::newRow("space") << 32 << "Space";
        QTest::newRow("modifier") << 16 << "Shift";
        QTest::newRow("comma") << 188 << ",";
        QTest::newRow("function key") << 113 << "F2";
    }

    // The settings file spells keys by these names, and reads them back.
    void names()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QCOMPARE(keyName(code), name);
        QCOMPARE(keyFromName(name), code);
        QCOMPARE(keyFromName(name.toLower()), code);
    }

    void unknownNames()
    {
        QCOMPARE(keyFromName(QStringLiteral("Nonsense")), -1);
        QCOMPARE(keyFromName(QString()), -1);
        QCOMPARE(keyName(-1), QString());
        QCOMPARE(keyName(7), QString()); // a code no key has
    }

    void playable_data()
    {
        QTest::addColumn<PlayerKeys>("keys");
        QTest::addColumn<bool>("playable");

        QTest::newRow("the match's own") << kMatchKeys << true;
        QTest::newRow("own keys") << kIjkl << true;
        QTest::newRow("swapped") << kSwapped << true;
        QTest::newRow("one key twice") << PlayerKeys{{{kI, kI, kJ, kL}, {38, 40, 37, 39}}} << false;
        QTest::newRow("a key of both") << PlayerKeys{{{38, kK, kJ, kL}, {38, 40, 37, 39}}} << false;
        QTest::newRow("Alt opens the menus") << PlayerKeys{{{18, kK, kJ, kL}, {38, 40, 37, 39}}} << false;
        QTest::newRow("F10 walks them") << PlayerKeys{{{kI, kK, kJ, kL}, {38, 40, 37, 121}}} << false;
        QTest::newRow("no key") << PlayerKeys{{{-1, kK, kJ, kL}, {38, 40, 37, 39}}} << false;
    }

    void playable()
    {
        QFETCH(PlayerKeys, keys);
        QFETCH(bool, playable);
        QCOMPARE(playableKeys(keys), playable);
    }

    // Each player's key arrives as the code of the action it stands for; a
    // match key given away pushes nothing; a press and its release always
    // meet on one code, whatever keys are held.
    void translation_data()
    {
        QTest::addColumn<PlayerKeys>("keys");

        QTest::newRow("the match's own") << kMatchKeys;
        QTest::newRow("own keys") << kIjkl;
        QTest::newRow("swapped") << kSwapped;
        QTest::newRow("one key handed over") << kShared;
        QTest::newRow("unplayable: the defaults") << PlayerKeys{{{18, 18, 18, 18}, {38, 40, 37, 39}}};
    }

    void translation()
    {
        QFETCH(PlayerKeys, keys);
        const KeyBindings bindings(keys);
        const PlayerKeys &used = playableKeys(keys) ? keys : kMatchKeys;
        QCOMPARE(bindings.keys(), used);
        std::set<int> given;
        for (std::size_t b = 0; b < 2; ++b)
            for (std::size_t d = 0; d < kDirectionCount; ++d) {
                QCOMPARE(bindings.matchCodeFor(used[b][d]), kMatchKeys[b][d]);
                given.insert(used[b][d]);
            }
        std::set<int> images;
        for (int code = 0; code < 256; ++code) {
            const int to = bindings.matchCodeFor(code);
            images.insert(to);
            if (!given.count(code)) {
                QVERIFY2(!pushesSomething(to), qPrintable(QStringLiteral("%1 pushes as %2").arg(code).arg(to)));
                if (!pushesSomething(code))
                    QCOMPARE(to, code); // other keys stay themselves
            }
        }
        QCOMPARE(int(images.size()), 256);
        QCOMPARE(bindings.matchCodeFor(-1), -1);
        QCOMPARE(bindings.matchCodeFor(300), 300);
    }

    // Through the main window: player 1's own down key pushes body 0 down,
    // S no longer does, yet still counts as play.
    void rebindingPlaysThroughTheMainWindow()
    {
        MainWindow &w = loaded();
        w.keyboard().setBindings(KeyBindings(kIjkl));
        QTest::keyPress(w.client(), Qt::Key_K);
        QCOMPARE(int(w.match().keyHeld[83]), 1);
        w.match().tick();
        QVERIFY(w.match().vy[0] > 0);
        QTest::keyRelease(w.client(), Qt::Key_K);
        QCOMPARE(int(w.match().keyHeld[83]), 0);

        w.restart();
        QCOMPARE(int(w.match().playing), 0);
        QTest::keyPress(w.client(), Qt::Key_S);
        QCOMPARE(int(w.match().playing), 1);
        QCOMPARE(int(w.match().keyHeld[83]), 0);
        const double vy = w.match().vy[0];
        w.match().tick();
        QCOMPARE(w.match().vy[0], vy);
    }
};

QTEST_MAIN(TestKeymap)
#include "test_keymap.moc"
