// Everything main() does: the platform and screen set-up, the application
// object, the fonts, the main window.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QObject;

namespace poyonpa {

class Gamepads;
class MainWindow;
class Recorder;
class Session;
struct Controls;

int runGame(int argc, char **argv);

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

// The caption says while the game records, and that the recording stopped
// when the file took no more.
void showRecording(MainWindow &window, Recorder &recorder);

// The running game follows the settings file at `path`: keys and pads
// changed there play at once, the keys held then let go (the zoom waits for
// the next start). `now`: the controls played with. Lives as long as `window`.
void followControls(const QString &path, const Controls &now, MainWindow &window, Gamepads &pads);

} // namespace poyonpa
