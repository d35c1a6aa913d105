// A main window as the player first sees it, with the splash gone and its
// tick stopped, so that a test runs the ticks itself.
#pragma once

#include "form1.h"
#include "form3.h"

#include <memory>

namespace poyonpa::testing {

inline std::unique_ptr<Form1> loadedMainWindow()
{
    auto window = std::make_unique<Form1>();
    window->Form_Load();
    window->setTimerInterval(0);
    window->showCentred();
    if (Form3 *splash = window->splash())
        splash->close();
    return window;
}

// For test classes: `loaded()` gives a fresh window, kept until the next one.
class MainWindowFixture {
protected:
    std::unique_ptr<Form1> window;

    Form1 &loaded()
    {
        window = loadedMainWindow();
        return *window;
    }
};

} // namespace poyonpa::testing
