// The main window's size, found without building one: the zoom is chosen
// from it before any of the game's windows exists.
#pragma once

#include <QSize>

class QScreen;

namespace poyonpa {

struct MainWindowSize {
    QSize size;                // client area and menu bar, without the frame
    QScreen *screen = nullptr; // where the window opens
};

// In the units of the application object that exists now, with its font.
MainWindowSize measureMainWindow();

} // namespace poyonpa
