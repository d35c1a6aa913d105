#include "ui/startup/application.h"

#include "game_info.h"
#include "internet/stun_message.h"
#include "script/script_reader.h"
#include "ui/common/app_identity.h"
#include "ui/common/centring.h"
#include "ui/common/language.h"
#include "ui/game/auto_repeat.h"
#include "ui/game/main_window.h"
#include "ui/game/splash.h"
#include "ui/input/gamepads.h"
#include "ui/input/keymap.h"
#include "ui/network/network_lobby.h"
#include "ui/network/network_texts.h"
#include "ui/recording/recorder.h"
#include "ui/recording/replay.h"
#include "ui/settings/controls_window.h"
#include "ui/settings/settings.h"
#include "ui/settings/zoom.h"
#include "ui/startup/command_line.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <cstdio>
#include <optional>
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

namespace {

void say(const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }

// --help and --version: the answer on standard output, and the end.
bool answered(const GameOptions &options)
{
    if (options.help)
        std::fputs(qPrintable(usage()), stdout);
    else if (options.version)
        std::printf("poyonpa %s\n", kGameVersion);
    return options.help || options.version;
}

// The caption says that this is a replay, and how it ended.
void showReplay(MainWindow &window, Replay &replay)
{
    Caption &caption = window.caption();
    caption.setNote(Caption::Note::Replay, QCoreApplication::translate("poyonpa::Replay", "%1 (replay)"));
    QObject::connect(&replay, &Replay::ended, &window, [&caption, &replay] {
        const bool whole = replay.failure().empty();
        const QString failure = QString::fromStdString(replay.failure());
        const QString ticks = QString::number(replay.ticksReplayed());
        const QString end =
            whole ? QCoreApplication::translate("poyonpa::Replay", "replay ended after %1 ticks").arg(ticks)
                  : QCoreApplication::translate("poyonpa::Replay", "replay stopped: %1").arg(failure);
        caption.setNote(Caption::Note::Replay,
                        QCoreApplication::translate("poyonpa::Replay", "%1 (%2)").arg(QStringLiteral("%1"), end));
        // The error output stays in one language for whoever reads it later.
        say(whole ? QStringLiteral("poyonpa: replay ended after %1 ticks").arg(ticks)
                  : QStringLiteral("poyonpa: replay stopped: %1").arg(failure));
    });
}

} // namespace

void showRecording(MainWindow &window, Recorder &recorder)
{
    Caption &caption = window.caption();
    auto stopped = [&caption] {
        caption.setNote(Caption::Note::Recording,
                        QStringLiteral("%1") + QCoreApplication::translate("Application", " (recording stopped)"));
    };
    if (!recorder.recording()) {
        stopped();
        return;
    }
    caption.setNote(Caption::Note::Recording,
                    QStringLiteral("%1") + QCoreApplication::translate("Application", " (recording)"));
    QObject::connect(&recorder, &Recorder::stopped, &window, stopped);
}

void followControls(const QString &path, const Controls &now, MainWindow &window, Gamepads &pads)
{
    auto *watcher = new ControlsWatcher(path, now, &window);
    QObject::connect(watcher, &ControlsWatcher::changed, &window, [&window, &pads](const Controls &controls) {
        // A key held now would be let go under its new meaning and stay
        // held under the old one.
        window.session().releaseHeldKeys();
        window.keyboard().setBindings(KeyBindings(controls.keys));
        window.keyboard().setPauseKey(controls.pauseKey);
        pads.setPadForBody(controls.pad);
    });
}

int runGame(int argc, char **argv)
{
    // Asked for help or the version, or given a bad command line, the game
    // answers before it needs a display or reads its settings.
    {
        QStringList arguments;
        for (int a = 0; a < argc; ++a)
            arguments << QString::fromLocal8Bit(argv[a]);
        GameOptions early;
        QString error;
        if (!readOptions(withoutToolkitOptions(arguments), early, error)) {
            say(QStringLiteral("poyonpa: ") + error + QStringLiteral("\n") + usage());
            return kExitBadInput;
        }
        if (answered(early))
            return 0;
    }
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
    QString error;
    if (!readOptions(QApplication::arguments(), options, error)) {
        say(QStringLiteral("poyonpa: ") + error + QStringLiteral("\n") + usage());
        return kExitBadInput;
    }
    if (answered(options))
        return 0;
    useLanguage(controls.language);
    if (options.controls)
        return runControlsWindow();
    remakeAtZoom(app, zoomThatFits(controls.zoom), argc, argv);
    // A bad recording or a file that must not be overwritten is said before
    // any window opens.
    std::unique_ptr<Replay> replay;
    if (!options.replay.isEmpty()) {
        replay = std::make_unique<Replay>();
        std::string why;
        if (!replay->loadFile(options.replay, why)) {
            say(QString::fromStdString(why));
            return kExitBadInput;
        }
    }
    std::optional<UdpPeer::Options> networkOptions;
    if (options.host || options.join) {
        UdpPeer::Options n;
        n.host = options.host;
        if (options.host && options.port != 0)
            n.port = options.port;
        if (options.join)
            n.join = *options.join;
        if (options.inputDelay >= 0)
            n.inputDelay = options.inputDelay;
        if (options.window >= 0)
            n.window = options.window;
        networkOptions = n;
    }
    // Hosting, from the command line or the network window, asks the router
    // and the STUN server as the settings and the options say.
    const bool askRouter = controls.askRouter && !options.noPortMapping;
    std::optional<net::HostAndPort> stun = options.stun;
    if (!stun && !controls.stunServer.isEmpty()) {
        net::AddressProblem problem;
        stun = net::parseHostAndPort(controls.stunServer.toStdString(), problem, internet::kStunPort);
    }
    if (networkOptions && networkOptions->host) {
        networkOptions->askRouter = askRouter;
        networkOptions->stun = stun;
    }
    const bool networked = options.network || networkOptions;
    std::unique_ptr<Recorder> recorder;
    if (!options.record.isEmpty() && !networked) {
        recorder = std::make_unique<Recorder>();
        if (!recorder->open(options.record, options.overwrite, error)) {
            say(QStringLiteral("poyonpa: ") + error);
            return kExitBadInput;
        }
    }
    // A network game's window waits for the game: the network window says
    // first whether the link can be opened.
    std::unique_ptr<MainWindow> window;
    if (networked) {
        nameApplication();
        makeAutoRepeatDetectable();
        configureApplication();
        window = std::make_unique<MainWindow>();
    } else {
        window = startWindows();
    }
    window->keyboard().setBindings(KeyBindings(controls.keys));
    window->keyboard().setPauseKey(controls.pauseKey);
    Gamepads pads(
        window->session(), [&window] { return window->takesPlayerInput(); }, controls.pad);
    followControls(controlsPath(), controls, *window, pads);
    if (recorder) {
        recorder->attach(window->session());
        showRecording(*window, *recorder);
    }
    if (replay) {
        replay->attach(window->session(), window->tickClock());
        showReplay(*window, *replay);
    }
    // A network game records its confirmed ticks itself.
    std::unique_ptr<NetworkLobby> lobby;
    if (networked) {
        lobby =
            std::make_unique<NetworkLobby>(*window, false, NetworkLobby::Recording{options.record, options.overwrite});
        lobby->networkWindow().setHostReach(askRouter, stun);
        if (networkOptions) {
            lobby->networkWindow().setFields(*networkOptions);
            lobby->open(*networkOptions);
        } else {
            lobby->showNetworkWindow();
        }
    }
    const int status = QApplication::exec();
    if (lobby)
        lobby->leave();
    if (recorder)
        recorder->finish();
    return status;
}

} // namespace poyonpa
