// A main window as the player first sees it, with the splash gone and its
// tick stopped, so that a test runs the ticks itself.
#pragma once

#include "ui/game/main_window.h"
#include "ui/game/splash.h"

#include <memory>

namespace poyonpa::testing {

inline std::unique_ptr<MainWindow> loadedMainWindow()
{
    auto window = std::make_unique<MainWindow>();
    window->startUp();
    window->view().setTimerInterval(0);
    window->showCentred();
    if (Splash *splash = window->splash())
        splash->close();
    return window;
}

// For test classes: `loaded()` gives a fresh window, kept until the next one.
class MainWindowFixture {
protected:
    std::unique_ptr<MainWindow> window;

    MainWindow &loaded()
    {
        window = loadedMainWindow();
        return *window;
    }
};

} // namespace poyonpa::testing
