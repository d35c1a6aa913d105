#include "application.h"

#include "auto_repeat.h"
#include "centring.h"
#include "controls_window.h"
#include "fonts.h"
#include "game_info.h"
#include "gamepads.h"
#include "keymap.h"
#include "language.h"
#include "main_window.h"
#include "network_play.h"
#include "recorder.h"
#include "replay.h"
#include "settings.h"
#include "splash.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QIcon>
#include <QMessageBox>
#include <QWindow>

#include <optional>

#include <cstdio>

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
    const QCommandLineOption host(QStringLiteral("host"),
                                  QStringLiteral("Host a network game and wait for a player on UDP port [PORT] (%1 "
                                                 "unless given).")
                                      .arg(net::kDefaultPort));
    const QCommandLineOption join(QStringLiteral("join"),
                                  QStringLiteral("Join the network game hosted at <address>[:PORT]."),
                                  QStringLiteral("address"));
    const QCommandLineOption delay(
        QStringLiteral("delay"),
        QStringLiteral("Ticks (0 to 10) a key waits before it acts in a network game; %1 unless given.")
            .arg(net::kDefaultInputDelay),
        QStringLiteral("ticks"));
    const QCommandLineOption window(
        QStringLiteral("window"),
        QStringLiteral("Ticks (0 to 40) a network game may run ahead of the other player's keys; %1 unless given.")
            .arg(net::kDefaultWindow),
        QStringLiteral("ticks"));
    const QCommandLineOption network(QStringLiteral("network"),
                                     QStringLiteral("Open the network window (host or join) instead of the game."));
    parser.addOptions({helpOption, record, overwrite, replay, controls, host, join, delay, window, network});
    help = parser.helpText();
    // --host takes its port as an optional next word.
    QStringList words = arguments;
    for (qsizetype k = 1; k + 1 < words.size(); ++k) {
        if (words[k] == QStringLiteral("--host") && !words[k + 1].isEmpty() && words[k + 1].front().isDigit()) {
            if (!parsePort(words[k + 1], options.port, error))
                return false;
            words.removeAt(k + 1);
        }
    }
    if (!parser.parse(words)) {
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
    options.host = parser.isSet(host);
    options.join = parser.value(join);
    options.networkWindow = parser.isSet(network);
    if (options.host && parser.isSet(join)) {
        error = QStringLiteral("--host and --join cannot go together");
        return false;
    }
    const auto ticks = [&parser, &error](const QCommandLineOption &option, int high, int &value) {
        if (!parser.isSet(option))
            return true;
        bool ok = false;
        value = parser.value(option).toInt(&ok);
        if (!ok || value < 0 || value > high) {
            error = QStringLiteral("--%1 needs a number from 0 to %2").arg(option.names().constFirst()).arg(high);
            return false;
        }
        return true;
    };
    if (!ticks(delay, net::RollbackGame::kMaxInputDelay, options.inputDelay) ||
        !ticks(window, net::RollbackGame::kMaxWindow, options.window))
        return false;
    if (!options.replay.isEmpty() && (options.host || parser.isSet(join))) {
        error = QStringLiteral("--replay and a network game cannot go together");
        return false;
    }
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
    window.setWindowTitle(QCoreApplication::translate("poyonpa::Replay", "%1 (replay)").arg(caption));
    QObject::connect(&replay, &Replay::ended, &window, [&window, &replay, caption] {
        const bool whole = replay.failure().empty();
        const QString failure = QString::fromStdString(replay.failure());
        const QString ticks = QString::number(replay.ticksReplayed());
        const QString end =
            whole ? QCoreApplication::translate("poyonpa::Replay", "replay ended after %1 ticks").arg(ticks)
                  : QCoreApplication::translate("poyonpa::Replay", "replay stopped: %1").arg(failure);
        window.setWindowTitle(QCoreApplication::translate("poyonpa::Replay", "%1 (%2)").arg(caption, end));
        // The error output stays in one language for whoever reads it later.
        say(whole ? QStringLiteral("poyonpa: replay ended after %1 ticks").arg(ticks)
                  : QStringLiteral("poyonpa: replay stopped: %1").arg(failure));
    });
}

} // namespace

int runGame(int argc, char **argv)
{
    const Controls controls = loadControls();
    preparePlatform();
    QApplication app(argc, argv);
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
    useLanguage(controls.language);
    if (options.controls)
        return runControlsWindow(controls);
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
    const bool networked = options.host || !options.join.isEmpty();
    std::unique_ptr<Recorder> recorder;
    if (!options.record.isEmpty() && !networked) {
        recorder = std::make_unique<Recorder>();
        if (!recorder->open(options.record, options.overwrite, error)) {
            say(QStringLiteral("poyonpa: ") + error);
            return 2;
        }
    }
    std::optional<UdpPeer::Options> networkOptions;
    if (options.host || !options.join.isEmpty()) {
        UdpPeer::Options n;
        n.host = options.host;
        if (options.host && options.port != 0)
            n.port = options.port;
        if (!options.host && !parseJoinAddress(options.join, n.address, n.port, error)) {
            say(QStringLiteral("poyonpa: ") + error);
            return 2;
        }
        if (options.inputDelay >= 0)
            n.inputDelay = options.inputDelay;
        if (options.window >= 0)
            n.window = options.window;
        networkOptions = n;
    }
    const std::unique_ptr<MainWindow> window = startWindows();
    setPlayerKeys(controls.keys);
    std::unique_ptr<NetworkPlay> network;
    if (networkOptions) {
        network = std::make_unique<NetworkPlay>(*window);
        if (!network->open(*networkOptions, error) ||
            (!options.record.isEmpty() && !network->record(options.record, options.overwrite, error))) {
            QMessageBox::critical(window.get(), window->windowTitle(), error);
            say(QStringLiteral("poyonpa: ") + error);
            return 1;
        }
        network->start();
    }
    Gamepads pads(
        window->session(), [&window] { return window->takesPlayerInput(); }, controls.pad);
    if (recorder)
        recorder->attach(window->session());
    if (replay) {
        replay->attach(window->session(), window->tickClock());
        showReplay(*window, *replay);
    }
    const int status = app.exec();
    if (network)
        network->leave();
    if (recorder)
        recorder->finish();
    return status;
}

} // namespace poyonpa
