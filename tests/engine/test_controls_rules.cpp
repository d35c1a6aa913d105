// The controls' rules without a window: who keeps a key or a pad given
// twice, what OK writes over a file changed meanwhile, the zooms there are
// and the zoom that fits.
#include "controls/controls_rules.h"

#include <QtTest>

#include <climits>
#include <optional>
#include <vector>

using namespace poyonpa::controls;

namespace {

constexpr int kNone = -1; // a pad slot's shared value: no pad

// "5" asks for 5, "-" asks for nothing.
std::vector<std::optional<int>> asked(const QStringList &cells)
{
    // Any cell other than "-" goes through toInt, so "-1" asks for the value -1 (kNone in the pad
    // rows).
    std::vector<std::optional<int>> wanted;
    for (const QString &cell : cells)
        wanted.push_back(cell == u"-" ? std::nullopt : std::optional<int>(cell.toInt()));
    return wanted;
}

// The rules take and return std::vector. Converting the expected lists too lets QCOMPARE put the
// two side by side.
std::vector<int> ints(const QList<int> &list) { return std::vector<int>(list.begin(), list.end()); }

} // namespace

class TestControlsRules : public QObject {
    Q_OBJECT
private slots:
    // lostTo gives, for each slot, the slot whose request beat its own, and takenBy the slot that
    // took its base; -1 means none. shared is a value that any number of slots may hold. INT_MIN
    // fills the shared column in the rows that have no such value.
    void settling_data()
    {
        QTest::addColumn<QList<int>>("base");
        QTest::addColumn<QStringList>("wanted");
        QTest::addColumn<QList<int>>("defaults");
        QTest::addColumn<int>("shared");
        QTest::addColumn<QList<int>>("value");
        QTest::addColumn<QList<int>>("lostTo");
        QTest::addColumn<QList<int>>("takenBy");

        QTest::newRow("nothing asked: the base")
            << QList<int>{1, 2, 3} << QStringList{"-", "-", "-"} << QList<int>{1, 2, 3} << INT_MIN
            << QList<int>{1, 2, 3} << QList<int>{-1, -1, -1} << QList<int>{-1, -1, -1};
        // Both ask for 5. Slot 0 comes first and keeps it, slot 1 falls back to its base 2, and
        // lostTo marks slot 1 as beaten by slot 0.
        QTest::newRow("asked twice: the earlier keeps it, the later its base")
            << QList<int>{1, 2, 3} << QStringList{"5", "5", "-"} << QList<int>{1, 2, 3} << INT_MIN
            << QList<int>{5, 2, 3} << QList<int>{-1, 0, -1} << QList<int>{-1, -1, -1};
        // Slot 1 asks for 1, which is slot 0's base. Slot 0 gets 2, the old value of slot 1, and
        // takenBy marks slot 0 as taken by slot 1.
        QTest::newRow("a base taken: the taker's old value")
            << QList<int>{1, 2, 3} << QStringList{"-", "1", "-"} << QList<int>{1, 2, 3} << INT_MIN
            << QList<int>{2, 1, 3} << QList<int>{-1, -1, -1} << QList<int>{1, -1, -1};
        // Slot 1 takes 7 from slot 0. Slot 0's own default, 1, is free, so it gets 1 rather than
        // the taker's old 2.
        QTest::newRow("a base taken: its own default first")
            << QList<int>{7, 2, 3} << QStringList{"-", "7", "-"} << QList<int>{1, 2, 3} << INT_MIN
            << QList<int>{1, 7, 3} << QList<int>{-1, -1, -1} << QList<int>{1, -1, -1};
        // Slot 1 takes 7 and slot 2 takes 1, which is both slot 0's default and the taker's old
        // value. Slot 0 gets 3, which slot 2 gave up and which no slot holds now.
        QTest::newRow("own default held too: any value no one has")
            << QList<int>{7, 1, 3} << QStringList{"-", "7", "1"} << QList<int>{1, 2, 3} << INT_MIN
            << QList<int>{3, 7, 1} << QList<int>{-1, -1, -1} << QList<int>{1, -1, -1};
        QTest::newRow("a swap asked") << QList<int>{1, 2} << QStringList{"2", "1"} << QList<int>{1, 2} << INT_MIN
                                      << QList<int>{2, 1} << QList<int>{-1, -1} << QList<int>{-1, -1};
        // Both asking for the shared value is no clash: neither loses and neither takes.
        QTest::newRow("the shared value, twice")
            << QList<int>{1, 0} << QStringList{"-1", "-1"} << QList<int>{1, 0} << kNone << QList<int>{-1, -1}
            << QList<int>{-1, -1} << QList<int>{-1, -1};
        // Slot 0 asks for pad 0, which slot 1 has. Slot 1 gets slot 0's old 1 and is marked as
        // taken by slot 0.
        QTest::newRow("a pad taken: the other gets the taker's")
            << QList<int>{1, 0} << QStringList{"0", "-"} << QList<int>{1, 0} << kNone << QList<int>{0, 1}
            << QList<int>{-1, -1} << QList<int>{-1, 0};
    }

    void settling()
    {
        QFETCH(QList<int>, base);
        QFETCH(QStringList, wanted);
        QFETCH(QList<int>, defaults);
        QFETCH(int, shared);
        QFETCH(QList<int>, value);
        QFETCH(QList<int>, lostTo);
        QFETCH(QList<int>, takenBy);
        // settle receives the same four inputs the table lists, and all three outputs are checked
        // per slot.
        const Settled s = settle(ints(base), asked(wanted), ints(defaults), shared);
        QCOMPARE(s.value, ints(value));
        QCOMPARE(s.lostTo, ints(lostTo));
        QCOMPARE(s.takenBy, ints(takenBy));
    }

    // OK writes what the player changed over the file as it is then.
    void merging_data()
    {
        QTest::addColumn<QList<int>>("onDisk");
        QTest::addColumn<QList<int>>("started");
        QTest::addColumn<QList<int>>("chosen");
        QTest::addColumn<QList<int>>("defaults");
        QTest::addColumn<int>("shared");
        QTest::addColumn<QList<int>>("merged");

        // chosen equals started, so the player changed nothing and the file's 4, 5, 6 stand
        // unchanged.
        QTest::newRow("nothing changed: the file as it is")
            << QList<int>{4, 5, 6} << QList<int>{1, 2, 3} << QList<int>{1, 2, 3} << QList<int>{1, 2, 3} << INT_MIN
            << QList<int>{4, 5, 6};
        // Only slot 1 differs from where it started (2 to 9). The 9 goes over the file, and the
        // file's other values stay.
        QTest::newRow("a change over the file's other changes")
            << QList<int>{4, 5, 6} << QList<int>{1, 2, 3} << QList<int>{1, 9, 3} << QList<int>{1, 2, 3} << INT_MIN
            << QList<int>{4, 9, 6};
        // Slot 2 chose 4, which the file gives slot 0. Slot 0 gives way and ends on 1, its default
        // and its started value alike, while slot 1 keeps the file's 5.
        QTest::newRow("a change takes what the file gave another: it moves")
            << QList<int>{4, 5, 6} << QList<int>{1, 2, 3} << QList<int>{1, 2, 4} << QList<int>{1, 2, 3} << INT_MIN
            << QList<int>{1, 5, 4};
        // Both chose the shared no-pad value, so the file's pads are both replaced by -1 with no
        // clash.
        QTest::newRow("pads: no pad for both") << QList<int>{1, 0} << QList<int>{1, 0} << QList<int>{-1, -1}
                                               << QList<int>{1, 0} << kNone << QList<int>{-1, -1};
        // Only slot 0 changed, to pad 0, which slot 1 holds. Slot 1 moves to pad 1.
        QTest::newRow("pads: one taken, the other moves") << QList<int>{1, 0} << QList<int>{1, 0} << QList<int>{0, 0}
                                                          << QList<int>{1, 0} << kNone << QList<int>{0, 1};
    }

    void merging()
    {
        QFETCH(QList<int>, onDisk);
        QFETCH(QList<int>, started);
        QFETCH(QList<int>, chosen);
        QFETCH(QList<int>, defaults);
        QFETCH(int, shared);
        QFETCH(QList<int>, merged);
        QCOMPARE(mergeSlots(ints(onDisk), ints(started), ints(chosen), ints(defaults), shared), ints(merged));
    }

    // A zoom or a language: the player's change, else the file's.
    void mergingOneValue()
    {
        // The player left 1 as 1, so the file's 2 wins. In the next line the player changed 1 to
        // 3, so 3 wins over the file.
        QCOMPARE(mergeValue(2, 1, 1), 2);
        QCOMPARE(mergeValue(2, 1, 3), 3);
    }

    void zooms_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("isOne");
        // Only these five values are checked: 1 and 3 are zooms, and 0, 4 and -2 are not.
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("3") << 3 << true;
        QTest::newRow("4") << 4 << false;
        QTest::newRow("-2") << -2 << false;
    }

    void zooms()
    {
        QFETCH(int, zoom);
        QFETCH(bool, isOne);
        QCOMPARE(isZoom(zoom), isOne);
    }

    // The frame counts once, not zoomed.
    void fitting_data()
    {
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("availableWidth");
        QTest::addColumn<int>("availableHeight");
        QTest::addColumn<int>("frameWidth");
        QTest::addColumn<int>("frameHeight");
        QTest::addColumn<int>("zoom");

        // The content is 100 by 100 and the frame is added once. 2×100+16 = 216 wide and 2×100+40
        // = 240 high fit exactly, while 3× would need 316.
        QTest::newRow("2x with the frame exactly") << 3 << 216 << 240 << 16 << 40 << 2;
        // 215 is one short of 216, so 2× fails and the answer drops to 1.
        QTest::newRow("2x a pixel too narrow for the frame") << 3 << 215 << 240 << 16 << 40 << 1;
        QTest::newRow("no frame: 3x exactly") << 3 << 300 << 300 << 0 << 0 << 3;
        // 1000 would fit far more, but the result stops at the 2 asked for.
        QTest::newRow("never more than wanted") << 2 << 1000 << 1000 << 0 << 0 << 2;
        // Even 1× needs 100 and only 50 is there; the result is still 1, not 0.
        QTest::newRow("nothing fits: 1x") << 3 << 50 << 50 << 0 << 0 << 1;
    }

    void fitting()
    {
        QFETCH(int, wanted);
        QFETCH(int, availableWidth);
        QFETCH(int, availableHeight);
        QFETCH(int, frameWidth);
        QFETCH(int, frameHeight);
        QFETCH(int, zoom);
        // The middle argument is the unzoomed content size, 100 by 100, in every row.
        QCOMPARE(fittingZoom(wanted, {100, 100}, {availableWidth, availableHeight}, {frameWidth, frameHeight}), zoom);
    }
};

QTEST_APPLESS_MAIN(TestControlsRules)
#include "test_controls_rules.moc"
