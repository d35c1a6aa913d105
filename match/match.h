// The match: its state and every routine that runs on it. Plain C++, no
// toolkit; it reaches the screen only through View.
#pragma once

#include "match_state.h"
#include "view.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(_M_X64)
#include <emmintrin.h>
#endif

namespace poyonpa {

// A tick every 10 ms while a match runs: the interval every reset sets.
inline constexpr int kTickMilliseconds = 10;
inline constexpr int kTicksPerSecond = 1000 / kTickMilliseconds;

// The codes of the players' keys: player 1's W S A D, player 2's arrows.
namespace vk {
inline constexpr int Left = 37, Up = 38, Right = 39, Down = 40;
inline constexpr int A = 65, D = 68, S = 83, W = 87;
} // namespace vk

// The rules read and write the state's fields by name: the state is the
// match's base, and state() hands it out as a plain value.
class Match : public MatchState {
public:
    explicit Match(View &view) : view_(view) {}

    const MatchState &state() const { return *this; }
    // Takes a saved state back. The window is not redrawn: it shows what it
    // showed until the next tick or reset draws.
    void restore(const MatchState &state) { static_cast<MatchState &>(*this) = state; }

    // What the match believes its view already shows. Whoever rolls the
    // view back to an earlier picture rolls this back with it, or the match
    // would leave unredrawn what the view no longer shows.
    struct ShownMemory {
        std::array<bool, kBodyCount> normalFace{};
        std::array<double, kBodyCount> drawnPower{};
    };
    ShownMemory shownMemory() const { return {showsNormalFace_, drawnPower_}; }
    void restoreShownMemory(const ShownMemory &memory)
    {
        showsNormalFace_ = memory.normalFace;
        drawnPower_ = memory.drawnPower;
    }

    // Start-up defaults: two players, level 1, then the first reset. Hiding the
    // main window and showing the splash is the windows' business.
    void startUp();

    // A new match: both bodies home, full power, the arena drawn afresh.
    void reset();
    // One tick of the timer: thrust, result, moves and walls, display, collision.
    void tick();
    // True when the next tick is sure to change the state in some bit; false
    // when it may leave it as it is, which only a comparison can tell. Cheap,
    // so that a running match is not compared whole at every tick.
    bool tickSurelyChangesState() const;

    // Any code from 0 to kKeyCodeMax; a press of any key counts as the
    // players' first move.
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
    // A double click on a face slot: slot 2 turns the secret faces on or off.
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

inline bool Match::tickSurelyChangesState() const
{
    // A tick of a match that is not over sets each old place to the place
    // and leaves the loop index at 2: what differs there now, even a zero's
    // sign, differs after it. Over, it writes nothing; the comparison says so.
    if (gameOver == 1)
        return false;
    if (loopIndex != 2)
        return true;
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (int n = 0; n < kBodyCount; ++n)
        if (bits(oldx[n]) != bits(x[n]) || bits(oldy[n]) != bits(y[n]))
            return true;
    return false;
}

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
