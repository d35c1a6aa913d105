// Everything main() does: the platform and screen set-up, the application
// object, the fonts, the main window.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace poyonpa {

class MainWindow;

int runGame(int argc, char **argv);

// The command line. With no option the game is as written and writes no file.
struct GameOptions {
    QString record;         // --record FILE
    bool overwrite = false; // --record-overwrite
    QString replay;         // --replay FILE
    bool controls = false;  // --controls
    bool help = false;
    // Network play: --host [PORT] or --join ADDRESS[:PORT], with --delay
    // and --window; --network opens the window that asks for them.
    bool host = false;
    QString join;
    quint16 port = 0;
    int inputDelay = -1;
    int window = -1;
    bool networkWindow = false;
};
// Reads `arguments` (the program's name first). On a bad command line
// returns false with `error`; `help` holds the usage either way.
bool readOptions(const QStringList &arguments, GameOptions &options, QString &error, QString &help);

// What must be settled before the application object exists: the platform
// and how the screen is scaled.
void preparePlatform();

// Starts the game's windows once the application object exists (under X,
// held keys are set to repeat as presses alone): the splash first, on the
// screen before the fonts, the main window and the first match are set up
// behind it. The benchmark starts the game through this too.
std::unique_ptr<MainWindow> startWindows();

// Windows place themselves (the centred main window, the About box at its
// fixed spot) only where the platform lets them. Native Wayland does not, so
// unless the user chose a platform, X11 is preferred when an X server is
// there. Returns the platform to ask for, or nothing to leave Qt's choice.
QByteArray preferredPlatform(const QByteArray &chosenPlatform, const QByteArray &display);

// Name, icon and fonts: what every window of the game shares. Needs the
// application object.
void configureApplication();

} // namespace poyonpa
