// Everything from outside that changes a match, as one value: the window,
// the runner, a recording and its replay all hand inputs to the match
// through applyInput, so none of them can treat one differently.
#pragma once

#include "match.h"

namespace poyonpa {

struct Input {
    enum class Kind {
        KeyDown, // value: key code 0..500
        KeyUp,   // value: key code 0..500
        Restart,
        OnePlayer,
        TwoPlayers,
        LevelOk,     // the level dialog's OK; value: the selected level, -1 none
        Level,       // the level menu item and OK at once; value: the level
        DoubleClick, // value: face slot
    };
    Kind kind = Kind::Restart;
    int value = 0;

    friend bool operator==(const Input &, const Input &) = default;
};

// Returns false when the match refused the input (the level command while a
// match is played); it has then changed nothing.
bool applyInput(Match &match, const Input &input);

} // namespace poyonpa
