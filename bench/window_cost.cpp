// What the game's windows cost and how evenly they tick, side by side with a
// plain Qt window of the same shape, in the same sitting. Prints figures;
// asserts nothing.
//
//   window_cost [--runs N] [--seconds S] [--smaps]
//   window_cost --key-to-screen [--samples N] [--against OTHER_WINDOW_COST]
//
// Each run starts a fresh process, the game and the plain window in turn, on
// whatever platform Qt picks (QT_QPA_PLATFORM=offscreen, or an X server in
// DISPLAY). A run measures start-up, then S seconds (10) with the match idle
// and S seconds of play, keys held through Qt's event system. With
// XSERVER_PID set it also reads that process's CPU time. With --smaps each
// process also says where its memory went at the end (resident set summed by
// mapping, from /proc/self/smaps).
//
// --key-to-screen, on an X server: the time from a key pressed through XTest
// to the blue face moving on the screen, N samples (60) with the match
// running and N at rest. With --against, the same from another build of this
// program (the game's code as it was), in turns in the same sitting.
#include "plain_window.h"
#include "ui/game/face_slot.h"
#include "ui/game/main_window.h"
#include "ui/game/splash.h"
#include "ui/input/gamepads.h"
#include "ui/startup/application.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef POYONPA_BENCH_XTEST
#include "x_probe.h"
#endif

extern char **environ;

namespace {

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// CPU seconds of another process (the X server), or -1 when unknown.
double processCpuSeconds(const char *pid)
{
    if (!pid || !*pid)
        return -1;
    std::ifstream stat(std::string("/proc/") + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return -1;
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int n = 3; n <= 15 && rest >> field; ++n) {
        if (n == 14)
            utime = std::atof(field.c_str());
        if (n == 15)
            stime = std::atof(field.c_str());
    }
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// One phase: tick moments (one entry per tick; a timer event that ran two
// ticks gives two equal moments) and what the process spent meanwhile.
struct Phase {
    std::vector<qint64> ticks;
    // Game time the game did not tick because the match was at rest.
    std::function<long long()> rested = [] { return 0LL; };
    long long restedStart = 0, restedEnd = 0, lastRested = 0;
    std::vector<std::size_t> restBefore; // ticks preceded by a rest
    int multiTickEvents = 0;
    qint64 startNs = 0, endNs = 0;
    double cpuStart = 0, cpuEnd = 0, xStart = -1, xEnd = -1, rssMb = 0;
    bool open = false;

    void begin()
    {
        ticks.clear();
        ticks.reserve(4000);
        restBefore.clear();
        multiTickEvents = 0;
        restedStart = lastRested = rested();
        startNs = monotonicNs();
        cpuStart = cpuSeconds();
        xStart = processCpuSeconds(std::getenv("XSERVER_PID"));
        open = true;
    }
    void end()
    {
        open = false;
        restedEnd = rested();
        endNs = monotonicNs();
        cpuEnd = cpuSeconds();
        xEnd = processCpuSeconds(std::getenv("XSERVER_PID"));
        rssMb = peakRssMb();
    }
    void record(qint64 nowNs, int count)
    {
        if (!open)
            return;
        // A rest between two ticks is no gap in the cadence: the game time
        // went on (counted as rested) with nothing to show.
        const long long restedNow = rested();
        if (restedNow != lastRested && !ticks.empty())
            restBefore.push_back(ticks.size());
        lastRested = restedNow;
        for (int n = 0; n < count; ++n)
            ticks.push_back(nowNs);
        if (count > 1)
            ++multiTickEvents;
    }
    // game ticks/s, interval median p99 max, over15, multi, cpu%, rss, x cpu%
    std::string figures() const
    {
        std::vector<double> gaps;
        for (std::size_t n = 1; n < ticks.size(); ++n)
            if (std::find(restBefore.begin(), restBefore.end(), n) == restBefore.end())
                gaps.push_back(double(ticks[n] - ticks[n - 1]) / 1e6);
        std::sort(gaps.begin(), gaps.end());
        auto at = [&](double q) { return gaps.empty() ? 0.0 : gaps[std::size_t(q * double(gaps.size() - 1))]; };
        const double seconds = double(endNs - startNs) / 1e9;
        const auto over15 = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 15.0; });
        const double xcpu = xStart >= 0 && xEnd >= 0 ? 100.0 * (xEnd - xStart) / seconds : -1;
        char buf[256];
        std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f %.3f %ld %d %.3f %.2f %.3f",
                      double(ticks.size() + std::size_t(restedEnd - restedStart)) / seconds, at(0.5), at(0.99),
                      gaps.empty() ? 0.0 : gaps.back(), long(over15), multiTickEvents,
                      100.0 * (cpuEnd - cpuStart) / seconds, rssMb, xcpu);
        return buf;
    }
};

// Watches for the first painting of a window: the moment it is shown.
class FirstPaint final : public QObject {
public:
    std::map<QString, qint64> shownNs; // by class name
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            QWidget *window = static_cast<QWidget *>(watched)->window();
            const QString name = QString::fromLatin1(window->metaObject()->className());
            shownNs.try_emplace(name, monotonicNs());
        }
        return false;
    }
};

// Resident kB of this process summed by what is mapped (a file's name,
// [heap], [stack], or [anonymous]), largest first.
std::vector<std::pair<std::string, long>> residentByMapping()
{
    std::ifstream smaps("/proc/self/smaps");
    std::map<std::string, long> kb;
    std::string line, current = "[anonymous]";
    while (std::getline(smaps, line)) {
        if (line.empty())
            continue;
        if (line.compare(0, 4, "Rss:") == 0) {
            kb[current] += std::atol(line.c_str() + 4);
            continue;
        }
        // A mapping's header: "start-end perms offset dev inode [name]".
        std::istringstream fields(line);
        std::string range, perms, offset, dev, inode, name;
        if (!(fields >> range >> perms >> offset >> dev >> inode) || range.find('-') == std::string::npos ||
            line.find(':') < range.size())
            continue;
        std::getline(fields >> std::ws, name);
        current = name.empty() ? "[anonymous]" : name.substr(name.rfind('/') + 1);
    }
    std::vector<std::pair<std::string, long>> sorted(kb.begin(), kb.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return sorted;
}

void printResidentByMapping(const char *who)
{
    const auto sorted = residentByMapping();
    long total = 0, libraries = 0;
    for (const auto &[name, kb] : sorted) {
        total += kb;
        libraries += name.find(".so") != std::string::npos;
    }
    std::printf("SMAPS %s: resident %.1f MB in %ld mappings of %ld shared libraries\n", who, double(total) / 1024,
                long(sorted.size()), libraries);
    for (std::size_t n = 0; n < sorted.size() && n < 14; ++n)
        std::printf("SMAPS %s:   %7.1f MB  %s\n", who, double(sorted[n].second) / 1024, sorted[n].first.c_str());
}

// The keys the players hold, in turns, so that both bodies cross the arena,
// bounce off the walls and run into each other.
constexpr Qt::Key kPlans[][2] = {
    {Qt::Key_S, Qt::Key_Left}, {Qt::Key_D, Qt::Key_Up}, {Qt::Key_W, Qt::Key_Right}, {Qt::Key_A, Qt::Key_Down}};

void postKey(QWidget *to, QEvent::Type type, Qt::Key key)
{
    QCoreApplication::postEvent(to, new QKeyEvent(type, key, Qt::NoModifier));
}

int runChild(int argc, char **argv, bool game, qint64 processStartNs, double seconds, bool smaps)
{
    poyonpa::preparePlatform();
    QApplication app(argc, argv);
    FirstPaint painted;
    app.installEventFilter(&painted);
    Phase idle, play;
    Phase *phase = &idle;

    std::unique_ptr<poyonpa::MainWindow> window;
    std::unique_ptr<PlainWindow> plain;
    std::unique_ptr<poyonpa::Gamepads> pads;
    if (game) {
        window = poyonpa::startWindows();
        // As the game does: pads are looked for from the start.
        pads = std::make_unique<poyonpa::Gamepads>(
            window->session(), [&window] { return window->takesPlayerInput(); }, std::array<int, 2>{1, 0});
        window->tickClock().setTickObserver([&](qint64 nowNs, int ticks) { phase->record(nowNs, ticks); });
        idle.rested = play.rested = [&] { return window->tickClock().ticksRested(); };
    } else {
        plain = std::make_unique<PlainWindow>();
        plain->onStep = [&](qint64 nowNs) { phase->record(nowNs, 1); };
        plain->show();
    }
    const QString mainName = game ? QStringLiteral("poyonpa::MainWindow") : QStringLiteral("PlainWindow");

    int plan = 0;
    // A new plan every 0.6 s; a match that ended starts again.
    auto nextKeys = [&] {
        QWidget *client = window->client();
        for (Qt::Key key : kPlans[(plan + 3) % 4])
            postKey(client, QEvent::KeyRelease, key);
        for (Qt::Key key : kPlans[plan % 4])
            postKey(client, QEvent::KeyPress, key);
        ++plan;
        if (window->match().gameOver == 1)
            window->action("restart")->trigger();
    };
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, nextKeys);

    const int ms = int(seconds * 1000);
    // Start once the main window is up and settled.
    QTimer waitForMain;
    QObject::connect(&waitForMain, &QTimer::timeout, [&] {
        if (!painted.shownNs.count(mainName))
            return;
        waitForMain.stop();
        QTimer::singleShot(500, [&] {
            idle.begin();
            QTimer::singleShot(ms, [&] {
                idle.end();
                phase = &play;
                if (game) {
                    window->action("restart")->trigger();
                    keys.start(600);
                    nextKeys();
                } else {
                    plain->setMoving(true);
                }
                play.begin();
                QTimer::singleShot(ms, [&] {
                    play.end();
                    QApplication::quit();
                });
            });
        });
    });
    waitForMain.start(20);
    app.exec();
    if (smaps)
        printResidentByMapping(game ? "game" : "plain");

    auto since = [&](const QString &name) {
        auto it = painted.shownNs.find(name);
        return it == painted.shownNs.end() ? -1.0 : double(it->second - processStartNs) / 1e6;
    };
    std::printf("RESULT %s %.2f %.2f | %s | %s\n", game ? "game" : "plain",
                game ? since(QStringLiteral("poyonpa::Splash")) : since(mainName), since(mainName),
                idle.figures().c_str(), play.figures().c_str());
    return 0;
}

// The game for the key-to-screen samples. For each sample it restarts the
// match, sets it running (the red face sent moving up and down its wall,
// far from the blue face) or lets it come to rest, then prints where the
// blue face is on the screen and waits for the word to go on.
int runKeyChild(int argc, char **argv, bool running)
{
    poyonpa::preparePlatform();
    QApplication app(argc, argv);
    const std::unique_ptr<poyonpa::MainWindow> window = poyonpa::startWindows();
    QWidget *client = window->client();
    auto prepare = [&] {
        window->action("restart")->trigger();
        if (running) {
            postKey(client, QEvent::KeyPress, Qt::Key_S);
            QTimer::singleShot(30, [client] { postKey(client, QEvent::KeyRelease, Qt::Key_S); });
        }
        QTimer::singleShot(150, [&] {
            if (window->tickClock().resting() == running) {
                std::fprintf(stderr, "window_cost: the match is %s\n", running ? "at rest" : "running");
                QApplication::exit(1);
                return;
            }
            // The face and a few pixels to its left, which it moves into.
            const QWidget *face = window->slot(1);
            const QPoint at = face->mapToGlobal(QPoint(-4, 0)) * face->devicePixelRatio();
            const QSize size = QSize(face->width() + 4, face->height()) * face->devicePixelRatio();
            std::printf("ready %d %d %d %d\n", at.x(), at.y(), size.width(), size.height());
            std::fflush(stdout);
        });
    };
    QSocketNotifier orders(STDIN_FILENO, QSocketNotifier::Read);
    std::string line;
    QObject::connect(&orders, &QSocketNotifier::activated, [&] {
        char c = 0;
        if (read(STDIN_FILENO, &c, 1) != 1) {
            QApplication::quit();
            return;
        }
        if (c != '\n') {
            line += c;
            return;
        }
        if (line == "next")
            prepare();
        else
            QApplication::quit();
        line.clear();
    });
    // Start once the main window is up, with the keyboard.
    QTimer waitForMain;
    QObject::connect(&waitForMain, &QTimer::timeout, [&] {
        if (!window->isVisible() || !window->isActiveWindow())
            return;
        waitForMain.stop();
        QTimer::singleShot(300, prepare);
    });
    waitForMain.start(20);
    return app.exec();
}

#ifdef POYONPA_BENCH_XTEST

struct KeyRun {
    std::vector<double> ms; // one a sample
    int missed = 0;         // samples where the face never moved
};

// One process of `program`, `samples` samples of one case.
bool keySamples(const char *program, bool running, int samples, XProbe &x, std::mt19937 &random, KeyRun &run)
{
    int orders[2], answers[2];
    if (pipe(orders) != 0 || pipe(answers) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, orders[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, answers[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, orders[1]);
    posix_spawn_file_actions_addclose(&actions, answers[0]);
    char *args[] = {const_cast<char *>(program), const_cast<char *>("--key-child"),
                    const_cast<char *>(running ? "running" : "rest"), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(orders[0]);
    close(answers[1]);
    if (failed) {
        close(orders[1]);
        close(answers[0]);
        return false;
    }
    FILE *from = fdopen(answers[0], "r");
    std::uniform_int_distribution<int> waitUs(2000, 19000);
    char buf[256];
    bool ok = true;
    for (int n = 0; n < samples; ++n) {
        int left = 0, top = 0, width = 0, height = 0;
        if (!std::fgets(buf, sizeof buf, from) ||
            std::sscanf(buf, "ready %d %d %d %d", &left, &top, &width, &height) != 4) {
            ok = false;
            break;
        }
        const std::vector<std::uint32_t> before = x.grab(left, top, width, height);
        usleep(useconds_t(waitUs(random)));
        const qint64 pressed = monotonicNs();
        x.left(true);
        qint64 seen = 0;
        while (monotonicNs() - pressed < 500'000'000) {
            if (x.grab(left, top, width, height) != before) {
                seen = monotonicNs();
                break;
            }
            usleep(100);
        }
        x.left(false);
        if (seen)
            run.ms.push_back(double(seen - pressed) / 1e6);
        else
            ++run.missed;
        if (write(orders[1], "next\n", 5) != 5) {
            ok = false;
            break;
        }
    }
    if (write(orders[1], "quit\n", 5) != 5)
        ok = false;
    close(orders[1]);
    std::fclose(from);
    int status = 0;
    waitpid(pid, &status, 0);
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void printKeyRun(const char *who, const char *what, KeyRun run)
{
    std::vector<double> &v = run.ms;
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v.empty() ? 0.0 : v[std::size_t(q * double(v.size() - 1) + 0.5)]; };
    double sum = 0;
    for (double m : v)
        sum += m;
    std::printf("%-6s %-7s %3zu samples  mean %6.2f  median %6.2f  p90 %6.2f  p99 %6.2f  max %6.2f ms  missed %d\n",
                who, what, v.size(), v.empty() ? 0.0 : sum / double(v.size()), at(0.5), at(0.9), at(0.99),
                v.empty() ? 0.0 : v.back(), run.missed);
}

// The samples in rounds, each case and each program in turn, so that the
// machine's moods fall on all of them alike.
int runKeyToScreen(const char *self, const char *against, int samples)
{
    XProbe x;
    if (!x.open()) {
        std::fprintf(stderr, "window_cost: --key-to-screen needs an X server with XTest in DISPLAY\n");
        return 1;
    }
    struct Program {
        const char *name, *path;
        KeyRun running, rest;
    };
    std::vector<Program> programs{{"this", self, {}, {}}};
    if (against)
        programs.push_back({"other", against, {}, {}});
    std::mt19937 random(4711);
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        const int share = samples / kRounds + (round < samples % kRounds ? 1 : 0);
        for (bool running : {true, false})
            for (Program &p : programs) {
                if (!keySamples(p.path, running, share, x, random, running ? p.running : p.rest)) {
                    std::fprintf(stderr, "window_cost: a run of %s failed\n", p.path);
                    return 1;
                }
                std::printf("round %d %-5s %-7s done\n", round + 1, p.name, running ? "running" : "rest");
                std::fflush(stdout);
            }
    }
    std::printf("\nfrom a key pressed (XTest) to the blue face moved on the screen\n");
    for (const Program &p : programs) {
        printKeyRun(p.name, "running", p.running);
        printKeyRun(p.name, "rest", p.rest);
    }
    if (against)
        std::printf("this: %s\nother: %s\n", self, against);
    return 0;
}

#endif

// ---------------------------------------------------------------- parent

struct Run {
    double firstWindowMs = 0, mainMs = 0;
    std::vector<double> idle, play; // as printed by Phase::figures
};

bool spawnRun(const char *self, bool game, double seconds, bool smaps, Run &run)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string kind = game ? "game" : "plain";
    const qint64 startNs = monotonicNs();
    const std::string start = std::to_string(startNs), secs = std::to_string(seconds);
    char *args[] = {const_cast<char *>(self),
                    const_cast<char *>("--child"),
                    const_cast<char *>(kind.c_str()),
                    const_cast<char *>(start.c_str()),
                    const_cast<char *>(secs.c_str()),
                    const_cast<char *>(smaps ? "smaps" : "-"),
                    nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (failed) {
        close(out[0]);
        return false;
    }
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, std::size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    for (std::size_t from = text.find("SMAPS "); from != std::string::npos; from = text.find("SMAPS ", from + 1))
        std::printf("%s\n", text.substr(from + 6, text.find('\n', from) - from - 6).c_str());
    const auto at = text.find("RESULT ");
    if (at == std::string::npos)
        return false;
    std::istringstream in(text.substr(at + 7));
    std::string name, bar;
    in >> name >> run.firstWindowMs >> run.mainMs >> bar;
    double v = 0;
    for (int n = 0; n < 9 && in >> v; ++n)
        run.idle.push_back(v);
    in >> bar;
    for (int n = 0; n < 9 && in >> v; ++n)
        run.play.push_back(v);
    return run.idle.size() == 9 && run.play.size() == 9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
}

// The median over runs of field `f` of a phase.
double over(const std::vector<Run> &runs, bool playPhase, int f)
{
    std::vector<double> v;
    for (const Run &r : runs)
        v.push_back((playPhase ? r.play : r.idle)[std::size_t(f)]);
    return median(v);
}

void printPhase(const char *who, const char *what, const std::vector<Run> &runs, bool playPhase)
{
    std::printf("%-5s %-4s %7.2f ticks/s  interval median %5.2f p99 %5.2f max %6.2f ms  >15 ms %3.0f  "
                "multi-tick events %3.0f  CPU %5.2f %%  peak RSS %6.1f MB",
                who, what, over(runs, playPhase, 0), over(runs, playPhase, 1), over(runs, playPhase, 2),
                over(runs, playPhase, 3), over(runs, playPhase, 4), over(runs, playPhase, 5), over(runs, playPhase, 6),
                over(runs, playPhase, 7));
    const double x = over(runs, playPhase, 8);
    if (x >= 0)
        std::printf("  X server CPU %5.2f %%", x);
    std::printf("\n");
}

int runParent(const char *self, int runs, double seconds, bool smaps)
{
    std::vector<Run> game, plain;
    for (int r = 0; r < runs; ++r) {
        for (bool isGame : {true, false}) {
            Run run;
            if (!spawnRun(self, isGame, seconds, smaps, run)) {
                std::fprintf(stderr, "window_cost: a %s run failed\n", isGame ? "game" : "plain");
                return 1;
            }
            std::printf("run %d %-5s first window %7.2f ms, main window %7.2f ms, idle %.2f ticks/s cpu %.2f %%, "
                        "play %.2f ticks/s cpu %.2f %%\n",
                        r + 1, isGame ? "game" : "plain", run.firstWindowMs, run.mainMs, run.idle[0], run.idle[6],
                        run.play[0], run.play[6]);
            std::fflush(stdout);
            (isGame ? game : plain).push_back(run);
        }
    }
    std::printf("\nmedians of %d runs of %g s per phase, platform %s\n", runs, seconds,
                qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "(Qt's choice)"
                                                               : qgetenv("QT_QPA_PLATFORM").constData());
    printPhase("game", "idle", game, false);
    printPhase("game", "play", game, true);
    printPhase("plain", "idle", plain, false);
    printPhase("plain", "play", plain, true);
    auto medianOf = [](const std::vector<Run> &rs, double Run::*field) {
        std::vector<double> v;
        for (const Run &r : rs)
            v.push_back(r.*field);
        return median(v);
    };
    const double splash = medianOf(game, &Run::firstWindowMs), main = medianOf(game, &Run::mainMs);
    const double plainFirst = medianOf(plain, &Run::firstWindowMs);
    std::printf("start-up: game splash %.2f ms, game main window %.2f ms; plain window %.2f ms\n", splash, main,
                plainFirst);
    std::printf("ratios game/plain: start-up %.2f  peak RSS %.2f  CPU idle %.2f  CPU play %.2f  "
                "p99 idle %.2f  p99 play %.2f\n",
                splash / plainFirst, over(game, true, 7) / over(plain, true, 7),
                over(game, false, 6) / over(plain, false, 6), over(game, true, 6) / over(plain, true, 6),
                over(game, false, 2) / over(plain, false, 2), over(game, true, 2) / over(plain, true, 2));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--child") == 0) {
        int childArgc = 1;
        return runChild(childArgc, argv, std::strcmp(argv[2], "game") == 0, std::atoll(argv[3]), std::atof(argv[4]),
                        std::strcmp(argv[5], "smaps") == 0);
    }
    if (argc == 3 && std::strcmp(argv[1], "--key-child") == 0) {
        int childArgc = 1;
        return runKeyChild(childArgc, argv, std::strcmp(argv[2], "running") == 0);
    }
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
        std::fprintf(stderr, "window_cost: --child KIND START_NS SECONDS SMAPS is for its own runs\n");
        return 2;
    }
    int runs = 3, samples = 60;
    double seconds = 10;
    bool keyToScreen = false, smaps = false;
    const char *against = nullptr;
    for (int a = 1; a < argc; ++a) {
        const bool valued = a + 1 < argc;
        if (std::strcmp(argv[a], "--key-to-screen") == 0)
            keyToScreen = true;
        else if (std::strcmp(argv[a], "--smaps") == 0)
            smaps = true;
        else if (valued && std::strcmp(argv[a], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[++a]));
        else if (valued && std::strcmp(argv[a], "--seconds") == 0)
            seconds = std::max(0.5, std::atof(argv[++a]));
        else if (valued && std::strcmp(argv[a], "--samples") == 0)
            samples = std::max(1, std::atoi(argv[++a]));
        else if (valued && std::strcmp(argv[a], "--against") == 0)
            against = argv[++a];
    }
    if (keyToScreen) {
#ifdef POYONPA_BENCH_XTEST
        // The children are spawned by path: this program's own, found again.
        static char self[4096];
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0)
            return 1;
        self[length] = 0;
        return runKeyToScreen(self, against, samples);
#else
        std::fprintf(stderr, "window_cost: built without XTest, no --key-to-screen\n");
        return 1;
#endif
    }
    return runParent("/proc/self/exe", runs, seconds, smaps);
}
