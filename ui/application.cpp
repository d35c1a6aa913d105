#include "application.h"

#include "auto_repeat.h"
#include "centring.h"
#include "controls_window.h"
#include "fonts.h"
#include "game_info.h"
#include "gamepads.h"
#include "keymap.h"
#include "main_window.h"
#include "recorder.h"
#include "replay.h"
#include "settings.h"
#include "splash.h"
#include "zoom.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QIcon>
#include <QWindow>

#include <cstdio>
#include <vector>

namespace poyonpa {

QByteArray preferredPlatform(const QByteArray &chosenPlatform, const QByteArray &display)
{
#ifdef Q_OS_LINUX
    if (chosenPlatform.isEmpty() && !display.isEmpty())
        return QByteArrayLiteral("xcb");
#else
    Q_UNUSED(chosenPlatform);
    Q_UNUSED(display);
#endif
    return {};
}

namespace {

// The name only; a display name would be appended to every caption. The
// desktop file name is the menu entry's, so that docks and task bars match
// the running game with its entry (Wayland's app id, X's desktop-file hint).
void nameApplication()
{
    QApplication::setApplicationName(QStringLiteral("poyonpa"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.poyonpa.Poyonpa"));
}

// The small picture itself, and the larger sizes the icon theme has, so
// that a task bar at a high scale need not blow up the small one.
QIcon programIcon()
{
    QIcon icon(QStringLiteral(":/icon/poyonpa.xpm"));
    for (std::size_t k = 1; k < kIconSizes.size(); ++k) {
        const int size = kIconSizes[k];
        icon.addFile(QStringLiteral(":/icon/hicolor/%1x%1/apps/org.poyonpa.Poyonpa.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace

void configureApplication()
{
    nameApplication();
    QApplication::setWindowIcon(programIcon());
    fonts::install();
}

void preparePlatform()
{
    const QByteArray platform = preferredPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    // Whole-number scale factors keep the 32 x 32 faces crisp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

namespace {

// Puts a window on the screen now rather than when the event loop gets to
// it: waits (briefly) for the window system to show it, then paints.
void showNow(QWidget *window)
{
    showCentred(window);
    QElapsedTimer waited;
    waited.start();
    while (window->windowHandle() && !window->windowHandle()->isExposed() && waited.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 10);
    window->repaint();
}

} // namespace

std::unique_ptr<MainWindow> startWindows()
{
    nameApplication();
    makeAutoRepeatDetectable();
    auto *splash = new Splash();
    showNow(splash);
    configureApplication();
    auto window = std::make_unique<MainWindow>();
    window->startUp(splash);
    return window;
}

bool readOptions(const QStringList &arguments, GameOptions &options, QString &error, QString &help)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kGameTitle) + QStringLiteral(", a two-player arcade game"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help."));
    const QCommandLineOption record(QStringLiteral("record"),
                                    QStringLiteral("Play as usual and record the match's input into <file>, "
                                                   "which poyonpa-sim replays."),
                                    QStringLiteral("file"));
    const QCommandLineOption overwrite(QStringLiteral("record-overwrite"),
                                       QStringLiteral("Let --record replace an existing file."));
    const QCommandLineOption replay(QStringLiteral("replay"),
                                    QStringLiteral("Play the recording <file> back; the players' keys do nothing."),
                                    QStringLiteral("file"));
    const QCommandLineOption controls(
        QStringLiteral("controls"), QStringLiteral("Open the controls window (keys, pads, zoom) instead of the game."));
    parser.addOptions({helpOption, record, overwrite, replay, controls});
    help = parser.helpText();
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().constFirst());
        return false;
    }
    options.help = parser.isSet(helpOption);
    options.record = parser.value(record);
    options.overwrite = parser.isSet(overwrite);
    options.replay = parser.value(replay);
    options.controls = parser.isSet(controls);
    if (parser.isSet(record) && options.record.isEmpty()) {
        error = QStringLiteral("--record needs a file name");
        return false;
    }
    if (parser.isSet(replay) && options.replay.isEmpty()) {
        error = QStringLiteral("--replay needs a file name");
        return false;
    }
    if (!options.record.isEmpty() && !options.replay.isEmpty()) {
        error = QStringLiteral("--record and --replay cannot go together");
        return false;
    }
    if (options.overwrite && options.record.isEmpty()) {
        error = QStringLiteral("--record-overwrite goes with --record");
        return false;
    }
    return true;
}

namespace {

void say(const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }

// The caption says that this is a replay, and how it ended.
void showReplay(MainWindow &window, Replay &replay)
{
    const QString caption = window.windowTitle();
    window.setWindowTitle(caption + QStringLiteral(" (replay)"));
    QObject::connect(&replay, &Replay::ended, &window, [&window, &replay, caption] {
        const QString end = replay.failure().empty()
                                ? QStringLiteral("replay ended after %1 ticks").arg(replay.ticksReplayed())
                                : QStringLiteral("replay stopped: %1").arg(QString::fromStdString(replay.failure()));
        window.setWindowTitle(caption + QStringLiteral(" (") + end + QStringLiteral(")"));
        say(QStringLiteral("poyonpa: ") + end);
    });
}

} // namespace

int runGame(int argc, char **argv)
{
    const Controls controls = loadControls();
    preparePlatform();
    // Qt takes its own options out of the arguments it is given: a copy, so
    // that an application made again at the zoom finds them too.
    std::vector<QByteArray> copied(argv, argv + argc);
    std::vector<char *> firstArgv;
    for (QByteArray &argument : copied)
        firstArgv.push_back(argument.data());
    firstArgv.push_back(nullptr);
    int firstArgc = argc;
    auto app = std::make_unique<QApplication>(firstArgc, firstArgv.data());
    GameOptions options;
    QString error, help;
    if (!readOptions(QApplication::arguments(), options, error, help)) {
        say(QStringLiteral("poyonpa: ") + error + QStringLiteral("\n") + help);
        return 2;
    }
    if (options.help) {
        std::fprintf(stdout, "%s", qPrintable(help));
        return 0;
    }
    if (options.controls)
        return runControlsWindow(controls);
    remakeAtZoom(app, zoomThatFits(controls.zoom), argc, argv);
    // A bad recording or a file that must not be overwritten is said before
    // any window opens.
    std::unique_ptr<Replay> replay;
    if (!options.replay.isEmpty()) {
        replay = std::make_unique<Replay>();
        std::string why;
        if (!replay->loadFile(options.replay, why)) {
            say(QString::fromStdString(why));
            return 2;
        }
    }
    std::unique_ptr<Recorder> recorder;
    if (!options.record.isEmpty()) {
        recorder = std::make_unique<Recorder>();
        if (!recorder->open(options.record, options.overwrite, error)) {
            say(QStringLiteral("poyonpa: ") + error);
            return 2;
        }
    }
    const std::unique_ptr<MainWindow> window = startWindows();
    setPlayerKeys(controls.keys);
    Gamepads pads(
        window->session(), [&window] { return window->takesPlayerInput(); }, controls.pad);
    if (recorder)
        recorder->attach(window->session());
    if (replay) {
        replay->attach(window->session(), window->tickClock());
        showReplay(*window, *replay);
    }
    const int status = QApplication::exec();
    if (recorder)
        recorder->finish();
    return status;
}

} // namespace poyonpa
