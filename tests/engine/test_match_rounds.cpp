// The match engine driven directly from one match to the next: start-up,
// reset, the result and the ticks after it, and the level and mode commands.
#include "match/match.h"

#include "match_fixture.h"

#include <QTest>

using namespace poyonpa;
using namespace poyonpa::testing;

// Qt Test runs each private slot as one test case, and a slot ending in _data supplies the named
// rows that the slot of the same name reads with QFETCH.
class TestMatchRounds : public QObject {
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

    // Result
    void matchEnd_data();
    void matchEnd();
    void endDisplay();
    void endTickRunsWallsDisplayAndHitButNoMove();
    void afterEndOnlyLosersHurtFace_data();
    void afterEndOnlyLosersHurtFace();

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

void TestMatchRounds::startUpDefaults()
{
    RecordingView view;
    Match match(view);
    QCOMPARE(view.screen.timerInterval, 0); // no tick before the first reset
    // startUp must fill in every default checked below and run the first reset, which brings the
    // tick interval from 0 to 10 and places both bodies.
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
    // Body 0 starts in the top-left corner, and its old position sits one unit further on each
    // axis (1, 1), so both bodies start with old = current + 1.
    QCOMPARE_EXACT(match.x[0], 0.0);
    QCOMPARE_EXACT(match.y[0], 0.0);
    QCOMPARE_EXACT(match.oldx[0], 1.0);
    QCOMPARE_EXACT(match.oldy[0], 1.0);
    // Body 1 starts at the arena size minus 40 on each axis: 705 - 40 = 665 and 433 - 40 = 393.
    // resetFollowsArenaSize checks the same rule for other sizes.
    QCOMPARE_EXACT(match.x[1], 665.0);
    QCOMPARE_EXACT(match.y[1], 393.0);
    QCOMPARE_EXACT(match.oldx[1], 666.0);
    QCOMPARE_EXACT(match.oldy[1], 394.0);
    for (std::size_t b = 0; b < 2; ++b) {
        QCOMPARE_EXACT(match.vx[b], 0.0);
        QCOMPARE_EXACT(match.vy[b], 0.0);
        // Both bodies start at fullPower, 1000.
        QCOMPARE_EXACT(match.power[b], 1000.0);
        const SlotState &s = view.screen.faceSlots[b];
        // Before any match ends, every face slot is 32 by 32 and not stretched.
        QCOMPARE_EXACT(s.width, 32.0f);
        QCOMPARE_EXACT(s.height, 32.0f);
        QVERIFY(!s.stretch);
    }
    QCOMPARE(view.screen.timerInterval, 10);
    QVERIFY(!view.screen.bannerVisible);
}

void TestMatchRounds::resetFaceChoice_data()
{
    QTest::addColumn<int>("players");
    QTest::addColumn<double>("secretFaces");
    QTest::addColumn<double>("level");
    QTest::addColumn<QString>("face");

    // Only one player with secretFaces on gives body 0 a level face named "pc" plus the level
    // number. Any other mix gives "red", and the level is then ignored, as row 2 with level 2
    // shows.
    QTest::newRow("two players, secret off") << 2 << 0.0 << 1.0 << "red";
    QTest::newRow("two players, secret on") << 2 << 1.0 << 2.0 << "red";
    QTest::newRow("one player, secret off") << 1 << 0.0 << 2.0 << "red";
    QTest::newRow("one player, secret on, level 0") << 1 << 1.0 << 0.0 << "pc0";
    QTest::newRow("one player, secret on, level 1") << 1 << 1.0 << 1.0 << "pc1";
    QTest::newRow("one player, secret on, level 2") << 1 << 1.0 << 2.0 << "pc2";
}

void TestMatchRounds::resetFaceChoice()
{
    QFETCH(int, players);
    QFETCH(double, secretFaces);
    QFETCH(double, level);
    QFETCH(QString, face);

    Game g;
    // players is stored as a 16-bit integer, hence the cast from the int column.
    g.match.players = static_cast<std::int16_t>(players);
    g.match.secretFaces = secretFaces;
    g.match.computerLevel = level;
    // restart runs the reset with the settings assigned above, so the face is chosen from them.
    g.match.restart();

    QCOMPARE(g.face(0), face);
    // Slots 0 and 2 always show the same face for body 0. Slot 1 stays "blue" in every row.
    QCOMPARE(g.face(2), face);
    QCOMPARE(g.face(1), QStringLiteral("blue"));
}

void TestMatchRounds::resetDrawsArenaThenPlacesBodiesAndFillsBars()
{
    Game g;
    // The recorded call log is compared in full, so the order of the reset's drawing steps is part
    // of the contract.
    g.match.reset();

    const Rgb pink = rgb(180, 150, 150);
    const Rgb line = rgb(200, 30, 0);
    // Reset order: copy slot 6 into slots 0 and 2, hide the banner, start the 10 tick, unstretch
    // both bodies, paint the arena and its markings, then place each body and draw its bar. The
    // centre line sits at 705 / 2 = 352.5, the circle centre is (352.5, 433 / 2 = 216.5), and the
    // full green bar is 1000 * 233 / 1000 = 233 long.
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

void TestMatchRounds::resetFollowsArenaSize_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("y1");
    QTest::addColumn<QString>("middle");

    // For each row, x1 = width - 40, y1 = height - 40, and the middle is width / 2. For example,
    // 301 gives 261 and 150.5, and 500.25 gives 460.25 and 250.125.
    QTest::newRow("shipped layout") << 705.0f << 433.0f << 665.0 << 393.0 << "352.5";
    QTest::newRow("smaller") << 301.0f << 200.0f << 261.0 << 160.0 << "150.5";
    // W and H are single precision; x(1) is rounded to single, y(1) is not.
    QTest::newRow("fractional") << 500.25f << 300.75f << 460.25 << 260.75 << "250.125";
}

void TestMatchRounds::resetFollowsArenaSize()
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
    // The arena fill always spans the whole width and height that were set on the screen.
    QVERIFY(g.view.calls.contains(RecordingView::fill(Box::Arena, 0, 0, width, height, rgb(180, 150, 150))));
    const QStringList outline = g.view.callsOf(QStringLiteral("outline"));
    QCOMPARE(outline.size(), 1);
    // Only the start of the outline call is compared: the vertical line at the middle, running
    // from 0 down by the full height.
    QVERIFY2(outline[0].startsWith(QStringLiteral("outline arena %1 0 +0 +%2 ").arg(middle, num(height))),
             qPrintable(outline[0]));
}

void TestMatchRounds::resetKeepsKeysAndSettings()
{
    Game g;
    // Holding Right, choosing level 0 and toggling secretFaces through slot 2 set up state that
    // the restart must not wipe. Zero power on body 1 then ends the match on the next tick.
    g.match.keyDown(vk::Right);
    g.match.confirmLevel(0);
    g.match.doubleClickSlot(2);
    g.match.power[1] = 0;
    g.tick(); // ends the match: winner 0
    QCOMPARE(g.match.winner, 0);

    g.match.restart();
    // restart keeps held keys and the level settings, including level 0's look-ahead of 30, and
    // leaves winner at its last value.
    QCOMPARE(g.match.keyHeld[vk::Right], 1);
    QCOMPARE(g.match.playing, 0);
    QCOMPARE(g.match.winner, 0);
    QCOMPARE_EXACT(g.match.computerLevel, 0.0);
    QCOMPARE_EXACT(g.match.computerLookAhead, 30.0);
    QCOMPARE_EXACT(g.match.secretFaces, 1.0);

    // The held key pushes from the first tick of the new match.
    g.tick();
    // One tick of the held key gives body 1 exactly keyThrust, 1.7. Yet playing stays 0, because
    // the key was pressed before the restart; after a fresh keyDown, as in levelOk, playing is 1.
    QCOMPARE_EXACT(g.match.vx[1], 1.7);
    QCOMPARE(g.match.playing, 0);
}

void TestMatchRounds::restartAfterEndHidesBannerAndShrinksWinner()
{
    Game g;
    // Body 0 at zero power ends the match on this tick, so body 1 wins and its face is enlarged.
    g.match.power[0] = 0;
    g.tick();
    QCOMPARE_EXACT(g.match.gameOver, 1.0);
    QVERIFY(g.view.screen.bannerVisible);

    g.match.restart();
    QVERIFY(!g.view.screen.bannerVisible);
    QCOMPARE_EXACT(g.match.gameOver, 0.0);
    // The winner's slot returns to 32 by 32, unstretched, at its start position 665, 393.
    const SlotState &winner = g.view.screen.faceSlots[1];
    QCOMPARE_EXACT(winner.width, 32.0f);
    QCOMPARE_EXACT(winner.height, 32.0f);
    QVERIFY(!winner.stretch);
    QCOMPARE_EXACT(winner.left, 665.0f);
    QCOMPARE_EXACT(winner.top, 393.0f);
}

// ---------------------------------------------------------------- result

void TestMatchRounds::matchEnd_data()
{
    QTest::addColumn<double>("power0");
    QTest::addColumn<double>("power1");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<int>("winner");

    // A match ends when a power is at or below 0. If both bodies are out, body 0 is the winner,
    // and 0.001 still counts as alive.
    QTest::newRow("both above 0") << 0.001 << 1000.0 << false << 0;
    QTest::newRow("body 0 at exactly 0") << 0.0 << 1000.0 << true << 1;
    QTest::newRow("body 1 at exactly 0") << 1000.0 << 0.0 << true << 0;
    QTest::newRow("body 1 below 0") << 500.0 << -0.5 << true << 0;
    QTest::newRow("both at 0: body 0 wins") << 0.0 << 0.0 << true << 0;
    QTest::newRow("both below 0: body 0 wins") << -50.0 << -1.0 << true << 0;
}

void TestMatchRounds::matchEnd()
{
    QFETCH(double, power0);
    QFETCH(double, power1);
    QFETCH(bool, ends);
    QFETCH(int, winner);

    Game g;
    g.spreadOut();
    // The keyDown sets playing to 1, so the row that doesn't end can check it still reads 1 while
    // ending rows check it drops to 0.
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
    // The ending tick leaves the normal faces. Only the next tick copies the hurt image onto the
    // loser.
    g.tick();
    const int loser = 1 - winner;
    QCOMPARE(g.face(loser), loser == 0 ? QStringLiteral("redhurt") : QStringLiteral("bluehurt"));
    QCOMPARE(g.face(winner), winner == 0 ? QStringLiteral("red") : QStringLiteral("blue"));
}

void TestMatchRounds::endDisplay()
{
    Game g;
    g.spreadOut();
    g.match.power[0] = -3;
    g.tick();

    // On the ending tick, the first logged calls stretch the winner's slot, show the banner, then
    // move and size it to 100, 100, 100 by 100.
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
    // The winner keeps its normal face through the end display.
    QCOMPARE(g.face(1), QStringLiteral("blue"));
}

void TestMatchRounds::endTickRunsWallsDisplayAndHitButNoMove()
{
    // Body 0 is out of power and was left beyond the right wall by a push;
    // body 1 overlaps it.
    Game g;
    // Trace: the wall clamps body 0 from 700 to 705 - 32 = 673 and turns its vx 3 into -3, costing
    // it 3 power (0 to -3), which the bar shows as -3 * 233 / 1000. The hit then takes 4 from body
    // 0 and 3 from body 1, swaps the speeds and moves each by its new speed: 673 - 4 and 660 - 3.
    g.place(0, 700, 200, 3, 0);
    g.place(1, 660, 210, -4, 0);
    g.match.power[0] = 0;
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
    // The hit ends with the hurt images copied in, slot 4 onto slot 0 and slot 5 onto slot 1, as
    // the last two calls.
    QCOMPARE(g.view.calls.mid(g.view.calls.size() - 2), (QStringList{"copy 4>0", "copy 5>1"}));

    // No tick restores the normal faces any more.
    g.tick();
    // Once the match has ended, no tick brings back the normal faces.
    QCOMPARE(g.face(0), QStringLiteral("redhurt"));
    QCOMPARE(g.face(1), QStringLiteral("bluehurt"));
}

void TestMatchRounds::afterEndOnlyLosersHurtFace_data()
{
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("loser");
    QTest::addColumn<QStringList>("calls");

    // In one-player mode a losing body 0 never gets a hurt image, while a losing body 1 still
    // does.
    QTest::newRow("two players, body 0 loses") << 2 << 0 << QStringList{"copy 4>0"};
    QTest::newRow("two players, body 1 loses") << 2 << 1 << QStringList{"copy 5>1"};
    QTest::newRow("one player, the computer loses") << 1 << 0 << QStringList{};
    QTest::newRow("one player, body 1 loses") << 1 << 1 << QStringList{"copy 5>1"};
}

void TestMatchRounds::afterEndOnlyLosersHurtFace()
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
    // Snapshot of the match's bytes right after the ending tick, to show later ticks change
    // nothing in it.
    const Bytes ended = bytesOf(g.match);

    for (int t = 0; t < 3; ++t) {
        g.tick();
        // Each tick after the end logs only the loser's hurt-face copy, or nothing at all.
        QCOMPARE(g.view.calls, calls);
    }
    // Three more ticks leave the whole match state byte-for-byte as it was when the match ended.
    QVERIFY(bytesOf(g.match) == ended);
}

// ---------------------------------------------------------------- level and modes

void TestMatchRounds::levelCommandGate()
{
    Game g;
    // The level dialog may open only before any key press in a match. Any key, here code 16,
    // closes the gate, and releasing the key does not reopen it.
    QVERIFY(g.match.levelDialogMayOpen());
    g.match.keyDown(16);
    QVERIFY(!g.match.levelDialogMayOpen());
    g.match.keyUp(16);
    QVERIFY(!g.match.levelDialogMayOpen());

    g.match.power[0] = 0; // the end of a match opens it again...
    g.tick();
    // Ending a match reopens the gate, a later key press closes it again, and restart reopens it.
    QVERIFY(g.match.levelDialogMayOpen());
    g.match.keyDown(vk::Left); // ...until the next key press
    QVERIFY(!g.match.levelDialogMayOpen());
    g.match.restart();
    QVERIFY(g.match.levelDialogMayOpen());
}

void TestMatchRounds::levelOk_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("selected");
    QTest::addColumn<double>("level");
    QTest::addColumn<double>("lookAhead");
    QTest::addColumn<double>("minus");

    // Each level maps to a fixed look-ahead and thrust cut: 0 gives 30 and 1.2, 1 gives 10 and
    // 0.7, 2 gives 18 and 0.0. A selection of -1 keeps the level that was confirmed before.
    QTest::newRow("level 0") << 1 << 0 << 0.0 << 30.0 << 1.2;
    QTest::newRow("level 1") << 0 << 1 << 1.0 << 10.0 << 0.7;
    QTest::newRow("level 2") << 1 << 2 << 2.0 << 18.0 << 0.0;
    QTest::newRow("nothing selected keeps the level") << 2 << -1 << 2.0 << 18.0 << 0.0;
}

void TestMatchRounds::levelOk()
{
    QFETCH(int, before);
    QFETCH(int, selected);
    QFETCH(double, level);
    QFETCH(double, lookAhead);
    QFETCH(double, minus);

    Game g;
    // The starting level differs from the selected one in each row, so a change is visible. The -1
    // row starts at level 2 and must stay there.
    g.match.confirmLevel(before);
    g.match.keyDown(vk::Right);
    g.tick();
    // Position and speed after one tick of play, to show confirmLevel does not reset the match.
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
    QCOMPARE(g.face(0), QStringLiteral("red")); // the two-player mode keeps its face
}

void TestMatchRounds::levelOkFace_data()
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

void TestMatchRounds::levelOkFace()
{
    QFETCH(int, players);
    QFETCH(double, secretFaces);
    QFETCH(int, level);
    QFETCH(QString, face);

    Game g;
    g.match.players = static_cast<std::int16_t>(players);
    // restart runs before secretFaces is set, so the face checked below comes from confirmLevel
    // rather than from the reset.
    g.match.restart();
    g.match.secretFaces = secretFaces;
    g.match.confirmLevel(level);
    QCOMPARE(g.face(0), face);
    QCOMPARE(g.face(2), face);
}

void TestMatchRounds::secretFacesOffKeepsFaceUntilReset()
{
    Game g;
    // Slot 2 toggles secretFaces on, and playAgainstComputer resets into one-player mode, so the
    // level 1 face pc1 appears.
    g.match.doubleClickSlot(2);
    g.match.playAgainstComputer();
    QCOMPARE(g.face(0), QStringLiteral("pc1"));

    g.match.doubleClickSlot(2);
    g.match.confirmLevel(0);
    // Turning secretFaces off and confirming a level leaves pc1 in place, even across a tick. Only
    // the restart brings back "red" in both slots.
    QCOMPARE(g.face(0), QStringLiteral("pc1"));
    g.tick();
    QCOMPARE(g.face(0), QStringLiteral("pc1"));

    g.match.restart();
    QCOMPARE(g.face(0), QStringLiteral("red"));
    QCOMPARE(g.face(2), QStringLiteral("red"));
}

void TestMatchRounds::doubleClick_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<double>("secretFaces");

    // Only slot 2 toggles secretFaces. A double-click on slots 0, 1 or 3 leaves it at 0.
    QTest::newRow("body 0") << 0 << 0.0;
    QTest::newRow("body 1") << 1 << 0.0;
    QTest::newRow("player 1's icon") << 2 << 1.0;
    QTest::newRow("player 2's icon") << 3 << 0.0;
}

void TestMatchRounds::doubleClick()
{
    QFETCH(int, slot);
    QFETCH(double, secretFaces);

    Game g;
    g.match.playAgainstComputer();
    g.view.calls.clear();
    g.match.doubleClickSlot(slot);
    QCOMPARE(g.match.secretFaces, secretFaces);
    QVERIFY(g.view.calls.isEmpty()); // no face changes at once
    g.match.doubleClickSlot(slot);
    // A second double-click on slot 2 toggles secretFaces back to 0, and on the other slots it
    // stays 0.
    QCOMPARE(g.match.secretFaces, 0.0);
}

void TestMatchRounds::modeCommandsReset_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("onePlayer");

    // Each mode command resets the match, even when the mode does not change.
    QTest::newRow("two players to one") << 2 << true;
    QTest::newRow("one player again") << 1 << true;
    QTest::newRow("one player to two") << 1 << false;
    QTest::newRow("two players again") << 2 << false;
}

void TestMatchRounds::modeCommandsReset()
{
    QFETCH(int, from);
    QFETCH(bool, onePlayer);

    Game g;
    g.match.players = static_cast<std::int16_t>(from);
    g.match.secretFaces = 1;
    g.match.keyDown(vk::Left);
    for (int t = 0; t < 5; ++t)
        g.tick();
    // Five ticks with Left held move body 1 off its start, so the reset below is visible.
    QVERIFY(g.match.x[1] < 665);

    if (onePlayer)
        g.match.playAgainstComputer();
    else
        g.match.playTwoPlayers();

    QCOMPARE(g.match.players, onePlayer ? 1 : 2);
    QCOMPARE(g.match.playing, 0);
    // The mode command puts body 1 back at 665 with zero speed and full power. secretFaces and the
    // level survive, so one-player mode shows pc1.
    QCOMPARE_EXACT(g.match.x[1], 665.0);
    QCOMPARE_EXACT(g.match.vx[1], 0.0);
    QCOMPARE_EXACT(g.match.power[1], 1000.0);
    QCOMPARE(g.face(0), onePlayer ? QStringLiteral("pc1") : QStringLiteral("red"));
    QCOMPARE_EXACT(g.match.secretFaces, 1.0);
    QCOMPARE_EXACT(g.match.computerLevel, 1.0);
}

// QTEST_APPLESS_MAIN builds main without creating a Qt application object.
QTEST_APPLESS_MAIN(TestMatchRounds)
#include "test_match_rounds.moc"
