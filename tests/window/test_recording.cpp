// Recording and replay: a match played through Qt events in the real main
// window, its recording replayed by the runner and by the window; the
// window and the runner take the level dialog alike; the game's options.
#include "script/commands.h"
#include "script/script_reader.h"
#include "script/script_runner.h"
#include "ui/common/app_identity.h"
#include "ui/dialogs/level_dialog.h"
#include "ui/game/face_slot.h"
#include "ui/game/main_window.h"
#include "ui/game/pixel_rounding.h"
#include "ui/game/splash.h"
#include "ui/recording/recorder.h"
#include "ui/recording/replay.h"
#include "ui/startup/application.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sstream>

#include "session_watcher.h"
#include "sim_process.h"

using namespace poyonpa;

namespace {

const QString kSim = QStringLiteral(POYONPA_SIM_PATH);
const QString kGame = QStringLiteral(POYONPA_PATH);
const QString kRecording = QStringLiteral(RECORDINGS_DIR "/one_player_match.rec");

void sendKey(MainWindow &w, QEvent::Type type, Qt::Key key)
{
    QKeyEvent event(type, key, Qt::NoModifier);
    QApplication::sendEvent(w.client(), &event);
}

// A main window on the screen with its tick running, the splash gone.
std::unique_ptr<MainWindow> runningMainWindow()
{
    auto w = std::make_unique<MainWindow>();
    w->startUp();
    w->showCentred();
    if (Splash *splash = w->splash())
        splash->close();
    return w;
}

// A tick driver whose match sleeps as long as the test says.
struct RestingDriver final : TickDriver {
    long long rested = 0;
    void wake() override {}
    long long ticksRested() const override { return rested; }
};

// The level dialog as a player uses it: the menu item, an option, OK.
void openLevelDialog(MainWindow &w) { w.action("level")->trigger(); }
bool confirmLevel(MainWindow &w, int level)
{
    LevelDialog *dialog = w.levelDialog();
    if (!dialog || !dialog->isVisible())
        return false;
    dialog->option(level)->click();
    dialog->okButton()->click();
    return true;
}

} // namespace

class TestRecording : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { configureApplication(); }

    // Every input kind, a match to its end, a rest: the runner replays the
    // recording into the very states the window had at each of its ticks.
    void windowMatchReplaysHeadless()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("match.rec"));
        auto w = runningMainWindow();
        Recorder recorder;
        QString error;
        QVERIFY2(recorder.open(path, false, error), qPrintable(error));
        recorder.attach(w->session());
        QMap<long long, QByteArray> states;   // game time -> the window's trace line
        SessionWatcher watcher(w->session()); // after the recorder has written the tick
        watcher.onTick = [&](long long gameTime) {
            states.insert(gameTime, QByteArray::fromStdString(w->session().traceLine()));
        };

        w->action("onePlayer")->trigger();
        openLevelDialog(*w);
        QVERIFY(confirmLevel(*w, 2));
        QTest::mouseDClick(w->slot(2), Qt::LeftButton);
        QTest::qWait(50);
        w->action("restart")->trigger();
        QTest::qWait(100);
        sendKey(*w, QEvent::KeyPress, Qt::Key_Left);
        sendKey(*w, QEvent::KeyPress, Qt::Key_Up);
        QTRY_VERIFY_WITH_TIMEOUT(w->match().gameOver != 0, 120000); // some 5 s of play, more when loaded
        sendKey(*w, QEvent::KeyRelease, Qt::Key_Up);
        sendKey(*w, QEvent::KeyRelease, Qt::Key_Left);
        QTRY_VERIFY(w->tickClock().resting());
        QTest::qWait(300); // ticks slept through count too
        w->action("twoPlayers")->trigger();
        sendKey(*w, QEvent::KeyPress, Qt::Key_D);
        sendKey(*w, QEvent::KeyPress, Qt::Key_Right);
        QTest::qWait(300);
        sendKey(*w, QEvent::KeyRelease, Qt::Key_D);
        sendKey(*w, QEvent::KeyRelease, Qt::Key_Right);
        QTest::qWait(100);
        const QByteArray finalState = QByteArray::fromStdString(w->session().traceLine());
        recorder.finish();

        const QByteArray recording = readFile(path);
        for (const char *line : {"\nvscp\n", "\nok 2\n", "\ndblclick 2\n", "\nrestart\n", "\ndown 37\n", "\nup 38\n",
                                 "\nvsman\n", "\ndown 68\n", "\ncheck tick=100 "})
            QVERIFY2(recording.contains(line), line);
        QVERIFY(recording.contains(" go=1 pl=0 win=")); // the check at the match's end

        const SimRun r = runSim(kSim, {path});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        const QList<QByteArray> trace = linesOf(r.out);
        QVERIFY(states.size() > 300);
        for (auto it = states.cbegin(); it != states.cend(); ++it) {
            QVERIFY(it.key() < trace.size());
            QCOMPARE(trace[it.key()], it.value());
        }
        QCOMPARE(trace.last(), finalState);
        QVERIFY(w->tickClock().ticksRested() > 0);
    }

    // A pause holds the ticks and game time: keys pressed and let go while
    // paused take effect at the first tick after it, and the recording,
    // which holds no pause, replays into the very states of every tick.
    // Paused while running, while at rest, and from the one-player mode.
    void pausedPlayReplaysHeadless()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("paused.rec"));
        auto w = runningMainWindow();
        Recorder recorder;
        QString error;
        QVERIFY2(recorder.open(path, false, error), qPrintable(error));
        recorder.attach(w->session());
        QMap<long long, QByteArray> states;   // game time -> the window's trace line
        SessionWatcher watcher(w->session()); // after the recorder has written the tick
        watcher.onTick = [&](long long gameTime) {
            states.insert(gameTime, QByteArray::fromStdString(w->session().traceLine()));
        };
        TickClock &clock = w->tickClock();
        auto pauseKey = [&] {
            sendKey(*w, QEvent::KeyPress, Qt::Key_Pause);
            sendKey(*w, QEvent::KeyRelease, Qt::Key_Pause);
        };
        // While paused, nothing ticks and game time stands still.
        auto holdPaused = [&](int ms) {
            QVERIFY(clock.paused());
            const long long at = clock.gameTime();
            const qsizetype ticked = states.size();
            QTest::qWait(ms);
            QCOMPARE(clock.gameTime(), at);
            QCOMPARE(states.size(), ticked);
        };

        sendKey(*w, QEvent::KeyPress, Qt::Key_Left);
        QTest::qWait(150);
        pauseKey();
        holdPaused(100);
        sendKey(*w, QEvent::KeyRelease, Qt::Key_Left);
        sendKey(*w, QEvent::KeyPress, Qt::Key_W);
        holdPaused(100);
        pauseKey();
        QTest::qWait(150);
        sendKey(*w, QEvent::KeyRelease, Qt::Key_W);
        w->action("restart")->trigger();
        QTRY_VERIFY(clock.resting());
        QTest::qWait(100);
        pauseKey(); // at rest
        holdPaused(100);
        w->action("onePlayer")->trigger();
        sendKey(*w, QEvent::KeyPress, Qt::Key_Up);
        holdPaused(100);
        pauseKey();
        QTest::qWait(200);
        sendKey(*w, QEvent::KeyRelease, Qt::Key_Up);
        QTest::qWait(100);
        const QByteArray finalState = QByteArray::fromStdString(w->session().traceLine());
        recorder.finish();

        const QByteArray recording = readFile(path);
        QVERIFY(recording.contains("\ndown 19\n")); // the Pause key is a key of the match
        const SimRun r = runSim(kSim, {path});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        const QList<QByteArray> trace = linesOf(r.out);
        QVERIFY(states.size() > 30);
        for (auto it = states.cbegin(); it != states.cend(); ++it) {
            QVERIFY(it.key() < trace.size());
            QCOMPARE(trace[it.key()], it.value());
        }
        QCOMPARE(trace.last(), finalState);
    }

    // A check a second of game time, one at the match's end and a last one:
    // never one a tick, which would make a recording a hundred times longer.
    // A rest that jumps over seconds' marks checks once, at the tick after it.
    void checksComeOnceASecond()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("checks.rec"));
        RestingDriver driver;
        Session s;
        s.setDriver(&driver);
        s.startUp();
        Recorder recorder;
        QString error;
        QVERIFY2(recorder.open(path, false, error), qPrintable(error));
        recorder.attach(s);

        QList<long long> expected; // the game times that must carry a check
        long long nextSecond = Recorder::kTicksBetweenChecks;
        bool over = false;
        auto tick = [&] {
            const bool changed = s.tick();
            const long long now = s.gameTime();
            if (now >= nextSecond) {
                expected.append(now);
                nextSecond = (now / Recorder::kTicksBetweenChecks + 1) * Recorder::kTicksBetweenChecks;
            }
            if (!over && s.match().gameOver != 0 && expected.value(expected.size() - 1) != now)
                expected.append(now);
            over = s.match().gameOver != 0;
            return changed;
        };

        s.apply({Input::Kind::OnePlayer, 0});
        s.apply({Input::Kind::KeyDown, vk::Left});
        s.apply({Input::Kind::KeyDown, vk::Up});
        while (!over && s.gameTime() < 100 * Recorder::kTicksBetweenChecks)
            tick();
        QVERIFY(over);
        s.apply({Input::Kind::KeyUp, vk::Up});
        s.apply({Input::Kind::KeyUp, vk::Left});
        while (tick()) {
        }
        driver.rested += 3 * Recorder::kTicksBetweenChecks + 50;
        for (int n = 0; n < 3; ++n)
            tick();
        expected.append(s.gameTime()); // finish() checks where the recording ends
        recorder.finish();

        QList<long long> checked;
        const QByteArray recording = readFile(path);
        for (const QByteArray &line : linesOf(recording))
            if (line.startsWith("check tick="))
                checked.append(line.mid(11, line.indexOf(' ', 11) - 11).toLongLong());
        QVERIFY(s.gameTime() > 5 * Recorder::kTicksBetweenChecks);
        QCOMPARE(checked, expected);

        // And the checks hold.
        const SimRun r = runSim(kSim, {QStringLiteral("--quiet"), path});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
    }

    // What the window shows is what it was handed: the state a trace line
    // reports is the state on the screen.
    void shownStateIsOnTheScreen()
    {
        auto w = runningMainWindow();
        w->match().playAgainstComputer();
        w->match().power[1] = 0; // ends at the next tick, with the banner
        QTRY_VERIFY(w->match().gameOver != 0);
        const ViewMirror &shown = w->session().shown();
        for (int n = 0; n < 3; ++n) {
            const QString name = QString::fromLatin1(pictureName(shown.faceSlots[std::size_t(n)].picture).data());
            const QImage expected = FaceSlot::loadPicture(QStringLiteral(":/faces/%1.xpm").arg(name)).toImage();
            QCOMPARE(w->slot(n)->picture().toImage(), expected);
        }
        for (int n = 0; n < 2; ++n) {
            const SlotState &s = shown.faceSlots[std::size_t(n)];
            QCOMPARE(w->slot(n)->geometry(),
                     QRect(toPixels(s.left), toPixels(s.top), toPixels(s.width), toPixels(s.height)));
            QCOMPARE(w->slot(n)->stretch(), s.stretch);
        }
        QVERIFY(shown.bannerVisible);
        QCOMPARE(w->banner()->isVisible(), shown.bannerVisible);
    }

    // The committed recording, shown in the window at its own pace, ends
    // where the runner ends; the players' keys meanwhile do nothing.
    void windowReplayEndsAsTheRunner()
    {
        const SimRun r = runSim(kSim, {QStringLiteral("--quiet"), kRecording});
        QCOMPARE(r.status, 0);
        auto w = runningMainWindow();
        Replay replay;
        std::string error;
        QVERIFY2(replay.loadFile(kRecording, error), error.c_str());
        replay.attach(w->session(), w->tickClock());
        QSignalSpy ended(&replay, &Replay::ended);
        QTRY_VERIFY_WITH_TIMEOUT(w->tickClock().ticksRun() > 300, 30000); // 3 s of replay, or more when loaded
        sendKey(*w, QEvent::KeyPress, Qt::Key_Right);
        w->action("twoPlayers")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(replay.finished(), 180000);
        sendKey(*w, QEvent::KeyRelease, Qt::Key_Right);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(QByteArray::fromStdString(replay.failure()), QByteArray());
        QCOMPARE(QByteArray::fromStdString(w->session().traceLine()), linesOf(r.out).value(0));
        // It stops there.
        QVERIFY(!w->tickClock().running());
        const long long ran = w->tickClock().ticksRun();
        QTest::qWait(100);
        QCOMPARE(w->tickClock().ticksRun(), ran);
    }

    // A recording whose check the window's match fails stops at that check.
    void windowReplayStopsAtAFailedCheck()
    {
        QByteArray file = readFile(kRecording);
        file.replace("\ndown 37\n", "\ndown 39\n");
        std::istringstream in(file.toStdString());
        auto w = runningMainWindow();
        Replay replay;
        std::string error;
        QVERIFY2(replay.load(in, error), error.c_str());
        replay.attach(w->session(), w->tickClock());
        QTRY_VERIFY_WITH_TIMEOUT(replay.finished(), 120000);
        QVERIFY2(replay.failure().find("check failed at tick 400: x0 is ") != std::string::npos,
                 replay.failure().c_str());
        QCOMPARE(w->tickClock().ticksRun(), 400);
    }

    // A check that fails, in the middle of a recording or only at its very
    // end, stops the window's replay with the runner's own words: the same
    // line, field, and the two values each on its side.
    void windowReplayFailsAsTheRunner_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("was");
        QTest::addColumn<QByteArray>("now");
        QTest::addColumn<int>("tick");

        QTest::newRow("a check mid-file")
            << 157 << QByteArray("pw1") << QByteArray("209.25106858160626") << QByteArray("209.25") << 700;
        QTest::newRow("the last check only")
            << 306 << QByteArray("x1") << QByteArray("96.30000000000139") << QByteArray("96.3") << 1010;
    }

    void windowReplayFailsAsTheRunner()
    {
        QFETCH(int, line);
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, was);
        QFETCH(QByteArray, now);
        QFETCH(int, tick);

        QList<QByteArray> lines = readFile(kRecording).split('\n');
        QByteArray &changed = lines[line - 1];
        QVERIFY2(changed.startsWith("check tick=" + QByteArray::number(tick) + ' '), changed.constData());
        const QByteArray from = ' ' + field + '=' + was + ' ';
        QVERIFY2(changed.contains(from), changed.constData());
        changed.replace(from, ' ' + field + '=' + now + ' ');
        const std::string file = lines.join('\n').toStdString();

        auto w = runningMainWindow();
        Replay replay;
        std::string error;
        std::istringstream in(file);
        QVERIFY2(replay.load(in, error), error.c_str());
        replay.attach(w->session(), w->tickClock());
        QTRY_VERIFY_WITH_TIMEOUT(replay.finished(), 180000);
        const QByteArray said = QByteArray::fromStdString(replay.failure());
        QCOMPARE(said, "line " + QByteArray::number(line) + ": check failed at tick " + QByteArray::number(tick) +
                           ": " + field + " is " + was + ", the check says " + now);
        QCOMPARE(w->tickClock().ticksRun(), tick);

        // The runner names itself first and echoes the line after.
        std::istringstream script(file);
        std::ostringstream out, err;
        QCOMPARE(runScript(script, out, err, true), kExitCheckFailed);
        QCOMPARE(QByteArray::fromStdString(err.str()),
                 "poyonpa-sim: " + said + ": " + QByteArray::fromStdString(echoLine(changed.toStdString())) + '\n');
    }

    // The level menu item, the dialog's OK and the runner's commands for them
    // give the same match: the refusal while a match is played is Match's.
    void windowAndRunnerAgreeOnTheLevel_data()
    {
        QTest::addColumn<QString>(
            "window"); // menu | ok L | level L (menu, then OK if it opened) | key | an action's name
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<double>("level"); // what both end with

        QTest::newRow("before a key") << "level 2" << QByteArray("level 2\n") << 2.0;
        QTest::newRow("after a key: refused") << "key;level 0" << QByteArray("down 37\nlevel 0\n") << 1.0;
        QTest::newRow("after a key and Restart")
            << "key;restart;level 0" << QByteArray("down 37\nrestart\nlevel 0\n") << 0.0;
        QTest::newRow("dialog opened before a key, OK during the match")
            << "menu;key;ok 0" << QByteArray("down 37\nok 0\n") << 0.0;
        QTest::newRow("one player, secret faces, level 2")
            << "onePlayer;dblclick;level 2" << QByteArray("vscp\ndblclick 2\nlevel 2\n") << 2.0;
    }

    void windowAndRunnerAgreeOnTheLevel()
    {
        QFETCH(QString, window);
        QFETCH(QByteArray, script);
        QFETCH(double, level);

        auto w = runningMainWindow();
        w->view().setTimerInterval(0); // no tick: only the commands count
        for (const QString &step : window.split(u';')) {
            const QStringList words = step.split(u' ');
            if (words[0] == u"menu")
                openLevelDialog(*w);
            else if (words[0] == u"ok")
                QVERIFY(confirmLevel(*w, words[1].toInt()));
            else if (words[0] == u"level") {
                openLevelDialog(*w);
                confirmLevel(*w, words[1].toInt());
            } else if (words[0] == u"key")
                sendKey(*w, QEvent::KeyPress, Qt::Key_Left);
            else if (words[0] == u"dblclick")
                QTest::mouseDClick(w->slot(2), Qt::LeftButton);
            else
                w->action(qPrintable(words[0]))->trigger();
        }
        std::ostringstream out;
        ScriptRunner runner(out, true);
        std::string error;
        for (const QByteArray &line : script.split('\n'))
            QVERIFY2(runner.runLine(line.toStdString(), error), error.c_str());
        const Match &window_ = w->match(), &runner_ = runner.match();
        QCOMPARE(window_.computerLevel, level);
        QCOMPARE(window_.computerLevel, runner_.computerLevel);
        QCOMPARE(window_.computerLookAhead, runner_.computerLookAhead);
        QCOMPARE(window_.computerThrustCut, runner_.computerThrustCut);
        QCOMPARE(window_.secretFaces, runner_.secretFaces);
        QCOMPARE(window_.playing, runner_.playing);
        QCOMPARE(w->session().traceLine(), runner.traceLine());
    }

    // The caption says while the game records, and when it no longer can.
    void captionSaysRecording_data()
    {
        QTest::addColumn<QString>("path"); // FILE: a fresh path
        QTest::addColumn<QString>("caption");

        QTest::newRow("recording") << "FILE" << QStringLiteral("ぽよんぱ’９９ (recording)");
#ifdef Q_OS_LINUX
        QTest::newRow("a full disk") << "/dev/full" << QStringLiteral("ぽよんぱ’９９ (recording stopped)");
#endif
    }

    void captionSaysRecording()
    {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        QTemporaryDir dir;
        if (path == u"FILE")
            path = dir.filePath(QStringLiteral("new.rec"));
        const std::unique_ptr<MainWindow> w = runningMainWindow();
        Recorder recorder;
        QString error;
        QVERIFY2(recorder.open(path, true, error), qPrintable(error));
        recorder.attach(w->session());
        showRecording(*w, recorder);
        QCOMPARE(w->windowTitle(), caption);
        recorder.finish();
    }

    // The game itself with its options: what it refuses before a window
    // opens, and how it records and replays.
    void options_data()
    {
        QTest::addColumn<QStringList>("args"); // FILE: a fresh path; EXISTING: a file there
        QTest::addColumn<int>("status");       // -1: keeps running
        QTest::addColumn<QByteArray>("says");

        QTest::newRow("record over a file")
            << QStringList{"--record", "EXISTING"} << 2 << QByteArray("exists: give --record-overwrite to replace it");
        QTest::newRow("replay a missing file") << QStringList{"--replay", "FILE"} << 2 << QByteArray("cannot open");
        QTest::newRow("replay a newer format")
            << QStringList{"--replay", "NEWER"} << 2 << QByteArray("line 1: recording format 9 is newer");
        QTest::newRow("replay an endless file")
            << QStringList{"--replay", "/dev/zero"} << 2 << QByteArray("line 1: line longer than 65536 bytes");
        QTest::newRow("replay a script with set")
            << QStringList{"--replay", "SCRIPT"} << 2 << QByteArray("line 2: no recording holds this command");
        QTest::newRow("record and replay")
            << QStringList{"--record", "FILE", "--replay", "EXISTING"} << 2 << QByteArray("cannot go together");
        QTest::newRow("overwrite alone") << QStringList{"--record-overwrite"} << 2
                                         << QByteArray("--record-overwrite goes with --record");
        QTest::newRow("an argument") << QStringList{"match.rec"} << 2 << QByteArray("unexpected argument");
        QTest::newRow("a full disk") << QStringList{"--record", "/dev/full", "--record-overwrite"} << -1
                                     << QByteArray("poyonpa: recording stopped: cannot write /dev/full");
        QTest::newRow("a folder that is not there")
            << QStringList{"--record", "MISSING"} << 2 << QByteArray("poyonpa: cannot record into ");
        QTest::newRow("a folder as the file") << QStringList{"--record", "FOLDER", "--record-overwrite"} << 2
                                              << QByteArray("poyonpa: cannot record into ");
        QTest::newRow("replay to the end")
            << QStringList{"--replay", "RECORDING"} << -1 << QByteArray("poyonpa: replay ended after 1010 ticks\n");
    }

    void options()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QByteArray, says);

        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("existing.rec"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept\n");
        file.close();
        QFile newer(dir.filePath(QStringLiteral("newer.rec")));
        QVERIFY(newer.open(QIODevice::WriteOnly));
        newer.write("# poyonpa recording format 9 game 9.00\ntick\n");
        newer.close();
        QFile script(dir.filePath(QStringLiteral("script.sim")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("tick\nset x 0 5\n");
        script.close();
        for (QString &arg : args) {
            if (arg == u"FILE")
                arg = dir.filePath(QStringLiteral("new.rec"));
            else if (arg == u"EXISTING")
                arg = existing;
            else if (arg == u"NEWER")
                arg = newer.fileName();
            else if (arg == u"SCRIPT")
                arg = script.fileName();
            else if (arg == u"MISSING")
                arg = dir.filePath(QStringLiteral("missing/new.rec"));
            else if (arg == u"FOLDER")
                arg = dir.path();
            else if (arg == u"RECORDING")
                arg = kRecording;
        }

        // A settings folder of the game's own, through which the test
        // speaks to it.
        const QString controls = dir.filePath(QStringLiteral("config/poyonpa/controls.ini"));
        QVERIFY(QDir().mkpath(QFileInfo(controls).path()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));

        QProcess game;
        game.setProcessEnvironment(env);
        game.start(kGame, args);
        QVERIFY(game.waitForStarted());
        QByteArray err;
        if (status >= 0) {
            QVERIFY(game.waitForFinished(30000));
            QCOMPARE(game.exitCode(), status);
            err = game.readAllStandardError();
        } else {
            QTRY_VERIFY_WITH_TIMEOUT((err += game.readAllStandardError()).contains(says), 40000);
            // It plays on, and says it once: for longer than the recording's
            // flush period (a second) it reads each change of its settings
            // file and says what is wrong in it, which a stalled game would
            // not. The first changes may come before it watches the file.
            QElapsedTimer since;
            since.start();
            int probes = 0;
            const auto answered = [&](int waitMs) {
                const QByteArray line = "probe " + QByteArray::number(++probes);
                QFile file(controls);
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(line + '\n') < 0)
                    qFatal("cannot write %s", qPrintable(controls));
                file.close();
                return QTest::qWaitFor(
                    [&] { return (err += game.readAllStandardError()).contains("skipped: " + line + '\n'); }, waitMs);
            };
            while (!answered(500))
                QVERIFY2(since.elapsed() < 60000, err.constData());
            while (since.elapsed() < 1500)
                QVERIFY2(answered(30000), err.constData());
            QCOMPARE(game.state(), QProcess::Running);
            game.kill();
            game.waitForFinished();
        }
        QVERIFY2(err.contains(says), err.constData());
        QCOMPARE(err.count(says), 1);
        QCOMPARE(readFile(existing), QByteArray("kept\n"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("new.rec"))));
    }

    // A game killed while recording leaves a file that replays and checks
    // up to its last flush, at most a second back.
    void killedGameLeavesAReplayableRecording()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("killed.rec"));
        QProcess game;
        game.start(kGame, {QStringLiteral("--record"), path});
        QVERIFY(game.waitForStarted());
        // At rest, with nobody playing: the game time still goes in.
        QTRY_VERIFY_WITH_TIMEOUT(readFile(path).count("\ntick") >= 2, 30000);
        game.kill();
        game.waitForFinished();
        const QByteArray recording = readFile(path);
        QVERIFY(recording.endsWith('\n'));
        long long ticks = 0;
        for (const QByteArray &line : linesOf(recording))
            if (line.startsWith("tick"))
                ticks += line == "tick" ? 1 : line.mid(5).toLongLong();
        QVERIFY(ticks >= 100);
        const SimRun r = runSim(kSim, {QStringLiteral("--quiet"), path});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith("tick=" + QByteArray::number(ticks) + ' '), r.out.constData());
    }
};

QTEST_MAIN(TestRecording)
#include "test_recording.moc"
