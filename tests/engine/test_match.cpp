// The match engine driven directly: reset, tick, keys, walls, hits, result,
// display, the computer's steering and the level and mode commands.
#include "match/match.h"
#include "session/view_mirror.h"

#include <QStringList>
#include <QTest>

#include <array>
#include <climits>
#include <cstring>

using namespace poyonpa;

namespace {

// Seventeen significant digits print a double to the bit, so call logs and failure messages show
// exactly what was compared. A float argument is widened first.
QString num(double v) { return QString::number(v, 'g', 17); }

// QCOMPARE on floating values forgives the last digits; the game's numbers
// must match to the bit.
#define QCOMPARE_EXACT(actual, expected)                                                                               \
    do {                                                                                                               \
        const double actual_ = (actual), expected_ = (expected);                                                       \
        if (!(actual_ == expected_))                                                                                   \
            QFAIL(qPrintable(QStringLiteral("%1 is %2, expected %3").arg(#actual, num(actual_), num(expected_))));     \
    } while (false)

// Every bit of the match state: a stray write shows up here. What the match
// remembers of the window is no part of it.
using Bytes = QByteArray;
// The state's bytes are copied into a QByteArray so that two whole states compare with ==.
Bytes bytesOf(const Match &match)
{
    const StateBytes bytes = stateBytes(match.state());
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

QString boxName(Box box)
{
    switch (box) {
    case Box::Arena: return QStringLiteral("arena");
    case Box::PowerBar0: return QStringLiteral("bar0");
    case Box::PowerBar1: return QStringLiteral("bar1");
    }
    // Reached only for a Box value outside the three named ones.
    return QStringLiteral("?");
}

QString colourName(Rgb c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b); }

// Green starts every bar drawing; fillBox uses it to tell where a bar's latest picture begins.
constexpr Rgb kGreen = rgb(0, 255, 0);
constexpr Rgb kBlack = rgb(0, 0, 0);

// Keeps what the screen shows in a ViewMirror and writes every call down in
// order, for the checks where the order and the arguments are the point.
class RecordingView final : public View {
public:
    ViewMirror screen;
    QStringList calls;
    std::array<QStringList, 2> bars; // the fills each power bar shows

    // Sizes come from the mirror, so a test resizes the arena or a bar by setting the mirror's
    // fields before a reset or tick.
    float boxWidth(Box box) const override { return screen.boxWidth(box); }
    float boxHeight(Box box) const override { return screen.boxHeight(box); }
    // Every drawing call below is logged first and then passed to the mirror, so the log and the
    // screen state agree.
    void copyPicture(int from, int to) override
    {
        calls << QStringLiteral("copy %1>%2").arg(from).arg(to);
        screen.copyPicture(from, to);
    }
    void setSlotLeft(int slot, float left) override
    {
        calls << QStringLiteral("left %1 %2").arg(slot).arg(num(left));
        screen.setSlotLeft(slot, left);
    }
    void setSlotTop(int slot, float top) override
    {
        calls << QStringLiteral("top %1 %2").arg(slot).arg(num(top));
        screen.setSlotTop(slot, top);
    }
    void setSlotWidth(int slot, float width) override
    {
        calls << QStringLiteral("width %1 %2").arg(slot).arg(num(width));
        screen.setSlotWidth(slot, width);
    }
    void setSlotHeight(int slot, float height) override
    {
        calls << QStringLiteral("height %1 %2").arg(slot).arg(num(height));
        screen.setSlotHeight(slot, height);
    }
    void setSlotStretch(int slot, bool on) override
    {
        calls << QStringLiteral("stretch %1 %2").arg(slot).arg(on ? 1 : 0);
        screen.setSlotStretch(slot, on);
    }
    void setBannerVisible(bool visible) override
    {
        calls << QStringLiteral("banner %1").arg(visible ? 1 : 0);
        screen.setBannerVisible(visible);
    }
    void fillBox(Box box, float x1, float y1, float x2, float y2, Rgb colour) override
    {
        calls << fill(box, x1, y1, x2, y2, colour);
        screen.fillBox(box, x1, y1, x2, y2, colour);
        // A bar's picture is its last drawing, which starts with the green.
        if (box != Box::Arena) {
            QStringList &bar = bars[box == Box::PowerBar0 ? 0 : 1];
            // Clearing on green keeps only the newest drawing. After a reset, a bar holds just its
            // green fill and its black fill.
            if (colour == kGreen)
                bar.clear();
            bar << fill(box, x1, y1, x2, y2, colour);
        }
    }
    // The call itself is not logged. The base View turns it into fills, which come back through
    // fillBox and are logged there.
    void showPowerBar(Box bar, float length) override
    {
        screen.showPowerBar(bar, length);
        View::showPowerBar(bar, length); // the fills, recorded above
    }
    void outlineBox(Box box, float x, float y, float dx, float dy, Rgb colour) override
    {
        // Outlines and circles are only logged; the mirror does not keep them.
        calls << QStringLiteral("outline %1 %2 %3 +%4 +%5 %6")
                     .arg(boxName(box), num(x), num(y), num(dx), num(dy), colourName(colour));
    }
    void circle(Box box, float cx, float cy, float radius, Rgb colour) override
    {
        calls << QStringLiteral("circle %1 %2 %3 r%4 %5")
                     .arg(boxName(box), num(cx), num(cy), num(radius), colourName(colour));
    }
    void setTimerInterval(int milliseconds) override
    {
        calls << QStringLiteral("timer %1").arg(milliseconds);
        screen.setTimerInterval(milliseconds);
    }

    // Static so that tests build their expected strings with the same formatting as the log.
    static QString fill(Box box, float x1, float y1, float x2, float y2, Rgb colour)
    {
        return QStringLiteral("fill %1 %2 %3 %4 %5 %6")
            .arg(boxName(box), num(x1), num(y1), num(x2), num(y2), colourName(colour));
    }

    // Prefix match: "fill bar" picks out both bars' fills but not the arena's.
    QStringList callsOf(const QString &prefix) const
    {
        QStringList out;
        for (const QString &c : calls)
            if (c.startsWith(prefix))
                out << c;
        return out;
    }
    // Counts only entries equal to the whole string, not prefixes.
    int count(const QString &call) const { return static_cast<int>(calls.count(call)); }
};

// A match started as the program starts it, with the call log emptied.
struct Game {
    RecordingView view;
    // Declared after view, so the view exists before the match is built around it.
    Match match{view};

    Game()
    {
        // startUp does the program's first reset. Its calls are then dropped, so each test sees
        // only what it caused.
        match.startUp();
        view.calls.clear();
    }

    // Puts a body somewhere without it counting as a move for the display.
    void place(int body, double x, double y, double vx = 0, double vy = 0)
    {
        const auto b = static_cast<std::size_t>(body);
        // Old and new positions are set equal, which is what keeps the display from treating the
        // placement as a move.
        match.x[b] = match.oldx[b] = x;
        match.y[b] = match.oldy[b] = y;
        match.vx[b] = vx;
        match.vy[b] = vy;
    }
    // Both bodies at rest, well apart and away from every wall.
    void spreadOut()
    {
        // 400 apart across, well beyond the 32 that counts as contact, and inside the wall lines
        // at 673 and 401.
        place(0, 100, 100);
        place(1, 500, 300);
    }
    void tick()
    {
        // The log is cleared first, so after a tick it holds only that tick's calls.
        view.calls.clear();
        match.tick();
    }
    QString face(int slot) const
    {
        // Slots 0 and 1 are the bodies' faces; slot 2 is player 1's icon and slot 3 player 2's.
        return QString::fromLatin1(pictureName(view.screen.faceSlots[static_cast<std::size_t>(slot)].picture));
    }
};

} // namespace

// Each group of slots drives one Match through a RecordingView and checks its state to the bit and
// its view calls in order.
class TestMatch : public QObject {
    Q_OBJECT

private slots:
    // Start-up and reset
    void startUpDefaults();
    void resetFaceChoice_data();
    void resetFaceChoice();
    void resetDrawsArenaThenPlacesBodiesAndFillsBars();
    void resetFollowsArenaSize_data();
    void resetFollowsArenaSize();
    void resetKeepsKeysAndSettings();
    void restartAfterEndHidesBannerAndShrinksWinner();

    // Keyboard
    void keyThrust_data();
    void keyThrust();
    void keyPressedBetweenTicksOnlySetsPlaying();
    void keyCodeOutsideTable_data();
    void keyCodeOutsideTable();
    void keysAfterEndMoveNothing();

    // Walls
    void walls_data();
    void walls();
    void hurtFaceByMode_data();
    void hurtFaceByMode();

    // Collision
    void contactDistance_data();
    void contactDistance();
    void headOnHitSwapsVelocities();
    void sameWayBodiesStayInContact();
    void verticalVelocityThroughInt16_data();
    void verticalVelocityThroughInt16();
    void pushPastWallIsBouncedNextTick();

    // Result
    void matchEnd_data();
    void matchEnd();
    void endDisplay();
    void endTickRunsWallsDisplayAndHitButNoMove();
    void afterEndOnlyLosersHurtFace_data();
    void afterEndOnlyLosersHurtFace();

    // Display
    void powerBar_data();
    void powerBar();
    void displayMovesOnlyChangedCoordinates_data();
    void displayMovesOnlyChangedCoordinates();

    // Computer steering
    void steering_data();
    void steering();
    void steeringReadsSettingsEveryTick();

    // Level and mode commands
    void levelCommandGate();
    void levelOk_data();
    void levelOk();
    void levelOkFace_data();
    void levelOkFace();
    void secretFacesOffKeepsFaceUntilReset();
    void doubleClick_data();
    void doubleClick();
    void modeCommandsReset_data();
    void modeCommandsReset();
};

// ---------------------------------------------------------------- reset

void TestMatch::startUpDefaults()
{
    RecordingView view;
    Match match(view);
    QCOMPARE(view.screen.timerInterval, 0); // no tick before the first reset
    match.startUp();

    QCOMPARE(match.players, 2);
    QCOMPARE_EXACT(match.computerLevel, 1.0);
    QCOMPARE_EXACT(match.computerLookAhead, 10.0);
    QCOMPARE_EXACT(match.computerThrustCut, 0.7);
    QCOMPARE_EXACT(match.secretFaces, 0.0);
    QCOMPARE(match.fullPower, 1000);
    QCOMPARE_EXACT(match.gameOver, 0.0);
    QCOMPARE(match.playing, 0);
    QCOMPARE_EXACT(match.keyThrust[0], 1.7);
    QCOMPARE_EXACT(match.keyThrust[1], 1.7);
    QCOMPARE_EXACT(match.x[0], 0.0);
    QCOMPARE_EXACT(match.y[0], 0.0);
    // Each old coordinate differs from the position by one; the reset log below shows top and left
    // written for both bodies.
    QCOMPARE_EXACT(match.oldx[0], 1.0);
    QCOMPARE_EXACT(match.oldy[0], 1.0);
    // The start corner is the arena size less 40: 705−40 = 665 and 433−40 = 393.
    QCOMPARE_EXACT(match.x[1], 665.0);
    QCOMPARE_EXACT(match.y[1], 393.0);
    QCOMPARE_EXACT(match.oldx[1], 666.0);
    QCOMPARE_EXACT(match.oldy[1], 394.0);
    for (std::size_t b = 0; b < 2; ++b) {
        QCOMPARE_EXACT(match.vx[b], 0.0);
        QCOMPARE_EXACT(match.vy[b], 0.0);
        QCOMPARE_EXACT(match.power[b], 1000.0);
        const SlotState &s = view.screen.faceSlots[b];
        QCOMPARE_EXACT(s.width, 32.0f);
        QCOMPARE_EXACT(s.height, 32.0f);
        QVERIFY(!s.stretch);
    }
    // The first reset starts a 10 ms timer.
    QCOMPARE(view.screen.timerInterval, 10);
    QVERIFY(!view.screen.bannerVisible);
}

void TestMatch::resetFaceChoice_data()
{
    QTest::addColumn<int>("players");
    QTest::addColumn<double>("secretFaces");
    QTest::addColumn<double>("level");
    QTest::addColumn<QString>("face");

    // Only one player with secret faces on gives the computer's body a level face, pc0 to pc2.
    // Every other row keeps red.
    QTest::newRow("two players, secret off") << 2 << 0.0 << 1.0 << "red";
    QTest::newRow("two players, secret on") << 2 << 1.0 << 2.0 << "red";
    QTest::newRow("one player, secret off") << 1 << 0.0 << 2.0 << "red";
    QTest::newRow("one player, secret on, level 0") << 1 << 1.0 << 0.0 << "pc0";
    QTest::newRow("one player, secret on, level 1") << 1 << 1.0 << 1.0 << "pc1";
    QTest::newRow("one player, secret on, level 2") << 1 << 1.0 << 2.0 << "pc2";
}

void TestMatch::resetFaceChoice()
{
    QFETCH(int, players);
    QFETCH(double, secretFaces);
    QFETCH(double, level);
    QFETCH(QString, face);

    Game g;
    g.match.players = static_cast<std::int16_t>(players);
    g.match.secretFaces = secretFaces;
    g.match.computerLevel = level;
    g.match.restart();

    QCOMPARE(g.face(0), face);
    // Slot 2, player 1's icon, follows body 0's face.
    QCOMPARE(g.face(2), face);
    QCOMPARE(g.face(1), QStringLiteral("blue"));
}

void TestMatch::resetDrawsArenaThenPlacesBodiesAndFillsBars()
{
    Game g;
    g.match.reset();

    const Rgb pink = rgb(180, 150, 150);
    const Rgb line = rgb(200, 30, 0);
    // Order of a reset: face copies, banner off, timer, stretch off, then the arena, whose middle
    // line is at 705/2 = 352.5 and whose circle has radius 100 at 352.5, 216.5. Then each body's
    // top before its left, and its bar full green with a black fill from 233 to 233, which has no
    // width.
    const QStringList expected{
        QStringLiteral("copy 6>0"),
        QStringLiteral("copy 6>2"),
        QStringLiteral("banner 0"),
        QStringLiteral("timer 10"),
        QStringLiteral("stretch 0 0"),
        QStringLiteral("stretch 1 0"),
        RecordingView::fill(Box::Arena, 0, 0, 705, 433, pink),
        QStringLiteral("outline arena 352.5 0 +0 +433 %1").arg(colourName(line)),
        QStringLiteral("circle arena 352.5 216.5 r100 %1").arg(colourName(line)),
        QStringLiteral("top 0 0"),
        QStringLiteral("left 0 0"),
        RecordingView::fill(Box::PowerBar0, 0, 0, 233, 33, kGreen),
        RecordingView::fill(Box::PowerBar0, 233, 0, 233, 33, kBlack),
        QStringLiteral("top 1 393"),
        QStringLiteral("left 1 665"),
        RecordingView::fill(Box::PowerBar1, 0, 0, 233, 33, kGreen),
        RecordingView::fill(Box::PowerBar1, 233, 0, 233, 33, kBlack),
    };
    QCOMPARE(g.view.calls, expected);
}

void TestMatch::resetFollowsArenaSize_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("y1");
    QTest::addColumn<QString>("middle");

    // 705−40 = 665 and 433−40 = 393; the middle line is at 352.5.
    QTest::newRow("shipped layout") << 705.0f << 433.0f << 665.0 << 393.0 << "352.5";
    QTest::newRow("smaller") << 301.0f << 200.0f << 261.0 << 160.0 << "150.5";
    // W and H are single precision; x(1) is rounded to single, y(1) is not.
    QTest::newRow("fractional") << 500.25f << 300.75f << 460.25 << 260.75 << "250.125";
}

void TestMatch::resetFollowsArenaSize()
{
    QFETCH(float, width);
    QFETCH(float, height);
    QFETCH(double, x1);
    QFETCH(double, y1);
    QFETCH(QString, middle);

    Game g;
    g.view.screen.arenaWidth = width;
    g.view.screen.arenaHeight = height;
    g.match.restart();

    QCOMPARE_EXACT(g.match.x[1], x1);
    QCOMPARE_EXACT(g.match.y[1], y1);
    QCOMPARE_EXACT(g.match.oldx[1], x1 + 1);
    QCOMPARE_EXACT(g.match.oldy[1], y1 + 1);
    QVERIFY(g.view.calls.contains(RecordingView::fill(Box::Arena, 0, 0, width, height, rgb(180, 150, 150))));
    const QStringList outline = g.view.callsOf(QStringLiteral("outline"));
    QCOMPARE(outline.size(), 1);
    // The one outline is the middle line, from y 0 down the full arena height.
    QVERIFY2(outline[0].startsWith(QStringLiteral("outline arena %1 0 +0 +%2 ").arg(middle, num(height))),
             qPrintable(outline[0]));
}

void TestMatch::resetKeepsKeysAndSettings()
{
    Game g;
    g.match.keyDown(vk::Right);
    // Level 0 sets look-ahead 30. Double-clicking slot 2 turns secret faces on.
    g.match.confirmLevel(0);
    g.match.doubleClickSlot(2);
    // With body 1's power at 0, the tick ends the match and body 0 wins.
    g.match.power[1] = 0;
    g.tick(); // ends the match: winner 0
    QCOMPARE(g.match.winner, 0);

    g.match.restart();
    // The restart keeps the held key, the winner and all three settings, and clears only playing.
    QCOMPARE(g.match.keyHeld[vk::Right], 1);
    QCOMPARE(g.match.playing, 0);
    QCOMPARE(g.match.winner, 0);
    QCOMPARE_EXACT(g.match.computerLevel, 0.0);
    QCOMPARE_EXACT(g.match.computerLookAhead, 30.0);
    QCOMPARE_EXACT(g.match.secretFaces, 1.0);

    // The held key pushes from the first tick of the new match.
    g.tick();
    QCOMPARE_EXACT(g.match.vx[1], 1.7);
    // A key still held from before is no new press, so playing stays 0 even though it pushes.
    QCOMPARE(g.match.playing, 0);
}

void TestMatch::restartAfterEndHidesBannerAndShrinksWinner()
{
    Game g;
    // Body 0 at 0 power ends the match on the next tick, with body 1 as the winner.
    g.match.power[0] = 0;
    g.tick();
    QCOMPARE_EXACT(g.match.gameOver, 1.0);
    QVERIFY(g.view.screen.bannerVisible);

    g.match.restart();
    QVERIFY(!g.view.screen.bannerVisible);
    QCOMPARE_EXACT(g.match.gameOver, 0.0);
    // The winner's enlarged slot is back to 32 by 32, unstretched, at the start corner 665, 393.
    const SlotState &winner = g.view.screen.faceSlots[1];
    QCOMPARE_EXACT(winner.width, 32.0f);
    QCOMPARE_EXACT(winner.height, 32.0f);
    QVERIFY(!winner.stretch);
    QCOMPARE_EXACT(winner.left, 665.0f);
    QCOMPARE_EXACT(winner.top, 393.0f);
}

// ---------------------------------------------------------------- keyboard

void TestMatch::keyThrust_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("players");
    QTest::addColumn<double>("vx0");
    QTest::addColumn<double>("vy0");
    QTest::addColumn<double>("vx1");
    QTest::addColumn<double>("vy1");

    using L = QList<int>;
    // Arrows drive body 1 and W, A, S and D drive body 0, each by 1.7 per tick. Up and W are
    // negative y.
    QTest::newRow("left") << L{vk::Left} << 2 << 0.0 << 0.0 << -1.7 << 0.0;
    QTest::newRow("right") << L{vk::Right} << 2 << 0.0 << 0.0 << 1.7 << 0.0;
    QTest::newRow("up") << L{vk::Up} << 2 << 0.0 << 0.0 << 0.0 << -1.7;
    QTest::newRow("down") << L{vk::Down} << 2 << 0.0 << 0.0 << 0.0 << 1.7;
    QTest::newRow("A") << L{vk::A} << 2 << -1.7 << 0.0 << 0.0 << 0.0;
    QTest::newRow("D") << L{vk::D} << 2 << 1.7 << 0.0 << 0.0 << 0.0;
    QTest::newRow("W") << L{vk::W} << 2 << 0.0 << -1.7 << 0.0 << 0.0;
    QTest::newRow("S") << L{vk::S} << 2 << 0.0 << 1.7 << 0.0 << 0.0;
    // Opposite keys cancel on their own axis only.
    QTest::newRow("left and right cancel, up still pushes")
        << L{vk::Left, vk::Right, vk::Up} << 2 << 0.0 << 0.0 << 0.0 << -1.7;
    QTest::newRow("W and S cancel, D still pushes") << L{vk::W, vk::S, vk::D} << 2 << 1.7 << 0.0 << 0.0 << 0.0;
    QTest::newRow("both players at once") << L{vk::A, vk::S, vk::Right, vk::Up} << 2 << -1.7 << 1.7 << 1.7 << -1.7;
    // With one player, body 0 is the computer's, and W, A, S and D push nothing.
    QTest::newRow("one player: WASD push nothing") << L{vk::W, vk::A} << 1 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("one player: arrows still push") << L{vk::Down, vk::S} << 1 << 0.0 << 0.0 << 0.0 << 1.7;
    // Code 16 is not a thrust key: it counts as a press but adds no velocity.
    QTest::newRow("shift pushes nothing") << L{16} << 2 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestMatch::keyThrust()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, players);
    QFETCH(double, vx0);
    QFETCH(double, vy0);
    QFETCH(double, vx1);
    QFETCH(double, vy1);

    Game g;
    g.match.players = static_cast<std::int16_t>(players);
    // Keeps the computer's hand off body 0: no thrust, no look-ahead.
    g.match.computerThrustCut = 1.7;
    g.match.computerLookAhead = 0;
    g.spreadOut();
    for (int k : keys)
        g.match.keyDown(k);
    g.tick();

    QCOMPARE(g.match.playing, 1);
    QCOMPARE_EXACT(g.match.vx[0], vx0);
    QCOMPARE_EXACT(g.match.vy[0], vy0);
    QCOMPARE_EXACT(g.match.vx[1], vx1);
    QCOMPARE_EXACT(g.match.vy[1], vy1);

    // Held for three more ticks: each adds the same thrust again.
    g.tick();
    g.tick();
    g.tick();
    // The expected value is built by adding one thrust per tick rather than multiplying by four.
    // The exact comparison would catch a last-bit difference between the two.
    QCOMPARE_EXACT(g.match.vx[1], vx1 + vx1 + vx1 + vx1);
    QCOMPARE_EXACT(g.match.vy[0], vy0 + vy0 + vy0 + vy0);
}

void TestMatch::keyPressedBetweenTicksOnlySetsPlaying()
{
    Game g;
    g.spreadOut();
    g.match.keyDown(vk::Right);
    // Down and up before any tick: the tick sees no held key, so nothing is pushed, but the press
    // has already set playing.
    g.match.keyUp(vk::Right);
    QCOMPARE(g.match.playing, 1);
    g.tick();
    QCOMPARE_EXACT(g.match.vx[1], 0.0);
    QCOMPARE(g.match.keyHeld[vk::Right], 0);
    QCOMPARE(g.match.playing, 1); // a key-up does not clear it
}

void TestMatch::keyCodeOutsideTable_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("-1") << -1;
    // Rows name 501 as just past the table. The rest go further out, up to the ends of int.
    QTest::newRow("501, just past the table") << 501;
    QTest::newRow("502") << 502;
    QTest::newRow("65536") << 65536;
    QTest::newRow("INT_MIN") << INT_MIN;
    QTest::newRow("INT_MAX") << INT_MAX;
}

// Regression, key code out of range: the table has no entry for such a code,
// so the press writes nowhere, yet it still counts as a press.
void TestMatch::keyCodeOutsideTable()
{
    QFETCH(int, code);
    Game g;
    const Bytes before = bytesOf(g.match);

    g.match.keyDown(code);
    QCOMPARE(g.match.playing, std::int16_t{1});
    // playing is set back to 0 so the byte comparison covers everything but that one expected
    // change.
    g.match.playing = 0;
    QVERIFY(bytesOf(g.match) == before);

    g.match.keyUp(code);
    QVERIFY(bytesOf(g.match) == before);
    // An out-of-range code draws nothing.
    QVERIFY(g.view.calls.isEmpty());
}

void TestMatch::keysAfterEndMoveNothing()
{
    Game g;
    g.spreadOut();
    // Power −1 ends the match with body 0 as winner, and the end clears playing.
    g.match.power[1] = -1;
    g.tick();
    QCOMPARE_EXACT(g.match.gameOver, 1.0);
    QCOMPARE(g.match.playing, 0);

    g.match.keyDown(vk::Right);
    QCOMPARE(g.match.playing, 1);
    for (int t = 0; t < 3; ++t)
        g.tick();
    QCOMPARE_EXACT(g.match.vx[1], 0.0);
    QCOMPARE_EXACT(g.match.x[1], 500.0);
    QCOMPARE_EXACT(g.match.gameOver, 1.0);
    // Each tick after the end logs only copy 5>1, the loser's slot 1 being redrawn. The position
    // stays at 500 despite the held key.
    QCOMPARE(g.view.calls, QStringList{QStringLiteral("copy 5>1")});
}

// ---------------------------------------------------------------- walls

void TestMatch::walls_data()
{
    QTest::addColumn<float>("arenaW");
    QTest::addColumn<float>("arenaH");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("vx");
    QTest::addColumn<double>("vy");
    QTest::addColumn<double>("xAfter");
    QTest::addColumn<double>("yAfter");
    QTest::addColumn<double>("vxAfter");
    QTest::addColumn<double>("vyAfter");
    QTest::addColumn<double>("power");
    QTest::addColumn<int>("hurts");

    // Body 0, alone, in the shipped arena: it bounces at x 0 and 673, y 0 and 401.
    QTest::newRow("at rest") << 705.f << 433.f << 300.0 << 200.0 << 0.0 << 0.0 << 300.0 << 200.0 << 0.0 << 0.0 << 1000.0
                             << 0;
    // 663+10 = 673 lands exactly on the line, so there is no bounce, no cost and no hurt face.
    QTest::newRow("right: lands on the line")
        << 705.f << 433.f << 663.0 << 200.0 << 10.0 << 0.0 << 673.0 << 200.0 << 10.0 << 0.0 << 1000.0 << 0;
    // 670+10 = 680 passes 673. The body is clamped to 673, the velocity is reversed and the power
    // drops by the speed, to 990.
    QTest::newRow("right: passes the line")
        << 705.f << 433.f << 670.0 << 200.0 << 10.0 << 0.0 << 673.0 << 200.0 << -10.0 << 0.0 << 990.0 << 1;
    QTest::newRow("left: lands on the line")
        << 705.f << 433.f << 10.0 << 200.0 << -10.0 << 0.0 << 0.0 << 200.0 << -10.0 << 0.0 << 1000.0 << 0;
    // 2−2.5 = −0.5 passes 0, so the body is clamped to 0, the velocity becomes 2.5 and the power
    // is 997.5.
    QTest::newRow("left: passes the line, fractional speed")
        << 705.f << 433.f << 2.0 << 200.0 << -2.5 << 0.0 << 0.0 << 200.0 << 2.5 << 0.0 << 997.5 << 1;
    QTest::newRow("bottom: lands on the line")
        << 705.f << 433.f << 300.0 << 391.0 << 0.0 << 10.0 << 300.0 << 401.0 << 0.0 << 10.0 << 1000.0 << 0;
    QTest::newRow("bottom: passes the line")
        << 705.f << 433.f << 300.0 << 395.0 << 0.0 << 10.0 << 300.0 << 401.0 << 0.0 << -10.0 << 990.0 << 1;
    QTest::newRow("top: lands on the line")
        << 705.f << 433.f << 300.0 << 10.0 << 0.0 << -10.0 << 300.0 << 0.0 << 0.0 << -10.0 << 1000.0 << 0;
    QTest::newRow("top: passes the line")
        << 705.f << 433.f << 300.0 << 5.0 << 0.0 << -7.0 << 300.0 << 0.0 << 0.0 << 7.0 << 993.0 << 1;
    // Two walls in one tick: each reverses its own axis and costs its own speed, 10+10 = 20. That
    // gives two hurt copies.
    QTest::newRow("corner: right and bottom")
        << 705.f << 433.f << 670.0 << 395.0 << 10.0 << 10.0 << 673.0 << 401.0 << -10.0 << -10.0 << 980.0 << 2;
    // 5−7 = −2 and 2−3 = −1 are both clamped to 0, costing 7+3 = 10.
    QTest::newRow("corner: left and top")
        << 705.f << 433.f << 5.0 << 2.0 << -7.0 << -3.0 << 0.0 << 0.0 << 7.0 << 3.0 << 990.0 << 2;
    // Single precision at 401 cannot tell 401.00001 from 401: no bounce yet.
    QTest::newRow("bottom: past by less than single precision")
        << 705.f << 433.f << 300.0 << 401.00001 << 0.0 << 0.0 << 300.0 << 401.00001 << 0.0 << 0.0 << 1000.0 << 0;
    QTest::newRow("bottom: past by what single precision sees")
        << 705.f << 433.f << 300.0 << 401.0001 << 0.0 << 0.0 << 300.0 << 401.0 << 0.0 << 0.0 << 1000.0 << 1;
    // The right wall compares in double: the same hair does bounce there.
    QTest::newRow("right: past by a hair")
        << 705.f << 433.f << 673.00001 << 200.0 << 0.0 << 0.0 << 673.0 << 200.0 << 0.0 << 0.0 << 1000.0 << 1;
    // The lines move with the arena: 400−32 = 368 and 300−32 = 268. 370 and 270 both pass them.
    QTest::newRow("walls follow the arena size")
        << 400.f << 300.f << 360.0 << 260.0 << 10.0 << 10.0 << 368.0 << 268.0 << -10.0 << -10.0 << 980.0 << 2;
}

void TestMatch::walls()
{
    QFETCH(float, arenaW);
    QFETCH(float, arenaH);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, vx);
    QFETCH(double, vy);
    QFETCH(double, xAfter);
    QFETCH(double, yAfter);
    QFETCH(double, vxAfter);
    QFETCH(double, vyAfter);
    QFETCH(double, power);
    QFETCH(int, hurts);

    Game g;
    g.view.screen.arenaWidth = arenaW;
    g.view.screen.arenaHeight = arenaH;
    g.place(0, x, y, vx, vy);
    // Body 1 is parked away from body 0 in every row and from the walls, so only body 0's wall
    // hits show.
    g.place(1, 120, 150);
    g.tick();

    QCOMPARE_EXACT(g.match.x[0], xAfter);
    QCOMPARE_EXACT(g.match.y[0], yAfter);
    QCOMPARE_EXACT(g.match.vx[0], vxAfter);
    QCOMPARE_EXACT(g.match.vy[0], vyAfter);
    QCOMPARE_EXACT(g.match.power[0], power);
    // One copy 4>0 per wall crossed, so a corner logs it twice.
    QCOMPARE(g.view.count(QStringLiteral("copy 4>0")), hurts);
    QCOMPARE(g.face(0), hurts ? QStringLiteral("redhurt") : QStringLiteral("red"));
    QCOMPARE_EXACT(g.match.power[1], 1000.0);

    // The bar shows wall damage in the same tick.
    QCOMPARE_EXACT(g.view.screen.barLength[0], static_cast<float>(power * 233 / 1000));
}

void TestMatch::hurtFaceByMode_data()
{
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("body");
    QTest::addColumn<QString>("face");

    QTest::newRow("two players, body 0") << 2 << 0 << "redhurt";
    QTest::newRow("two players, body 1") << 2 << 1 << "bluehurt";
    QTest::newRow("one player, the computer's body") << 1 << 0 << "red";
    QTest::newRow("one player, body 1") << 1 << 1 << "bluehurt";
}

void TestMatch::hurtFaceByMode()
{
    QFETCH(int, players);
    QFETCH(int, body);
    QFETCH(QString, face);

    Game g;
    g.match.players = static_cast<std::int16_t>(players);
    g.spreadOut();
    // 3−5 = −2 passes the left wall, costing 5.
    g.place(body, 3, 200, -5, 0);
    g.tick();
    // The guard makes sure the row's face really follows a bounce and not an untouched body.
    QVERIFY(g.match.power[static_cast<std::size_t>(body)] < 1000); // it did bounce
    // In one-player mode, the computer's body 0 pays for the wall but never shows a hurt face.
    QCOMPARE(g.face(body), face);

    // The next tick's move puts the normal face back.
    g.tick();
    QCOMPARE(g.face(body), body == 0 ? QStringLiteral("red") : QStringLiteral("blue"));
}

// ---------------------------------------------------------------- collision

void TestMatch::contactDistance_data()
{
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::addColumn<bool>("contact");

    // Contact needs both gaps under 32. Exactly 32 on either axis only touches.
    QTest::newRow("32 across: touching only") << 32.0 << 0.0 << false;
    QTest::newRow("32 down: touching only") << 0.0 << 32.0 << false;
    QTest::newRow("-32 across") << -32.0 << 10.0 << false;
    QTest::newRow("31.9 both ways") << 31.9 << 31.9 << true;
    QTest::newRow("-31.9 both ways") << -31.9 << -31.9 << true;
    QTest::newRow("31.9 across, 32 down") << 31.9 << 32.0 << false;
    QTest::newRow("same place") << 0.0 << 0.0 << true;
}

void TestMatch::contactDistance()
{
    QFETCH(double, dx);
    QFETCH(double, dy);
    QFETCH(bool, contact);

    // At rest: a contact costs nothing and moves nothing, but both wince,
    // and again in every tick it lasts.
    Game g;
    g.place(0, 300, 200);
    g.place(1, 300 + dx, 200 + dy);
    for (int t = 0; t < 2; ++t) {
        g.tick();
        QCOMPARE(g.face(0), contact ? QStringLiteral("redhurt") : QStringLiteral("red"));
        QCOMPARE(g.face(1), contact ? QStringLiteral("bluehurt") : QStringLiteral("blue"));
        QCOMPARE_EXACT(g.match.power[0], 1000.0);
        QCOMPARE_EXACT(g.match.power[1], 1000.0);
        // At rest there is no push: body 1 stays where it was put, whether or not they touch.
        QCOMPARE_EXACT(g.match.x[1], 300 + dx);
        QCOMPARE_EXACT(g.match.y[1], 200 + dy);
    }
    // A contact ends the tick's log with both hurt copies, body 0's first.
    if (contact)
        QCOMPARE(g.view.calls.mid(g.view.calls.size() - 2), (QStringList{"copy 4>0", "copy 5>1"}));
}

void TestMatch::headOnHitSwapsVelocities()
{
    // At the contact test body 0 is at 100 and body 1 at 120, same y.
    Game g;
    g.place(0, 95, 200, 5, 0);
    g.place(1, 125, 200, -5, 0);
    g.tick();

    // Each loses the other's speed, 5, and is pushed back by its own.
    QCOMPARE_EXACT(g.match.power[0], 995.0);
    QCOMPARE_EXACT(g.match.power[1], 995.0);
    QCOMPARE_EXACT(g.match.x[0], 95.0);  // pushed 5 to the left
    QCOMPARE_EXACT(g.match.x[1], 125.0); // pushed 5 to the right
    QCOMPARE_EXACT(g.match.vx[0], -5.0);
    QCOMPARE_EXACT(g.match.vx[1], 5.0);
    QCOMPARE_EXACT(g.match.y[0], 200.0);
    QCOMPARE_EXACT(g.match.y[1], 200.0);
    // The push shows at the next display, not this one.
    QCOMPARE_EXACT(g.view.screen.faceSlots[0].left, 100.0f);
    QCOMPARE_EXACT(g.view.screen.faceSlots[1].left, 120.0f);
    // Collision damage reaches the bars one tick later.
    QCOMPARE_EXACT(g.view.screen.barLength[0], 233.0f);

    // Apart from now on.
    g.tick();
    QCOMPARE_EXACT(g.match.x[0], 90.0);
    QCOMPARE_EXACT(g.match.x[1], 130.0);
    QCOMPARE_EXACT(g.match.power[0], 995.0);
    QCOMPARE_EXACT(g.match.power[1], 995.0);
    // The bar catches up a tick late: 995×233/1000.
    QCOMPARE_EXACT(g.view.screen.barLength[0], static_cast<float>(995.0 * 233 / 1000));
}

void TestMatch::sameWayBodiesStayInContact()
{
    // At the first contact test body 0 is at 105 moving 5, body 1 at 133
    // moving 4: 28 apart.
    Game g;
    g.place(0, 100, 200, 5, 0);
    g.place(1, 129, 200, 4, 0);

    double expected0 = 1000, expected1 = 1000;
    int ticks = 0;
    // Stops before body 1's next move would reach the right wall, so no wall cost mixes into the
    // sums.
    while (g.match.x[1] + g.match.vx[1] <= 673) {
        const double v0 = g.match.vx[0], v1 = g.match.vx[1];
        g.tick();
        ++ticks;
        // Each tick a body loses the other's speed from before the tick; the speeds then swap.
        expected1 -= v0;
        expected0 -= v1;
        QCOMPARE_EXACT(g.match.power[1], expected1);
        QCOMPARE_EXACT(g.match.power[0], expected0);
        QCOMPARE_EXACT(g.match.x[1] - g.match.x[0], 29.0);
        QCOMPARE_EXACT(g.match.vx[0], v1);
        QCOMPARE_EXACT(g.match.vx[1], v0);
    }
    QVERIFY(ticks > 50); // all the way to the right wall
    // The two speeds 5 and 4 only swap, so together they lose 9 per tick.
    QCOMPARE_EXACT(expected0 + expected1, 2000.0 - 9 * ticks);
}

void TestMatch::verticalVelocityThroughInt16_data()
{
    QTest::addColumn<double>("vy0");
    QTest::addColumn<double>("vy1");
    QTest::addColumn<double>("vy1After");

    // 2.5 becomes 2 and 3.5 becomes 4: halves go to the even neighbour.
    QTest::newRow("2.5 to 2") << 2.5 << 1.25 << 2.0;
    QTest::newRow("3.5 to 4") << 3.5 << 0.0 << 4.0;
    QTest::newRow("-2.5 to -2") << -2.5 << 0.0 << -2.0;
    QTest::newRow("0.5 to 0") << 0.5 << 0.0 << 0.0;
    QTest::newRow("0.7 to 1") << 0.7 << 0.0 << 1.0;
    QTest::newRow("-3.5 to -4") << -3.5 << 0.0 << -4.0;
    QTest::newRow("-0.4 to 0") << -0.4 << 0.0 << 0.0;
    QTest::newRow("whole numbers stay") << -7.0 << 3.0 << -7.0;
    QTest::newRow("top of the range") << 32767.0 << 32767.0 << 32767.0;
    // 32767.5 rounds to 32768, which is over the top of the range, so it is held at 32767.
    QTest::newRow("32767.5 rounds up and saturates") << 32767.5 << 32767.5 << 32767.0;
    QTest::newRow("too fast downwards saturates") << 40000.0 << 40000.0 << 32767.0;
    QTest::newRow("too fast upwards saturates") << -40000.0 << -40000.0 << -32768.0;
    QTest::newRow("bottom of the range") << -32768.0 << -32768.0 << -32768.0;
}

// Regression, 16-bit temporary overflow: body 0's vertical velocity goes to
// body 1 through a 16-bit integer, rounded half to even and held to its range.
void TestMatch::verticalVelocityThroughInt16()
{
    QFETCH(double, vy0);
    QFETCH(double, vy1);
    QFETCH(double, vy1After);

    // A tall arena leaves room for the fast rows to move without a wall.
    Game g;
    // Both bodies sit 10 apart across at y 100000 with the same or nearly the same vertical speed,
    // so every row is a contact far from the top and bottom walls.
    g.view.screen.arenaHeight = 200000;
    g.place(0, 300, 100000, 0, vy0);
    g.place(1, 310, 100000, 0, vy1);
    g.tick();

    QCOMPARE(g.face(1), QStringLiteral("bluehurt")); // it was a contact
    // Body 0 takes body 1's vertical velocity unchanged; only the other direction goes through 16
    // bits.
    QCOMPARE_EXACT(g.match.vy[0], vy1);
    QCOMPARE_EXACT(g.match.vy[1], vy1After);
}

void TestMatch::pushPastWallIsBouncedNextTick()
{
    // Body 1 comes in fast from the left and pushes body 0 past the right wall.
    Game g;
    g.place(0, 660, 200, -10, 0);
    g.place(1, 620, 200, 30, 0);
    g.tick();
    // Both move to 650 and touch. The push carries body 0 to 680, past 673, and the swap gives it
    // body 1's 30. The walls are not looked at again in that tick.
    QCOMPARE_EXACT(g.match.x[0], 680.0); // beyond the line for now
    QCOMPARE_EXACT(g.match.vx[0], 30.0);

    g.tick();
    // The next tick's move takes it to 710, and the wall clamps it to 673 and reverses it.
    QCOMPARE_EXACT(g.match.x[0], 673.0);
    QCOMPARE_EXACT(g.match.vx[0], -30.0);
    QCOMPARE_EXACT(g.match.power[0], 1000.0 - 30 - 30); // the hit, then the wall
    QCOMPARE_EXACT(g.match.power[1], 1000.0 - 10);
}

// ---------------------------------------------------------------- result

void TestMatch::matchEnd_data()
{
    QTest::addColumn<double>("power0");
    QTest::addColumn<double>("power1");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<int>("winner");

    // 0.001 is still above 0, so the match goes on.
    QTest::newRow("both above 0") << 0.001 << 1000.0 << false << 0;
    QTest::newRow("body 0 at exactly 0") << 0.0 << 1000.0 << true << 1;
    QTest::newRow("body 1 at exactly 0") << 1000.0 << 0.0 << true << 0;
    QTest::newRow("body 1 below 0") << 500.0 << -0.5 << true << 0;
    // When both reach 0 in the same tick, body 0 is named winner.
    QTest::newRow("both at 0: body 0 wins") << 0.0 << 0.0 << true << 0;
    QTest::newRow("both below 0: body 0 wins") << -50.0 << -1.0 << true << 0;
}

void TestMatch::matchEnd()
{
    QFETCH(double, power0);
    QFETCH(double, power1);
    QFETCH(bool, ends);
    QFETCH(int, winner);

    Game g;
    g.spreadOut();
    // A press sets playing, so an ending tick can be seen clearing it.
    g.match.keyDown(vk::Right);
    g.match.power[0] = power0;
    g.match.power[1] = power1;
    g.tick();

    QCOMPARE_EXACT(g.match.gameOver, ends ? 1.0 : 0.0);
    QCOMPARE(g.match.playing, ends ? 0 : 1);
    QCOMPARE(g.view.screen.bannerVisible, ends);
    if (!ends)
        return;
    QCOMPARE(g.match.winner, winner);
    // The tick after the end shows the loser's hurt face; the winner keeps its normal one.
    g.tick();
    const int loser = 1 - winner;
    QCOMPARE(g.face(loser), loser == 0 ? QStringLiteral("redhurt") : QStringLiteral("bluehurt"));
    QCOMPARE(g.face(winner), winner == 0 ? QStringLiteral("red") : QStringLiteral("blue"));
}

void TestMatch::endDisplay()
{
    Game g;
    g.spreadOut();
    g.match.power[0] = -3;
    g.tick();

    // The winner's slot is stretched, the banner shown, then placed at 100, 100 and sized 100 by
    // 100, top before left and height before width.
    const QStringList expected{
        QStringLiteral("stretch 1 1"), QStringLiteral("banner 1"),     QStringLiteral("top 1 100"),
        QStringLiteral("left 1 100"),  QStringLiteral("height 1 100"), QStringLiteral("width 1 100"),
    };
    QCOMPARE(g.view.calls.mid(0, expected.size()), expected);
    const SlotState &s = g.view.screen.faceSlots[1];
    QCOMPARE_EXACT(s.left, 100.0f);
    QCOMPARE_EXACT(s.top, 100.0f);
    QCOMPARE_EXACT(s.width, 100.0f);
    QCOMPARE_EXACT(s.height, 100.0f);
    QVERIFY(s.stretch);
    QCOMPARE(g.face(1), QStringLiteral("blue"));
}

void TestMatch::endTickRunsWallsDisplayAndHitButNoMove()
{
    // Body 0 is out of power and was left beyond the right wall by a push;
    // body 1 overlaps it.
    Game g;
    g.place(0, 700, 200, 3, 0);
    g.place(1, 660, 210, -4, 0);
    g.match.power[0] = 0;
    // Body 0's power is already 0, so this tick ends the match without moving anything.
    g.tick();

    QCOMPARE_EXACT(g.match.gameOver, 1.0);
    QCOMPARE(g.match.winner, 1);
    // The wall clamps and bounces body 0 though nothing moved...
    QVERIFY(g.view.calls.contains(QStringLiteral("left 0 673")));
    // ...the winner's enlarged image stays where the end display put it...
    QCOMPARE_EXACT(g.view.screen.faceSlots[1].left, 100.0f);
    QCOMPARE_EXACT(g.view.screen.faceSlots[1].top, 100.0f);
    // ...the bars show the final power...
    QCOMPARE_EXACT(g.view.screen.barLength[0], static_cast<float>(-3.0 * 233 / 1000));
    // ...and the hit still comes last: damage, push, swap, hurt faces.
    QCOMPARE_EXACT(g.match.power[0], -3.0 - 4.0);
    QCOMPARE_EXACT(g.match.power[1], 1000.0 - 3.0);
    QCOMPARE_EXACT(g.match.x[0], 673.0 - 4.0);
    QCOMPARE_EXACT(g.match.x[1], 660.0 - 3.0);
    QCOMPARE_EXACT(g.match.vx[0], -4.0);
    QCOMPARE_EXACT(g.match.vx[1], -3.0);
    QCOMPARE(g.view.calls.mid(g.view.calls.size() - 2), (QStringList{"copy 4>0", "copy 5>1"}));

    // No tick restores the normal faces any more.
    g.tick();
    QCOMPARE(g.face(0), QStringLiteral("redhurt"));
    QCOMPARE(g.face(1), QStringLiteral("bluehurt"));
}

void TestMatch::afterEndOnlyLosersHurtFace_data()
{
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("loser");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("two players, body 0 loses") << 2 << 0 << QStringList{"copy 4>0"};
    QTest::newRow("two players, body 1 loses") << 2 << 1 << QStringList{"copy 5>1"};
    // In one-player mode the computer's lost face is never drawn, so the log stays empty.
    QTest::newRow("one player, the computer loses") << 1 << 0 << QStringList{};
    QTest::newRow("one player, body 1 loses") << 1 << 1 << QStringList{"copy 5>1"};
}

void TestMatch::afterEndOnlyLosersHurtFace()
{
    QFETCH(int, players);
    QFETCH(int, loser);
    QFETCH(QStringList, calls);

    Game g;
    g.match.players = static_cast<std::int16_t>(players);
    g.spreadOut();
    g.place(0, 100, 100, 3, 2);
    g.place(1, 500, 300, -2, 1);
    g.match.power[static_cast<std::size_t>(loser)] = 0;
    g.tick();
    // A snapshot taken right after the end. The three following ticks must leave every byte of it
    // as it was, though both bodies still have velocity.
    const Bytes ended = bytesOf(g.match);

    for (int t = 0; t < 3; ++t) {
        g.tick();
        QCOMPARE(g.view.calls, calls);
    }
    QVERIFY(bytesOf(g.match) == ended);
}

// ---------------------------------------------------------------- display

void TestMatch::powerBar_data()
{
    QTest::addColumn<double>("power");
    QTest::addColumn<float>("barWidth");

    QTest::newRow("full: no black left") << 1000.0 << 233.0f;
    QTest::newRow("half") << 500.0 << 233.0f;
    // 983.3×233/1000 is not a whole number; the fills use it rounded to single precision.
    QTest::newRow("fraction rounds to single") << 983.3 << 233.0f;
    QTest::newRow("zero: all black") << 0.0 << 233.0f;
    // A negative power gives a negative green length, and the black then runs from that negative
    // point to the bar's end.
    QTest::newRow("below zero: green runs backwards") << -100.0 << 233.0f;
    // The bar width comes from the mirror, not a constant: 100 here gives half, 50.
    QTest::newRow("bar width read from the box") << 500.0 << 100.0f;
}

void TestMatch::powerBar()
{
    QFETCH(double, power);
    QFETCH(float, barWidth);

    Game g;
    g.spreadOut();
    g.view.screen.barWidth = barWidth;
    g.match.power[1] = power;
    g.tick();

    // Body 0's bar still shows the reset's full drawing; body 1's the new power.
    const auto len = static_cast<float>(power * barWidth / 1000);
    QCOMPARE(g.view.bars[0], (QStringList{RecordingView::fill(Box::PowerBar0, 0, 0, 233, 33, kGreen),
                                          RecordingView::fill(Box::PowerBar0, 233, 0, 233, 33, kBlack)}));
    QCOMPARE(g.view.bars[1], (QStringList{RecordingView::fill(Box::PowerBar1, 0, 0, len, 33, kGreen),
                                          RecordingView::fill(Box::PowerBar1, len, 0, barWidth, 33, kBlack)}));

    // A bar keeps its drawing: the same power is not drawn again, not even
    // by the next tick.
    g.tick();
    QVERIFY(g.view.callsOf(QStringLiteral("fill")).isEmpty());
    // The reset draws both afresh whatever they showed.
    g.match.restart();
    // Two fills per bar, green then black, for both bars.
    QCOMPARE(g.view.callsOf(QStringLiteral("fill bar")).size(), 4);
}

void TestMatch::displayMovesOnlyChangedCoordinates_data()
{
    QTest::addColumn<double>("vx");
    QTest::addColumn<double>("vy");
    QTest::addColumn<QStringList>("moves");

    QTest::newRow("at rest: untouched") << 0.0 << 0.0 << QStringList{};
    // Slot coordinates are floats, so 100+1.7 shows as 101.7f widened. num prints it with all its
    // digits.
    QTest::newRow("down only: new top") << 0.0 << 1.7 << QStringList{"top 0 " + num(101.7f)};
    QTest::newRow("across only: new left") << -2.5 << 0.0 << QStringList{"left 0 97.5"};
    // When both coordinates change, top is written before left.
    QTest::newRow("both: top, then left") << 3.0 << -4.0 << QStringList{"top 0 96", "left 0 103"};
}

void TestMatch::displayMovesOnlyChangedCoordinates()
{
    QFETCH(double, vx);
    QFETCH(double, vy);
    QFETCH(QStringList, moves);

    Game g;
    g.spreadOut();
    g.place(0, 100, 100, vx, vy);
    g.tick();

    QStringList placed;
    for (const QString &c : g.view.calls)
        if (c.startsWith(QStringLiteral("top ")) || c.startsWith(QStringLiteral("left ")))
            placed << c;
    QCOMPARE(placed, moves);
}

// ---------------------------------------------------------------- steering

void TestMatch::steering_data()
{
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QList<double>>("body0"); // x, y, vx, vy
    QTest::addColumn<QList<double>>("body1"); // x, y
    QTest::addColumn<double>("vx");
    QTest::addColumn<double>("vy");

    using P = QList<double>;
    // Thrust towards the human on each axis, by level.
    QTest::newRow("level 0 thrust") << 1 << 0 << true << P{300, 200, 0, 0} << P{400, 100} << 0.5 << -0.5;
    QTest::newRow("level 1 thrust") << 1 << 1 << true << P{300, 200, 0, 0} << P{200, 300} << -1.0 << 1.0;
    QTest::newRow("level 2 thrust") << 1 << 2 << true << P{300, 200, 0, 0} << P{400, 300} << 1.7 << 1.7;
    QTest::newRow("no key yet: no thrust") << 1 << 2 << false << P{300, 200, 0, 0} << P{400, 300} << 0.0 << 0.0;
    // Level with the human on an axis: no thrust on that axis.
    QTest::newRow("level with the human on x") << 1 << 1 << true << P{300, 200, 0, 0} << P{300, 300} << 0.0 << 1.0;
    // Braking, with no key pressed so only the look-ahead acts.
    QTest::newRow("no key yet: still brakes") << 1 << 1 << false << P{20, 200, -5, 0} << P{400, 300} << -4.0 << 0.0;
    // 100+(−10)×10 = 0 is exactly on 0, so there is no brake.
    QTest::newRow("projection exactly on 0") << 1 << 1 << false << P{100, 200, -10, 0} << P{400, 300} << -10.0 << 0.0;
    QTest::newRow("projection exactly on W") << 1 << 1 << false << P{105, 200, 60, 0} << P{400, 300} << 60.0 << 0.0;
    // 105+60.5×10 = 710 passes 705, so the brake takes 1 off, giving 59.5.
    QTest::newRow("projection past W") << 1 << 1 << false << P{105, 200, 60.5, 0} << P{400, 300} << 59.5 << 0.0;
    // Vertically the limit is 433: 33+40×10 = 433 is on it, and 34 gives 434, which is past it.
    QTest::newRow("projection exactly on H") << 1 << 1 << false << P{300, 33, 0, 40} << P{400, 300} << 0.0 << 40.0;
    QTest::newRow("projection past H") << 1 << 1 << false << P{300, 34, 0, 40} << P{400, 300} << 0.0 << 39.0;
    QTest::newRow("projection exactly on 0, vertically")
        << 1 << 1 << false << P{300, 100, 0, -10} << P{400, 300} << 0.0 << -10.0;
    // 2−0.4×10 = −2 is past 0, so −0.4+1 = 0.6 turns the slow body round.
    QTest::newRow("a slow body is turned round") << 1 << 1 << false << P{2, 200, -0.4, 0} << P{400, 300} << 0.6 << 0.0;
    // Level 0 looks 30 ticks ahead: 300+14×30 = 720 passes 705, giving 13.
    QTest::newRow("look-ahead 30 at level 0") << 1 << 0 << false << P{300, 200, 14, 0} << P{400, 300} << 13.0 << 0.0;
    // Thrust and brake in the same tick, towards a wall the human lies beyond.
    QTest::newRow("thrust and brake: level 0 slows")
        << 1 << 0 << true << P{600, 200, 10, 0} << P{650, 200} << 9.5 << 0.0;
    // Level 1: 600+11×10 = 710 passes 705, so the brake takes back the whole thrust of 1.
    QTest::newRow("thrust and brake: level 1 keeps its speed")
        << 1 << 1 << true << P{600, 200, 10, 0} << P{650, 200} << 10.0 << 0.0;
    // Level 2 looks 18 ahead: 600+11.7×18 passes 705, and 10+1.7−1 = 10.7.
    QTest::newRow("thrust and brake: level 2 still speeds up")
        << 1 << 2 << true << P{600, 200, 10, 0} << P{650, 200} << 10.7 << 0.0;
    // With two players, body 0 is a human's and gets no brake.
    QTest::newRow("two players: never braked") << 2 << 1 << false << P{20, 200, -5, 0} << P{400, 300} << -5.0 << 0.0;
}

void TestMatch::steering()
{
    QFETCH(int, players);
    QFETCH(int, level);
    QFETCH(bool, pressed);
    QFETCH(QList<double>, body0);
    QFETCH(QList<double>, body1);
    QFETCH(double, vx);
    QFETCH(double, vy);

    Game g;
    // The level is confirmed before the mode is chosen. The mode command resets the match and
    // keeps the level.
    g.match.confirmLevel(level);
    if (players == 1)
        g.match.playAgainstComputer();
    g.place(0, body0[0], body0[1], body0[2], body0[3]);
    g.place(1, body1[0], body1[1]);
    if (pressed) {
        g.match.keyDown(16); // Shift: pushes nothing itself
        g.match.keyUp(16);
    }
    g.tick();

    QCOMPARE_EXACT(g.match.vx[0], vx);
    QCOMPARE_EXACT(g.match.vy[0], vy);
    // The position shows the steered velocity was used by the same tick's move.
    QCOMPARE_EXACT(g.match.x[0], body0[0] + vx);
    QCOMPARE_EXACT(g.match.y[0], body0[1] + vy);
}

void TestMatch::steeringReadsSettingsEveryTick()
{
    Game g;
    g.match.playAgainstComputer();
    QVERIFY(g.match.levelDialogMayOpen()); // the dialog opens before the first key...
    g.spreadOut();
    g.match.keyDown(vk::Down);
    g.tick();
    // The Down key counts as a press. At level 1 the computer's body 0 then pushes 1.0 towards
    // body 1 on its right.
    QCOMPARE_EXACT(g.match.vx[0], 1.0);

    g.match.confirmLevel(2); // ...and its OK acts on the running match
    // OK only changes settings and does not reset: body 0 stays at 101.
    QCOMPARE_EXACT(g.match.x[0], 101.0);
    g.tick();
    // The next tick already uses level 2's full 1.7.
    QCOMPARE_EXACT(g.match.vx[0], 1.0 + 1.7);

    g.match.computerThrustCut = 1.2;
    g.tick();
    // The thrust cut is read each tick: 1.7−1.2 = 0.5.
    QCOMPARE_EXACT(g.match.vx[0], 1.0 + 1.7 + 0.5);
}

// ---------------------------------------------------------------- level and modes

void TestMatch::levelCommandGate()
{
    Game g;
    QVERIFY(g.match.levelDialogMayOpen());
    g.match.keyDown(16);
    // Any key press closes the dialog, even one that pushes nothing, and a key-up does not reopen
    // it.
    QVERIFY(!g.match.levelDialogMayOpen());
    g.match.keyUp(16);
    QVERIFY(!g.match.levelDialogMayOpen());

    g.match.power[0] = 0; // the end of a match opens it again...
    g.tick();
    QVERIFY(g.match.levelDialogMayOpen());
    g.match.keyDown(vk::Left); // ...until the next key press
    QVERIFY(!g.match.levelDialogMayOpen());
    g.match.restart();
    QVERIFY(g.match.levelDialogMayOpen());
}

void TestMatch::levelOk_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("selected");
    QTest::addColumn<double>("level");
    QTest::addColumn<double>("lookAhead");
    QTest::addColumn<double>("minus");

    // Each level sets its look-ahead and thrust cut: 0 gives 30 and 1.2, 1 gives 10 and 0.7, 2
    // gives 18 and 0.0.
    QTest::newRow("level 0") << 1 << 0 << 0.0 << 30.0 << 1.2;
    QTest::newRow("level 1") << 0 << 1 << 1.0 << 10.0 << 0.7;
    QTest::newRow("level 2") << 1 << 2 << 2.0 << 18.0 << 0.0;
    // Level 2 is set beforehand so that keeping it shows as 18 and 0.0, not the defaults.
    QTest::newRow("nothing selected keeps the level") << 2 << -1 << 2.0 << 18.0 << 0.0;
}

void TestMatch::levelOk()
{
    QFETCH(int, before);
    QFETCH(int, selected);
    QFETCH(double, level);
    QFETCH(double, lookAhead);
    QFETCH(double, minus);

    Game g;
    // Set first so that the OK under test changes from a known level.
    g.match.confirmLevel(before);
    g.match.keyDown(vk::Right);
    g.tick();
    const double x1 = g.match.x[1], vx1 = g.match.vx[1];

    g.match.confirmLevel(selected);
    QCOMPARE_EXACT(g.match.computerLevel, level);
    QCOMPARE_EXACT(g.match.computerLookAhead, lookAhead);
    QCOMPARE_EXACT(g.match.computerThrustCut, minus);
    // No reset: the match goes on where it was.
    QCOMPARE_EXACT(g.match.x[1], x1);
    QCOMPARE_EXACT(g.match.vx[1], vx1);
    QCOMPARE(g.match.playing, 1);
    QCOMPARE(g.match.players, 2);
    // The match is still in two-player mode, so no level face replaces red.
    QCOMPARE(g.face(0), QStringLiteral("red")); // the two-player mode keeps its face
}

void TestMatch::levelOkFace_data()
{
    QTest::addColumn<int>("players");
    QTest::addColumn<double>("secretFaces");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("face");

    QTest::newRow("one player, secret on, level 0") << 1 << 1.0 << 0 << "pc0";
    QTest::newRow("one player, secret on, level 2") << 1 << 1.0 << 2 << "pc2";
    QTest::newRow("one player, secret off") << 1 << 0.0 << 2 << "red";
    QTest::newRow("two players, secret on") << 2 << 1.0 << 2 << "red";
}

void TestMatch::levelOkFace()
{
    QFETCH(int, players);
    QFETCH(double, secretFaces);
    QFETCH(int, level);
    QFETCH(QString, face);

    Game g;
    g.match.players = static_cast<std::int16_t>(players);
    g.match.restart();
    // Set after the restart, so only confirmLevel can bring in a level face.
    g.match.secretFaces = secretFaces;
    g.match.confirmLevel(level);
    QCOMPARE(g.face(0), face);
    QCOMPARE(g.face(2), face);
}

void TestMatch::secretFacesOffKeepsFaceUntilReset()
{
    Game g;
    g.match.doubleClickSlot(2);
    // The mode change resets with secret faces on, and at the default level 1 that gives pc1.
    g.match.playAgainstComputer();
    QCOMPARE(g.face(0), QStringLiteral("pc1"));

    g.match.doubleClickSlot(2);
    g.match.confirmLevel(0);
    // Turning secret faces off changes no face until the next reset, not even through a level OK
    // or a tick.
    QCOMPARE(g.face(0), QStringLiteral("pc1"));
    g.tick();
    QCOMPARE(g.face(0), QStringLiteral("pc1"));

    g.match.restart();
    QCOMPARE(g.face(0), QStringLiteral("red"));
    QCOMPARE(g.face(2), QStringLiteral("red"));
}

void TestMatch::doubleClick_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<double>("secretFaces");

    // Only slot 2, player 1's icon, toggles secret faces; slots 0, 1 and 3 leave them at 0. A
    // second click on slot 2 turns them off again.
    QTest::newRow("body 0") << 0 << 0.0;
    QTest::newRow("body 1") << 1 << 0.0;
    QTest::newRow("player 1's icon") << 2 << 1.0;
    QTest::newRow("player 2's icon") << 3 << 0.0;
}

void TestMatch::doubleClick()
{
    QFETCH(int, slot);
    QFETCH(double, secretFaces);

    Game g;
    g.match.playAgainstComputer();
    g.view.calls.clear();
    g.match.doubleClickSlot(slot);
    QCOMPARE(g.match.secretFaces, secretFaces);
    // The toggle draws nothing at once.
    QVERIFY(g.view.calls.isEmpty()); // no face changes at once
    g.match.doubleClickSlot(slot);
    QCOMPARE(g.match.secretFaces, 0.0);
}

void TestMatch::modeCommandsReset_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("onePlayer");

    QTest::newRow("two players to one") << 2 << true;
    QTest::newRow("one player again") << 1 << true;
    QTest::newRow("one player to two") << 1 << false;
    QTest::newRow("two players again") << 2 << false;
}

void TestMatch::modeCommandsReset()
{
    QFETCH(int, from);
    QFETCH(bool, onePlayer);

    Game g;
    g.match.players = static_cast<std::int16_t>(from);
    // Secret faces on and five ticks of Left, so both what the reset clears and what it keeps are
    // visible.
    g.match.secretFaces = 1;
    g.match.keyDown(vk::Left);
    for (int t = 0; t < 5; ++t)
        g.tick();
    // Body 1 has left the start corner, so returning to 665 proves a reset took place.
    QVERIFY(g.match.x[1] < 665);

    if (onePlayer)
        g.match.playAgainstComputer();
    else
        g.match.playTwoPlayers();

    QCOMPARE(g.match.players, onePlayer ? 1 : 2);
    QCOMPARE(g.match.playing, 0);
    QCOMPARE_EXACT(g.match.x[1], 665.0);
    QCOMPARE_EXACT(g.match.vx[1], 0.0);
    QCOMPARE_EXACT(g.match.power[1], 1000.0);
    // In one-player mode, secret faces and level 1 give pc1; in two-player mode, red.
    QCOMPARE(g.face(0), onePlayer ? QStringLiteral("pc1") : QStringLiteral("red"));
    QCOMPARE_EXACT(g.match.secretFaces, 1.0);
    QCOMPARE_EXACT(g.match.computerLevel, 1.0);
}

QTEST_APPLESS_MAIN(TestMatch)
#include "test_match.moc"
