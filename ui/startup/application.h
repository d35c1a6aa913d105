// Everything main() does: the platform and screen set-up, the application
// object, the fonts, the main window.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QObject;

namespace poyonpa {

class Gamepads;
class MainWindow;
class Recorder;
class Session;
struct Controls;

int runGame(int argc, char **argv);

// The command line. With no option the game is as written and writes no file.
struct GameOptions {
    QString record;         // --record FILE
    bool overwrite = false; // --record-overwrite
    QString replay;         // --replay FILE
    bool controls = false;  // --controls
    bool network = false;   // --network
    bool help = false;      // -h, --help
    bool version = false;   // --version
    // Network play: --host [PORT] or --join ADDRESS[:PORT], with --delay
    // and --window (-1: not given).
    bool host = false;
    QString join;
    quint16 port = 0;
    int inputDelay = -1;
    int window = -1;
};
// Reads `arguments` (the program's name first, Qt's own options taken out).
// On a bad command line returns false with `error`.
bool readOptions(const QStringList &arguments, GameOptions &options, QString &error);
// What --help prints: every option readOptions knows.
QString usage();
// The long names of those options, for checking the manual against them.
QStringList optionNames();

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
// the next start). `now`: the controls played with. Lives as long as `owner`.
void followControls(const QString &path, const Controls &now, Session &session, Gamepads &pads, QObject *owner);

} // namespace poyonpa
