// Everything main() does: the platform and screen set-up, the application
// object, the fonts, the main window.
#pragma once

#include <QByteArray>

namespace poyonpa {

int runGame(int argc, char **argv);

// Windows place themselves (the centred main window, the About box at its
// fixed spot) only where the platform lets them. Native Wayland does not, so
// unless the user chose a platform, X11 is preferred when an X server is
// there. Returns the platform to ask for, or nothing to leave Qt's choice.
QByteArray preferredPlatform(const QByteArray &chosenPlatform, const QByteArray &display);

// Name, icon and fonts: what every window of the game shares. Needs the
// application object.
void configureApplication();

} // namespace poyonpa
