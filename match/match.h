// The match: its state and every routine that runs on it. Plain C++, no
// toolkit; it reaches the screen only through View.
//
// The state keeps the game's own names (romanised Japanese): players = play mode,
// computerLevel = computer level, computerLookAhead = the computer's look-ahead,
// computerThrustCut = what is taken off the computer's thrust, secretFaces = secret
// faces, keyThrust = thrust, power, gameOver, playing, winner.
//
// Numbers that the game stores as "whatever was assigned last" (integer or
// floating) are doubles here: every sum on them is taken in double precision,
// and a rounding to single precision happens only where the game asks for one.
#pragma once

#include "view.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(_M_X64)
#include <emmintrin.h>
#endif

namespace poyonpa {

// Player 1's body (the computer in the one-player mode) and player 2's.
inline constexpr int kBodyCount = 2;
// Per-body arrays keep a third, unused entry as the game declares them.
inline constexpr int kBodySlots = 3;
inline constexpr int kKeyCodeMax = 500;

namespace vk {
inline constexpr int Left = 37, Up = 38, Right = 39, Down = 40;
inline constexpr int A = 65, D = 68, S = 83, W = 87;
} // namespace vk

class Match {
public:
    explicit Match(View &view) : view_(view) {}

    // Public settings, read and written by the level dialog too.
    std::int16_t players = 0;       // 1: against the computer (body 0), 2: two players
    double computerLookAhead = 0;     // look-ahead, in ticks, before walls
    double computerThrustCut = 0;  // taken off the computer's thrust
    double computerLevel = 0;          // computer level 0..2
    double secretFaces = 0;          // secret computer faces: 1 on, 0 off

    std::array<double, kBodySlots> x{}, y{}, oldx{}, oldy{}, vx{}, vy{};
    std::int16_t loopIndex = 0; // loop index shared by reset, tick, showBodiesAndBars, collide
    std::array<std::int16_t, kKeyCodeMax + 1> keyHeld{};
    std::array<double, kBodySlots> power{};
    std::int16_t fullPower = 0;
    std::array<double, kBodySlots> keyThrust{};
    double gameOver = 0;
    std::int16_t playing = 0;
    std::int16_t winner = 0;

    // Start-up defaults: two players, level 1, then the first reset. Hiding the
    // main window and showing the splash is the windows' business.
    void startUp();

    void reset();        // reset the match
    void tick();  // one tick

    void keyDown(int code);
    void keyUp(int code);

    void restart();
    void playAgainstComputer();
    void playTwoPlayers();
    // True when the level dialog may open (no key pressed since the last reset
    // or match end); the caller shows it.
    bool levelDialogMayOpen() const;
    // The level dialog's OK with option `selected` chosen (-1: none).
    void confirmLevel(int selected);
    // The level menu item followed at once by OK with `selected`: refused
    // (false, nothing changed) while a match is being played, as the menu
    // item is. A dialog opened earlier still takes OK through confirmLevel.
    bool chooseLevel(int selected);
    void doubleClickSlot(int index);

private:
    void drawArena();
    void applyThrust(float arenaWidth, float arenaHeight);
    void computerSteering(float arenaWidth, float arenaHeight);
    void checkResult();
    void showHurtFace(std::int16_t n);
    void showBodiesAndBars();
    void collide();
    void putFaceOnPlayer1(int fromSlot);

    View &view_;

    // What the window already shows, so that a tick leaves alone what would
    // look the same drawn again (boxes keep their drawing). Neither is part
    // of the match: no rule reads them.
    std::array<bool, kBodyCount> showsNormalFace_{}; // slot n shows slot n + 2's picture
    // The power each bar was last drawn with; NaN, which equals nothing, until
    // it is drawn, and again after every reset, which always draws.
    std::array<double, kBodyCount> drawnPower_{kNotDrawn, kNotDrawn};
    static constexpr double kNotDrawn = std::numeric_limits<double>::quiet_NaN();
};

// The 16-bit temporary of the collision: nearest integer, halves to even.
std::int16_t toInt16RoundHalfEven(double value);

// A double rounded to single precision, nearest, halves to even. A value past
// the single range becomes infinity of its sign, as the hardware rounds it;
// a plain cast leaves that case undefined in C++. toSingleChecked is the
// portable form; toSingle uses the hardware's own conversion where it can.
float toSingleChecked(double value);
inline float toSingle(double value)
{
    // The tick rounds several values; the SSE conversion is defined over the
    // whole range and rounds exactly as above (the default rounding mode).
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__SSE2_MATH__))
    // The one instruction a plain cast compiles to, without its undefined case.
    float single;
    asm("cvtsd2ss {%1, %0|%0, %1}" : "=x"(single) : "x"(value));
    return single;
#elif defined(_M_X64)
    return _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), _mm_set_sd(value)));
#else
    if (std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max()))
        return static_cast<float>(value);
    return toSingleChecked(value);
#endif
}

} // namespace poyonpa
