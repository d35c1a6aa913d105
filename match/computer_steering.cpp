// The computer's hand on body 0 in the one-player mode: it pushes towards the
// human on each axis at a fixed rate, and brakes on an axis whose look-ahead
// leaves the arena. It changes body 0's velocity and nothing else.
#include "match.h"

namespace poyonpa {

namespace {

int sign(double v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

} // namespace

void Match::computerSteering(float arenaWidth, float arenaHeight)
{
    // The computer waits for the human's first key press.
    const int g = playing == 1 ? 1 : 0;
    const double thrust = keyThrust[0] - computerThrustCut;
    vx[0] = vx[0] + sign(x[1] - x[0]) * thrust * g;
    vy[0] = vy[0] + sign(y[1] - y[0]) * thrust * g;

    // The look-ahead checks the far edges W and H, not W - 32 and H - 32
    // where the body really bounces: the computer brakes late, on purpose.
    const double p = x[0] + computerLookAhead * vx[0];
    if (p > arenaWidth || p < 0)
        vx[0] = vx[0] - sign(vx[0]);
    const double q = y[0] + computerLookAhead * vy[0];
    if (q > arenaHeight || q < 0)
        vy[0] = vy[0] - sign(vy[0]);
}

} // namespace poyonpa
