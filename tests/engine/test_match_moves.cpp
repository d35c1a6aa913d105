// The match engine driven directly while the bodies move: keys, walls, hits,
// what the power bars and the face slots show of them, and the computer's
// steering.
#include "match/match.h"

#include "match_fixture.h"

#include <QTest>

#include <climits>

using namespace poyonpa;
using namespace poyonpa::testing;

// Each _data slot fills rows, and QtTest runs the matching slot once per row, which reads the
// columns with QFETCH. Every test builds its own Game, so no state carries from one row or test to
// the next.
class TestMatchMoves : public QObject {
    Q_OBJECT

private slots:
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

    // Display
    void powerBar_data();
    void powerBar();
    void displayMovesOnlyChangedCoordinates_data();
    void displayMovesOnlyChangedCoordinates();

    // Computer steering
    void steering_data();
    void steering();
    void steeringReadsSettingsEveryTick();
};

// ---------------------------------------------------------------- keyboard

void TestMatchMoves::keyThrust_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("players");
    QTest::addColumn<double>("vx0");
    QTest::addColumn<double>("vy0");
    QTest::addColumn<double>("vx1");
    QTest::addColumn<double>("vy1");

    using L = QList<int>;
    // Arrow keys push body 1 and W, A, S, D push body 0, each by 1.7 per tick held. Negative
    // values are left or up, so y grows downwards.
    QTest::newRow("left") << L{vk::Left} << 2 << 0.0 << 0.0 << -1.7 << 0.0;
    QTest::newRow("right") << L{vk::Right} << 2 << 0.0 << 0.0 << 1.7 << 0.0;
    QTest::newRow("up") << L{vk::Up} << 2 << 0.0 << 0.0 << 0.0 << -1.7;
    QTest::newRow("down") << L{vk::Down} << 2 << 0.0 << 0.0 << 0.0 << 1.7;
    QTest::newRow("A") << L{vk::A} << 2 << -1.7 << 0.0 << 0.0 << 0.0;
    QTest::newRow("D") << L{vk::D} << 2 << 1.7 << 0.0 << 0.0 << 0.0;
    QTest::newRow("W") << L{vk::W} << 2 << 0.0 << -1.7 << 0.0 << 0.0;
    QTest::newRow("S") << L{vk::S} << 2 << 0.0 << 1.7 << 0.0 << 0.0;
    QTest::newRow("left and right cancel, up still pushes")
        << L{vk::Left, vk::Right, vk::Up} << 2 << 0.0 << 0.0 << 0.0 << -1.7;
    QTest::newRow("W and S cancel, D still pushes") << L{vk::W, vk::S, vk::D} << 2 << 1.7 << 0.0 << 0.0 << 0.0;
    QTest::newRow("both players at once") << L{vk::A, vk::S, vk::Right, vk::Up} << 2 << -1.7 << 1.7 << 1.7 << -1.7;
    // With one player, body 0 belongs to the computer, so the letter keys are expected to do
    // nothing while the arrows still steer body 1.
    QTest::newRow("one player: WASD push nothing") << L{vk::W, vk::A} << 1 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("one player: arrows still push") << L{vk::Down, vk::S} << 1 << 0.0 << 0.0 << 0.0 << 1.7;
    QTest::newRow("shift pushes nothing") << L{16} << 2 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestMatchMoves::keyThrust()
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
    // Keys are only marked as held here. Velocity changes when the tick reads what is held, so
    // every key of a row acts in the same tick.
    for (int k : keys)
        g.match.keyDown(k);
    g.tick();

    // Any keyDown sets playing to 1, and the computer waits for that before it thrusts.
    QCOMPARE(g.match.playing, 1);
    QCOMPARE_EXACT(g.match.vx[0], vx0);
    QCOMPARE_EXACT(g.match.vy[0], vy0);
    QCOMPARE_EXACT(g.match.vx[1], vx1);
    QCOMPARE_EXACT(g.match.vy[1], vy1);

    // Held for three more ticks: each adds the same thrust again.
    g.tick();
    g.tick();
    g.tick();
    // After four ticks the velocity is four thrusts. They are summed left to right, the same order
    // in which each tick adds one, so the doubles match exactly.
    QCOMPARE_EXACT(g.match.vx[1], vx1 + vx1 + vx1 + vx1);
    QCOMPARE_EXACT(g.match.vy[0], vy0 + vy0 + vy0 + vy0);
}

void TestMatchMoves::keyPressedBetweenTicksOnlySetsPlaying()
{
    Game g;
    g.spreadOut();
    // Down then up before any tick means keyHeld is back to 0 when the tick reads it. No thrust is
    // applied, though the press still counts.
    g.match.keyDown(vk::Right);
    g.match.keyUp(vk::Right);
    QCOMPARE(g.match.playing, 1);
    g.tick();
    QCOMPARE_EXACT(g.match.vx[1], 0.0);
    // keyHeld is indexed directly by the key code.
    QCOMPARE(g.match.keyHeld[vk::Right], 0);
    QCOMPARE(g.match.playing, 1); // a key-up does not clear it
}

void TestMatchMoves::keyCodeOutsideTable_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("-1") << -1;
    QTest::newRow("501, just past the table") << 501;
    QTest::newRow("502") << 502;
    QTest::newRow("65536") << 65536;
    QTest::newRow("INT_MIN") << INT_MIN;
    QTest::newRow("INT_MAX") << INT_MAX;
}

// Regression, key code out of range: the table has no entry for such a code,
// so the press writes nowhere, yet it still counts as a press.
void TestMatchMoves::keyCodeOutsideTable()
{
    QFETCH(int, code);
    Game g;
    // The snapshot covers the whole Match object's bytes, so a write to any field, including one
    // landing outside the key table, shows as a difference.
    const Bytes before = bytesOf(g.match);

    g.match.keyDown(code);
    QCOMPARE(g.match.playing, std::int16_t{1});
    // Clearing the one field a press may change lets the byte comparison prove that nothing else
    // was written. The comparison also depends on playing starting at 0 in a new Game.
    g.match.playing = 0;
    QVERIFY(bytesOf(g.match) == before);

    g.match.keyUp(code);
    QVERIFY(bytesOf(g.match) == before);
    // An out-of-range key must not draw anything either.
    QVERIFY(g.view.calls.isEmpty());
}

void TestMatchMoves::keysAfterEndMoveNothing()
{
    Game g;
    g.spreadOut();
    // Power below zero ends the match at the next tick: gameOver becomes 1.0 and playing drops to
    // 0.
    g.match.power[1] = -1;
    g.tick();
    QCOMPARE_EXACT(g.match.gameOver, 1.0);
    QCOMPARE(g.match.playing, 0);

    // After the end a key still sets playing, but the following ticks neither thrust nor move body
    // 1. It stays at 500, where spreadOut left it.
    g.match.keyDown(vk::Right);
    QCOMPARE(g.match.playing, 1);
    for (int t = 0; t < 3; ++t)
        g.tick();
    QCOMPARE_EXACT(g.match.vx[1], 0.0);
    QCOMPARE_EXACT(g.match.x[1], 500.0);
    QCOMPARE_EXACT(g.match.gameOver, 1.0);
    // The whole call log is one copy 5>1, the copy contactDistance pairs with body 1's hurt face.
    // No moves, bars or other faces are drawn.
    QCOMPARE(g.view.calls, QStringList{QStringLiteral("copy 5>1")});
}

// ---------------------------------------------------------------- walls

void TestMatchMoves::walls_data()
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
    // The limits are the arena size less 32, the same span contactDistance uses: 705 - 32 = 673
    // and 433 - 32 = 401. A move ending exactly on a limit is no bounce, so 663 + 10 = 673 keeps
    // its speed and power.
    QTest::newRow("right: lands on the line")
        << 705.f << 433.f << 663.0 << 200.0 << 10.0 << 0.0 << 673.0 << 200.0 << 10.0 << 0.0 << 1000.0 << 0;
    // 670 + 10 = 680 passes 673. The body is set back on the line, vx flips to -10, power drops by
    // the speed of 10, and the hurt face is copied once.
    QTest::newRow("right: passes the line")
        << 705.f << 433.f << 670.0 << 200.0 << 10.0 << 0.0 << 673.0 << 200.0 << -10.0 << 0.0 << 990.0 << 1;
    QTest::newRow("left: lands on the line")
        << 705.f << 433.f << 10.0 << 200.0 << -10.0 << 0.0 << 0.0 << 200.0 << -10.0 << 0.0 << 1000.0 << 0;
    // 2 - 2.5 = -0.5 is past 0, so x becomes 0, vx becomes 2.5 and power becomes 1000 - 2.5 =
    // 997.5.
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
    // Each wall crossed costs that axis's speed and one face copy: 1000 - 10 - 10 = 980, with two
    // copies.
    QTest::newRow("corner: right and bottom")
        << 705.f << 433.f << 670.0 << 395.0 << 10.0 << 10.0 << 673.0 << 401.0 << -10.0 << -10.0 << 980.0 << 2;
    // 5 - 7 = -2 and 2 - 3 = -1 both pass 0. The cost is 7 + 3, leaving 990.
    QTest::newRow("corner: left and top")
        << 705.f << 433.f << 5.0 << 2.0 << -7.0 << -3.0 << 0.0 << 0.0 << 7.0 << 3.0 << 990.0 << 2;
    // Single precision at 401 cannot tell 401.00001 from 401: no bounce yet.
    QTest::newRow("bottom: past by less than single precision")
        << 705.f << 433.f << 300.0 << 401.00001 << 0.0 << 0.0 << 300.0 << 401.00001 << 0.0 << 0.0 << 1000.0 << 0;
    // 401.0001 is a few float steps past 401, so the bottom sees it and pulls the body back to
    // 401. This costs nothing because vy is 0, yet the hurt face still shows.
    QTest::newRow("bottom: past by what single precision sees")
        << 705.f << 433.f << 300.0 << 401.0001 << 0.0 << 0.0 << 300.0 << 401.0 << 0.0 << 0.0 << 1000.0 << 1;
    // The right wall compares in double: the same hair does bounce there.
    QTest::newRow("right: past by a hair")
        << 705.f << 433.f << 673.00001 << 200.0 << 0.0 << 0.0 << 673.0 << 200.0 << 0.0 << 0.0 << 1000.0 << 1;
    // The limits become 400 - 32 = 368 and 300 - 32 = 268, and 360 + 10 and 260 + 10 pass both, as
    // in the corner row.
    QTest::newRow("walls follow the arena size")
        << 400.f << 300.f << 360.0 << 260.0 << 10.0 << 10.0 << 368.0 << 268.0 << -10.0 << -10.0 << 980.0 << 2;
}

void TestMatchMoves::walls()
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
    // Body 1 sits at 120, 150, clear of body 0 in every row, so only walls act. Its power is
    // checked as untouched below.
    g.place(1, 120, 150);
    g.tick();

    QCOMPARE_EXACT(g.match.x[0], xAfter);
    QCOMPARE_EXACT(g.match.y[0], yAfter);
    QCOMPARE_EXACT(g.match.vx[0], vxAfter);
    QCOMPARE_EXACT(g.match.vy[0], vyAfter);
    QCOMPARE_EXACT(g.match.power[0], power);
    // Each bounce copies the hurt face into slot 0 once, so the copy count equals the number of
    // walls crossed.
    QCOMPARE(g.view.count(QStringLiteral("copy 4>0")), hurts);
    QCOMPARE(g.face(0), hurts ? QStringLiteral("redhurt") : QStringLiteral("red"));
    QCOMPARE_EXACT(g.match.power[1], 1000.0);

    // The bar shows wall damage in the same tick.
    QCOMPARE_EXACT(g.view.screen.barLength[0], static_cast<float>(power * 233 / 1000));
}

void TestMatchMoves::hurtFaceByMode_data()
{
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("body");
    QTest::addColumn<QString>("face");

    QTest::newRow("two players, body 0") << 2 << 0 << "redhurt";
    QTest::newRow("two players, body 1") << 2 << 1 << "bluehurt";
    // In one-player mode body 0 is the computer's and keeps its plain face after a bounce, though
    // it still loses power.
    QTest::newRow("one player, the computer's body") << 1 << 0 << "red";
    QTest::newRow("one player, body 1") << 1 << 1 << "bluehurt";
}

void TestMatchMoves::hurtFaceByMode()
{
    QFETCH(int, players);
    QFETCH(int, body);
    QFETCH(QString, face);

    Game g;
    g.match.players = static_cast<std::int16_t>(players);
    g.spreadOut();
    // At x 3 moving -5 the body ends at -2, past the left wall.
    g.place(body, 3, 200, -5, 0);
    g.tick();
    QVERIFY(g.match.power[static_cast<std::size_t>(body)] < 1000); // it did bounce
    QCOMPARE(g.face(body), face);

    // The next tick's move puts the normal face back.
    g.tick();
    QCOMPARE(g.face(body), body == 0 ? QStringLiteral("red") : QStringLiteral("blue"));
}

// ---------------------------------------------------------------- collision

void TestMatchMoves::contactDistance_data()
{
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::addColumn<bool>("contact");

    // Contact needs both |dx| and |dy| below 32. Exactly 32 only touches, and 31.9 across with 32
    // down misses.
    QTest::newRow("32 across: touching only") << 32.0 << 0.0 << false;
    QTest::newRow("32 down: touching only") << 0.0 << 32.0 << false;
    QTest::newRow("-32 across") << -32.0 << 10.0 << false;
    // The check is per axis, not by distance: 31.9, 31.9 is about 45 apart, yet it counts as
    // contact.
    QTest::newRow("31.9 both ways") << 31.9 << 31.9 << true;
    QTest::newRow("-31.9 both ways") << -31.9 << -31.9 << true;
    QTest::newRow("31.9 across, 32 down") << 31.9 << 32.0 << false;
    QTest::newRow("same place") << 0.0 << 0.0 << true;
}

void TestMatchMoves::contactDistance()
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
        // With both velocities 0 the exchange and push change nothing, so the bodies stay where
        // they were placed.
        QCOMPARE_EXACT(g.match.x[1], 300 + dx);
        QCOMPARE_EXACT(g.match.y[1], 200 + dy);
    }
    // In a contact tick the hurt faces are the last drawing, body 0's copy before body 1's.
    if (contact)
        QCOMPARE(g.view.calls.mid(g.view.calls.size() - 2), (QStringList{"copy 4>0", "copy 5>1"}));
}

void TestMatchMoves::headOnHitSwapsVelocities()
{
    // At the contact test body 0 is at 100 and body 1 at 120, same y.
    Game g;
    // Each moves 5, to 100 and 120, which is 20 apart and a contact. The velocities swap to -5 and
    // 5, and each body is then pushed by its new velocity, back to 95 and 125.
    g.place(0, 95, 200, 5, 0);
    g.place(1, 125, 200, -5, 0);
    g.tick();

    // Each body loses 5, the size of the other's speed.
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
    // 95 - 5 and 125 + 5 leave the bodies 40 apart, out of contact. Power stays 995, and the bar
    // now shows it.
    QCOMPARE_EXACT(g.match.x[0], 90.0);
    QCOMPARE_EXACT(g.match.x[1], 130.0);
    QCOMPARE_EXACT(g.match.power[0], 995.0);
    QCOMPARE_EXACT(g.match.power[1], 995.0);
    QCOMPARE_EXACT(g.view.screen.barLength[0], static_cast<float>(995.0 * 233 / 1000));
}

void TestMatchMoves::sameWayBodiesStayInContact()
{
    // At the first contact test body 0 is at 105 moving 5, body 1 at 133
    // moving 4: 28 apart.
    Game g;
    // Tick 1 ends at 105 and 133, the swap gives 4 and 5, and the push gives 109 and 138, 29
    // apart. Tick 2 reaches 113 and 143, swaps back to 5 and 4, and pushes to 118 and 147, again
    // 29 apart, so the pair never separates.
    g.place(0, 100, 200, 5, 0);
    g.place(1, 129, 200, 4, 0);

    double expected0 = 1000, expected1 = 1000;
    int ticks = 0;
    // The loop stops before the tick in which body 1 would pass the right wall, so walls never
    // join in.
    while (g.match.x[1] + g.match.vx[1] <= 673) {
        const double v0 = g.match.vx[0], v1 = g.match.vx[1];
        g.tick();
        ++ticks;
        // Each body loses the other's velocity from before the tick. As the velocities alternate
        // between 5 and 4, the pair loses 9 per tick in all.
        expected1 -= v0;
        expected0 -= v1;
        QCOMPARE_EXACT(g.match.power[1], expected1);
        QCOMPARE_EXACT(g.match.power[0], expected0);
        QCOMPARE_EXACT(g.match.x[1] - g.match.x[0], 29.0);
        QCOMPARE_EXACT(g.match.vx[0], v1);
        QCOMPARE_EXACT(g.match.vx[1], v0);
    }
    QVERIFY(ticks > 50); // all the way to the right wall
    QCOMPARE_EXACT(expected0 + expected1, 2000.0 - 9 * ticks);
}

void TestMatchMoves::verticalVelocityThroughInt16_data()
{
    QTest::addColumn<double>("vy0");
    QTest::addColumn<double>("vy1");
    QTest::addColumn<double>("vy1After");

    // The tie rows show half-to-even rounding: 2.5 goes to 2 and 3.5 to 4, while 0.7 goes to 1 and
    // -0.4 to 0.
    QTest::newRow("2.5 to 2") << 2.5 << 1.25 << 2.0;
    QTest::newRow("3.5 to 4") << 3.5 << 0.0 << 4.0;
    QTest::newRow("-2.5 to -2") << -2.5 << 0.0 << -2.0;
    QTest::newRow("0.5 to 0") << 0.5 << 0.0 << 0.0;
    QTest::newRow("0.7 to 1") << 0.7 << 0.0 << 1.0;
    QTest::newRow("-3.5 to -4") << -3.5 << 0.0 << -4.0;
    QTest::newRow("-0.4 to 0") << -0.4 << 0.0 << 0.0;
    QTest::newRow("whole numbers stay") << -7.0 << 3.0 << -7.0;
    QTest::newRow("top of the range") << 32767.0 << 32767.0 << 32767.0;
    // 32767.5 rounds to the even 32768, which is past the int16 top and is held at 32767.
    QTest::newRow("32767.5 rounds up and saturates") << 32767.5 << 32767.5 << 32767.0;
    QTest::newRow("too fast downwards saturates") << 40000.0 << 40000.0 << 32767.0;
    QTest::newRow("too fast upwards saturates") << -40000.0 << -40000.0 << -32768.0;
    QTest::newRow("bottom of the range") << -32768.0 << -32768.0 << -32768.0;
}

// Regression, 16-bit temporary overflow: body 0's vertical velocity goes to
// body 1 through a 16-bit integer, rounded half to even and held to its range.
void TestMatchMoves::verticalVelocityThroughInt16()
{
    QFETCH(double, vy0);
    QFETCH(double, vy1);
    QFETCH(double, vy1After);

    // A tall arena leaves room for the fast rows to move without a wall.
    Game g;
    g.view.screen.arenaHeight = 200000;
    // Same y and 10 apart on x makes a contact, so the vertical velocities are exchanged. Only
    // body 1's share passes through the 16-bit value.
    g.place(0, 300, 100000, 0, vy0);
    g.place(1, 310, 100000, 0, vy1);
    g.tick();

    QCOMPARE(g.face(1), QStringLiteral("bluehurt")); // it was a contact
    QCOMPARE_EXACT(g.match.vy[0], vy1);
    QCOMPARE_EXACT(g.match.vy[1], vy1After);
}

void TestMatchMoves::pushPastWallIsBouncedNextTick()
{
    // Body 1 comes in fast from the left and pushes body 0 past the right wall.
    Game g;
    // 660 - 10 and 620 + 30 both reach 650, the same place. The swap gives body 0 a velocity of 30
    // and body 1 -10, and the push takes them to 680 and 640.
    g.place(0, 660, 200, -10, 0);
    g.place(1, 620, 200, 30, 0);
    g.tick();
    QCOMPARE_EXACT(g.match.x[0], 680.0); // beyond the line for now
    QCOMPARE_EXACT(g.match.vx[0], 30.0);

    // The push is not checked against the wall, so the overshoot is caught only by this tick's
    // move: 680 + 30 = 710 is set back to 673 with vx -30.
    g.tick();
    QCOMPARE_EXACT(g.match.x[0], 673.0);
    QCOMPARE_EXACT(g.match.vx[0], -30.0);
    QCOMPARE_EXACT(g.match.power[0], 1000.0 - 30 - 30); // the hit, then the wall
    // Body 1 loses only 10, body 0's speed in the hit. At 640 - 10 = 630 it is 43 away and out of
    // contact.
    QCOMPARE_EXACT(g.match.power[1], 1000.0 - 10);
}

// ---------------------------------------------------------------- display

void TestMatchMoves::powerBar_data()
{
    QTest::addColumn<double>("power");
    QTest::addColumn<float>("barWidth");

    // The green part is power × width / 1000 long, in float, and the black rest runs from there to
    // the width. Full power leaves no black, and 0 leaves no green.
    QTest::newRow("full: no black left") << 1000.0 << 233.0f;
    QTest::newRow("half") << 500.0 << 233.0f;
    QTest::newRow("fraction rounds to single") << 983.3 << 233.0f;
    QTest::newRow("zero: all black") << 0.0 << 233.0f;
    // -100 gives a length of -23.3, so the green fill has a negative extent.
    QTest::newRow("below zero: green runs backwards") << -100.0 << 233.0f;
    // With a width of 100, a power of 500 gives a length of 50, so the length follows the width
    // field, not a fixed 233.
    QTest::newRow("bar width read from the box") << 500.0 << 100.0f;
}

void TestMatchMoves::powerBar()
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
    // Body 0's bar keeps the 233 width of that drawing even in the last row, because its unchanged
    // power is not redrawn.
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
    // The restart fills two parts, green and black, for each of the two bars.
    QCOMPARE(g.view.callsOf(QStringLiteral("fill bar")).size(), 4);
}

void TestMatchMoves::displayMovesOnlyChangedCoordinates_data()
{
    QTest::addColumn<double>("vx");
    QTest::addColumn<double>("vy");
    QTest::addColumn<QStringList>("moves");

    QTest::newRow("at rest: untouched") << 0.0 << 0.0 << QStringList{};
    // 100 + 1.7 goes through num as a float, the type the top is stored in, so the text matches
    // whatever digits that float prints.
    QTest::newRow("down only: new top") << 0.0 << 1.7 << QStringList{"top 0 " + num(101.7f)};
    QTest::newRow("across only: new left") << -2.5 << 0.0 << QStringList{"left 0 97.5"};
    // When both coordinates change, top is set before left: 100 - 4 = 96 and 100 + 3 = 103.
    QTest::newRow("both: top, then left") << 3.0 << -4.0 << QStringList{"top 0 96", "left 0 103"};
}

void TestMatchMoves::displayMovesOnlyChangedCoordinates()
{
    QFETCH(double, vx);
    QFETCH(double, vy);
    QFETCH(QStringList, moves);

    Game g;
    g.spreadOut();
    g.place(0, 100, 100, vx, vy);
    g.tick();

    QStringList placed;
    // Only top and left calls are kept, since the tick also records other drawing such as bar
    // fills.
    for (const QString &c : g.view.calls)
        if (c.startsWith(QStringLiteral("top ")) || c.startsWith(QStringLiteral("left ")))
            placed << c;
    QCOMPARE(placed, moves);
}

// ---------------------------------------------------------------- steering

void TestMatchMoves::steering_data()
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
    // Each level has its own thrust, added on each axis towards the human: 0.5 at level 0, 1.0 at
    // level 1 and 1.7 at level 2. From 300, 200 to 200, 300 that gives -1 across and +1 down.
    QTest::newRow("level 1 thrust") << 1 << 1 << true << P{300, 200, 0, 0} << P{200, 300} << -1.0 << 1.0;
    QTest::newRow("level 2 thrust") << 1 << 2 << true << P{300, 200, 0, 0} << P{400, 300} << 1.7 << 1.7;
    // The computer thrusts only once a key has set playing, but braking does not wait for it.
    QTest::newRow("no key yet: no thrust") << 1 << 2 << false << P{300, 200, 0, 0} << P{400, 300} << 0.0 << 0.0;
    // There is no thrust on an axis where the two bodies are level.
    QTest::newRow("level with the human on x") << 1 << 1 << true << P{300, 200, 0, 0} << P{300, 300} << 0.0 << 1.0;
    // Braking, with no key pressed so only the look-ahead acts.
    QTest::newRow("no key yet: still brakes") << 1 << 1 << false << P{20, 200, -5, 0} << P{400, 300} << -4.0 << 0.0;
    // The rows fit a level 1 look-ahead of ten ticks. 100 + (-10) × 10 = 0 lands on the wall
    // without passing it, so there is no brake.
    QTest::newRow("projection exactly on 0") << 1 << 1 << false << P{100, 200, -10, 0} << P{400, 300} << -10.0 << 0.0;
    // The projection's right limit is the arena width, 705, not the bounce line of 673. 105 + 60 ×
    // 10 = 705 is kept, while 105 + 60.5 × 10 = 710 brakes by 1.
    QTest::newRow("projection exactly on W") << 1 << 1 << false << P{105, 200, 60, 0} << P{400, 300} << 60.0 << 0.0;
    QTest::newRow("projection past W") << 1 << 1 << false << P{105, 200, 60.5, 0} << P{400, 300} << 59.5 << 0.0;
    // Vertically the limit is the height, 433. 33 + 400 = 433 is kept, while 34 + 400 = 434 brakes
    // 40 to 39.
    QTest::newRow("projection exactly on H") << 1 << 1 << false << P{300, 33, 0, 40} << P{400, 300} << 0.0 << 40.0;
    QTest::newRow("projection past H") << 1 << 1 << false << P{300, 34, 0, 40} << P{400, 300} << 0.0 << 39.0;
    QTest::newRow("projection exactly on 0, vertically")
        << 1 << 1 << false << P{300, 100, 0, -10} << P{400, 300} << 0.0 << -10.0;
    // The brake adds 1 away from the wall, not towards zero speed. 2 - 0.4 × 10 = -2 is past 0, so
    // -0.4 + 1 = 0.6 and the body turns round.
    QTest::newRow("a slow body is turned round") << 1 << 1 << false << P{2, 200, -0.4, 0} << P{400, 300} << 0.6 << 0.0;
    // 300 + 14 × 30 = 720 passes 705, so 14 becomes 13.
    QTest::newRow("look-ahead 30 at level 0") << 1 << 0 << false << P{300, 200, 14, 0} << P{400, 300} << 13.0 << 0.0;
    // Thrust and brake in the same tick, towards a wall the human lies beyond.
    QTest::newRow("thrust and brake: level 0 slows")
        << 1 << 0 << true << P{600, 200, 10, 0} << P{650, 200} << 9.5 << 0.0;
    // Level 1 keeps 10 only if the projection uses the velocity after thrust. 600 + 11 × 10 = 710
    // passes 705, so the 1 of thrust is braked away, whereas 600 + 10 × 10 = 700 would not brake.
    // At level 0, 10 + 0.5 - 1 = 9.5.
    QTest::newRow("thrust and brake: level 1 keeps its speed")
        << 1 << 1 << true << P{600, 200, 10, 0} << P{650, 200} << 10.0 << 0.0;
    QTest::newRow("thrust and brake: level 2 still speeds up")
        << 1 << 2 << true << P{600, 200, 10, 0} << P{650, 200} << 10.7 << 0.0;
    // With two players, body 0 answers only to keys, so the look-ahead that brakes the same
    // numbers above leaves -5 alone.
    QTest::newRow("two players: never braked") << 2 << 1 << false << P{20, 200, -5, 0} << P{400, 300} << -5.0 << 0.0;
}

void TestMatchMoves::steering()
{
    QFETCH(int, players);
    QFETCH(int, level);
    QFETCH(bool, pressed);
    QFETCH(QList<double>, body0);
    QFETCH(QList<double>, body1);
    QFETCH(double, vx);
    QFETCH(double, vy);

    Game g;
    g.match.confirmLevel(level);
    if (players == 1)
        g.match.playAgainstComputer();
    g.place(0, body0[0], body0[1], body0[2], body0[3]);
    g.place(1, body1[0], body1[1]);
    if (pressed) {
        // Shift sets playing without adding thrust, so only the computer's own steering shows in
        // the result.
        g.match.keyDown(16); // Shift: pushes nothing itself
        g.match.keyUp(16);
    }
    g.tick();

    QCOMPARE_EXACT(g.match.vx[0], vx);
    QCOMPARE_EXACT(g.match.vy[0], vy);
    // Position moves by the final velocity in the same tick, after thrust and brake.
    QCOMPARE_EXACT(g.match.x[0], body0[0] + vx);
    QCOMPARE_EXACT(g.match.y[0], body0[1] + vy);
}

void TestMatchMoves::steeringReadsSettingsEveryTick()
{
    Game g;
    g.match.playAgainstComputer();
    QVERIFY(g.match.levelDialogMayOpen()); // the dialog opens before the first key...
    g.spreadOut();
    g.match.keyDown(vk::Down);
    g.tick();
    // Without a confirmed level the computer thrusts 1.0, the level 1 value from the steering
    // rows. spreadOut put body 0 at 100, so it is now at 101.
    QCOMPARE_EXACT(g.match.vx[0], 1.0);

    g.match.confirmLevel(2); // ...and its OK acts on the running match
    // Confirming a level mid-match leaves the positions alone, and only the thrust changes, from
    // the next tick on.
    QCOMPARE_EXACT(g.match.x[0], 101.0);
    g.tick();
    QCOMPARE_EXACT(g.match.vx[0], 1.0 + 1.7);

    // A cut set directly is read at the next tick as well, giving 1.7 - 1.2 = 0.5 of thrust.
    g.match.computerThrustCut = 1.2;
    g.tick();
    QCOMPARE_EXACT(g.match.vx[0], 1.0 + 1.7 + 0.5);
}

// QTEST_APPLESS_MAIN runs every private slot without creating a QApplication object. The moc
// include supplies the metaobject that Q_OBJECT needs for a class declared in a .cpp file.
QTEST_APPLESS_MAIN(TestMatchMoves)
#include "test_match_moves.moc"
