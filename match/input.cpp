/*
 * Passes one Input event to the Match call that matches its kind.
 */
#include "input.h"

namespace poyonpa {

bool applyInput(Match &match, const Input &input)
{
    switch (input.kind) {
    case Input::Kind::KeyDown: match.keyDown(input.value); return true;
    case Input::Kind::KeyUp: match.keyUp(input.value); return true;
    case Input::Kind::Restart: match.restart(); return true;
    case Input::Kind::OnePlayer: match.playAgainstComputer(); return true;
    case Input::Kind::TwoPlayers: match.playTwoPlayers(); return true;
    case Input::Kind::LevelOk: match.confirmLevel(input.value); return true;
    // The only kind whose result comes from Match: chooseLevel's own answer.
    case Input::Kind::Level: return match.chooseLevel(input.value);
    case Input::Kind::DoubleClick: match.doubleClickSlot(input.value); return true;
    }
    // Reached only for a kind value outside the enumerators.
    return false;
}

} // namespace poyonpa
