// Where the game's windows sit on the screen.
#pragma once

class QWidget;

namespace poyonpa {

// Moves `window` to the middle of the primary screen's free area.
void centreOnScreen(QWidget *window);

} // namespace poyonpa
