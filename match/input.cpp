#include "input.h"

namespace poyonpa {

bool applyInput(Match &match, const Input &input)
{
    switch (input.kind) {
    case Input::Kind::KeyDown: match.form_keydown(input.value, 0); return true;
    case Input::Kind::KeyUp: match.form_keyup(input.value, 0); return true;
    case Input::Kind::Restart: match.restart_Click(); return true;
    case Input::Kind::OnePlayer: match.vscp_Click(); return true;
    case Input::Kind::TwoPlayers: match.vsman_Click(); return true;
    case Input::Kind::LevelOk: match.Command1_Click(input.value); return true;
    case Input::Kind::Level: return match.chooseLevel(input.value);
    case Input::Kind::DoubleClick: match.Image1_DblClick(input.value); return true;
    }
    return false;
}

} // namespace poyonpa
