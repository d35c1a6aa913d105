#include "match.h"

#include <cmath>
#include <limits>

// The loops over the two bodies call out to the view; unrolled, each turn
// addresses its body's values at fixed places.
#if defined(__GNUC__)
#define POYONPA_UNROLL_BODIES _Pragma("GCC unroll 2")
#else
#define POYONPA_UNROLL_BODIES
#endif

namespace poyonpa {

namespace {

constexpr Rgb kArenaPink = rgb(180, 150, 150);
constexpr Rgb kArenaLine = rgb(200, 30, 0);

constexpr int kStandardFaceSlot = 6;
constexpr int kComputerFaceSlot = 7; // + level

// Rounds a double to single precision and back: the game's Single values.
double single(double v) { return static_cast<double>(toSingle(v)); }

} // namespace

std::int16_t toInt16RoundHalfEven(double value)
{
    // Out of range saturates instead of failing: a body can only get that fast
    // through a state set from outside, and a tick must always complete.
    if (std::isnan(value))
        return 0;
    const double r = std::nearbyint(value); // default mode: halves to even
    if (r > 32767.0)
        return 32767;
    if (r < -32768.0)
        return -32768;
    return static_cast<std::int16_t>(r);
}

float toSingleChecked(double value)
{
    // Positions, speeds and power can be set from outside to any double, so
    // every rounding of them goes through toSingle, never through a bare cast.
    // The largest float plus half its last place is the tie that rounds to
    // infinity; anything between the largest float and it rounds down.
    constexpr double kMax = std::numeric_limits<float>::max();
    constexpr double kTieToInfinity = 0x1.ffffffp127;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    if (value >= kTieToInfinity)
        return kInf;
    if (value <= -kTieToInfinity)
        return -kInf;
    if (value > kMax)
        return static_cast<float>(kMax);
    if (value < -kMax)
        return static_cast<float>(-kMax);
    return static_cast<float>(value); // in range, or NaN: defined
}

void Match::startUp()
{
    secretFaces = 0;
    computerLookAhead = 10;
    computerThrustCut = 0.7;
    players = 2;
    computerLevel = 1;
    reset();
}

void Match::putFaceOnPlayer1(int fromSlot)
{
    view_.copyPicture(fromSlot, 0);
    view_.copyPicture(fromSlot, 2);
    showsNormalFace_[0] = true;
}

void Match::reset()
{
    if (players == 1 && secretFaces == 1)
        putFaceOnPlayer1(kComputerFaceSlot + static_cast<int>(computerLevel));
    else
        putFaceOnPlayer1(kStandardFaceSlot);
    fullPower = 1000;
    gameOver = 0;
    playing = 0;
    view_.setBannerVisible(false);
    view_.setTimerInterval(kTickMilliseconds);
    keyThrust[0] = 1.7;
    keyThrust[1] = 1.7;
    x[0] = 0;
    y[0] = 0;
    oldx[0] = 1;
    oldy[0] = 1;
    x[1] = single(view_.boxWidth(Box::Arena) - 40.0);
    y[1] = static_cast<double>(view_.boxHeight(Box::Arena)) - 40.0;
    oldx[1] = x[1] + 1;
    oldy[1] = y[1] + 1;
    for (loopIndex = 0; loopIndex <= 1; ++loopIndex) {
        vx[loopIndex] = 0;
        vy[loopIndex] = 0;
        power[loopIndex] = fullPower;
        view_.setSlotStretch(loopIndex, false);
    }
    drawArena();
    drawnPower_ = {kNotDrawn, kNotDrawn};
    showBodiesAndBars();
}

void Match::drawArena()
{
    view_.fillBox(Box::Arena, 0, 0, view_.boxWidth(Box::Arena), view_.boxHeight(Box::Arena), kArenaPink);
    const double w2 = view_.boxWidth(Box::Arena) / 2.0;
    view_.outlineBox(Box::Arena, static_cast<float>(w2), 0, 0, view_.boxHeight(Box::Arena), kArenaLine);
    const double cx = view_.boxWidth(Box::Arena) / 2.0;
    const double cy = view_.boxHeight(Box::Arena) / 2.0;
    view_.circle(Box::Arena, static_cast<float>(cx), static_cast<float>(cy), 100, kArenaLine);
}

void Match::tick()
{
    if (gameOver == 1) {
        showHurtFace(static_cast<std::int16_t>(1 - winner));
        return;
    }
    // Nothing in a tick can resize the arena, so its size is read once, for
    // the computer's look-ahead and the walls.
    const float W = view_.boxWidth(Box::Arena);
    const float H = view_.boxHeight(Box::Arena);
    applyThrust(W, H);
    checkResult();
    // The right and bottom lines are single precision: the bottom test even
    // compares in single precision, so a body a hair past the line does not
    // bounce yet.
    constexpr double size = kBodySize;
    const double rightLine = single(W - size);
    const float bottomTest = static_cast<float>(H - static_cast<float>(kBodySize));
    const double bottomLine = static_cast<double>(H) - size;
    // Once the match is over the bodies add their speed times zero.
    const bool over = gameOver != 0;
    // loopIndex keeps the game's values at every call out of the tick; the body works
    // on a copy that no call can change, so the loop can unroll.
    POYONPA_UNROLL_BODIES
    for (std::int16_t n = 0; n <= 1; ++n) {
        loopIndex = n;
        oldx[n] = x[n];
        oldy[n] = y[n];
        // The body's values stay in hand through the move and the four wall
        // tests and go back before the hurt faces are shown.
        double bx = over ? x[n] + vx[n] * 0.0 : x[n] + vx[n];
        double by = over ? y[n] + vy[n] * 0.0 : y[n] + vy[n];
        double bvx = vx[n], bvy = vy[n], bpower = power[n];
        if (!showsNormalFace_[n]) {
            view_.copyPicture(n + 2, n);
            showsNormalFace_[n] = true;
        }

        // Walls. Each test sees what the tests before it left, so a corner
        // costs both components.
        int hurts = 0;
        if (bx > rightLine) {
            bvx = -bvx;
            bpower = bpower - std::fabs(bvx);
            bx = rightLine;
            ++hurts;
        }
        if (bx < 0) {
            bvx = -bvx;
            bpower = bpower - std::fabs(bvx);
            bx = 0;
            ++hurts;
        }
        if (toSingle(by) > bottomTest) {
            bvy = -bvy;
            bpower = bpower - std::fabs(bvy);
            by = bottomLine;
            ++hurts;
        }
        if (by < 0) {
            bvy = -bvy;
            bpower = bpower - std::fabs(bvy);
            by = 0;
            ++hurts;
        }
        x[n] = bx;
        y[n] = by;
        vx[n] = bvx;
        vy[n] = bvy;
        power[n] = bpower;
        for (; hurts > 0; --hurts)
            showHurtFace(n);
    }
    showBodiesAndBars(); // sets loopIndex afresh
    collide();
}

void Match::keyDown(int code)
{
    // A code the table has no entry for (no keyboard sends one) changes no
    // flag; the press still counts as a press.
    if (code >= 0 && code <= kKeyCodeMax)
        keyHeld[static_cast<std::size_t>(code)] = 1;
    playing = 1;
}

void Match::keyUp(int code)
{
    if (code >= 0 && code <= kKeyCodeMax)
        keyHeld[static_cast<std::size_t>(code)] = 0;
}

inline void Match::applyThrust(float arenaWidth, float arenaHeight)
{
    vx[1] = vx[1] + static_cast<double>(keyHeld[vk::Right] - keyHeld[vk::Left]) * keyThrust[1];
    vy[1] = vy[1] + static_cast<double>(keyHeld[vk::Down] - keyHeld[vk::Up]) * keyThrust[1];
    if (players == 2) {
        vx[0] = vx[0] + static_cast<double>(keyHeld[vk::D] - keyHeld[vk::A]) * keyThrust[0];
        vy[0] = vy[0] + static_cast<double>(keyHeld[vk::S] - keyHeld[vk::W]) * keyThrust[0];
        return;
    }
    computerSteering(arenaWidth, arenaHeight);
}

inline void Match::checkResult()
{
    // The tick calls this only while gameOver is not 1, so with both powers
    // left there is nothing to end.
    if (!(power[0] <= 0) && !(power[1] <= 0))
        return;
    if (power[0] <= 0) {
        winner = 1;
        gameOver = 1;
    }
    if (power[1] <= 0) {
        winner = 0;
        gameOver = 1;
    }
    if (gameOver == 1) {
        view_.setSlotStretch(winner, true);
        view_.setBannerVisible(true);
        playing = 0;
        view_.setSlotTop(winner, 100);
        view_.setSlotLeft(winner, 100);
        view_.setSlotHeight(winner, 100);
        view_.setSlotWidth(winner, 100);
    }
}

inline void Match::showHurtFace(std::int16_t n)
{
    // The computer's body never winces.
    if (players == 2 || (players == 1 && n == 1)) {
        view_.copyPicture(n + 4, n);
        showsNormalFace_[static_cast<std::size_t>(n)] = false;
    }
}

void Match::showBodiesAndBars()
{
    POYONPA_UNROLL_BODIES
    for (std::int16_t n = 0; n <= 1; ++n) {
        loopIndex = n;
        // Nested rather than two flags: each test stays one compare and jump.
        if (y[n] != oldy[n]) {
            if (x[n] != oldx[n])
                view_.moveSlot(n, toSingle(x[n]), toSingle(y[n]));
            else
                view_.setSlotTop(n, toSingle(y[n]));
        } else if (x[n] != oldx[n]) {
            view_.setSlotLeft(n, toSingle(x[n]));
        }
        // A box keeps its drawing: a bar whose power has not changed since
        // it was drawn would look no different drawn again.
        if (power[n] == drawnPower_[n])
            continue;
        drawnPower_[n] = power[n];
        const Box bar = powerBar(n);
        const double w = view_.boxWidth(bar);
        view_.showPowerBar(bar, toSingle(power[n] * w / fullPower));
    }
    loopIndex = 2;
}

void Match::collide()
{
    if (!(std::fabs(x[0] - x[1]) < kBodySize && std::fabs(y[0] - y[1]) < kBodySize))
        return;
    for (loopIndex = 0; loopIndex <= 1; ++loopIndex) {
        power[1 - loopIndex] =
            power[1 - loopIndex] - std::sqrt(vx[loopIndex] * vx[loopIndex] + vy[loopIndex] * vy[loopIndex]);
        x[loopIndex] = x[loopIndex] + vx[1 - loopIndex];
        y[loopIndex] = y[loopIndex] + vy[1 - loopIndex];
        showHurtFace(loopIndex);
    }
    // Body 1 gets body 0's vertical speed through a 16-bit integer, so it
    // comes back whole-numbered. Kept: it is part of how a hit feels.
    const double tempVx = vx[0];
    vx[0] = vx[1];
    vx[1] = tempVx;
    const std::int16_t tempVy = toInt16RoundHalfEven(vy[0]);
    vy[0] = vy[1];
    vy[1] = tempVy;
}

void Match::restart() { reset(); }

void Match::playAgainstComputer()
{
    players = 1;
    reset();
}

void Match::playTwoPlayers()
{
    players = 2;
    reset();
}

bool Match::levelDialogMayOpen() const { return playing != 1; }

bool Match::chooseLevel(int selected)
{
    if (!levelDialogMayOpen())
        return false;
    confirmLevel(selected);
    return true;
}

void Match::confirmLevel(int selected)
{
    for (int j = 0; j <= 2; ++j)
        if (selected == j)
            computerLevel = static_cast<std::int16_t>(j);
    const double level = computerLevel;
    if (level == 0) {
        computerLookAhead = 30;
        computerThrustCut = 1.2;
    } else if (level == 1) {
        computerLookAhead = 10;
        computerThrustCut = 0.7;
    } else if (level == 2) {
        computerLookAhead = 18;
        computerThrustCut = 0;
    }
    if (players == 1 && secretFaces == 1)
        putFaceOnPlayer1(kComputerFaceSlot + static_cast<int>(computerLevel));
}

void Match::doubleClickSlot(int index)
{
    if (index == 2)
        secretFaces = 1 - secretFaces;
}

} // namespace poyonpa
