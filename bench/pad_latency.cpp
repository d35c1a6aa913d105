// How long a pad's move takes to reach the match: from the moment SDL holds
// the new state of a (virtual) pad to the end of the first tick that pushes
// with it. Both the pads' poll timer and the tick timer run as in the game.
// Prints figures; asserts nothing.
//
//   pad_latency [--samples N] [--rest-seconds S]
//
// Two cases: a match that is running (bodies moving, the tick timer awake)
// and a match at rest (its timer asleep until the pad wakes it). Before them,
// what the process spends at rest over S seconds (10), without a pad and with
// one plugged in that nobody touches. All of it twice: for a pad that must be
// polled (as SDL's virtual pads, or pads on Windows) and, on Linux, for one
// whose device file wakes the reader (a named pipe stands for it).
#include "ui/common/app_identity.h"
#include "ui/game/main_window.h"
#include "ui/game/splash.h"
#include "ui/input/gamepads.h"
#include "ui/startup/application.h"
#include "virtual_pad.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using namespace poyonpa;

namespace {

constexpr int kLeft = 37;

void waitUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
}

void wait(int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, ms - int(waited.elapsed()));
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const std::size_t at = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
    return v[at];
}

void report(const char *name, const std::vector<double> &ms)
{
    double sum = 0;
    for (double m : ms)
        sum += m;
    std::printf("%-20s n=%zu  mean %5.2f  median %5.2f  p90 %5.2f  p99 %5.2f  max %5.2f  (ms)\n", name, ms.size(),
                sum / double(ms.size()), percentile(ms, 0.5), percentile(ms, 0.9), percentile(ms, 0.99),
                *std::max_element(ms.begin(), ms.end()));
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The process's CPU time over `seconds` of the event loop, in % of a core.
double cpuAtRest(double seconds)
{
    const double before = cpuSeconds();
    QElapsedTimer waited;
    waited.start();
    // A loop that sleeps between events (wait() above spins).
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * (cpuSeconds() - before) / (double(waited.nsecsElapsed()) / 1e9);
}

} // namespace

int main(int argc, char **argv)
{
    int samples = 300;
    double restSeconds = 10;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--samples") == 0)
            samples = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--rest-seconds") == 0)
            restSeconds = std::max(0.5, std::atof(argv[i + 1]));
    testing::onlyVirtualPads();
    preparePlatform();
    QApplication app(argc, argv);
    configureApplication();

    auto window = std::make_unique<MainWindow>();
    window->startUp();
    window->showCentred();
    if (Splash *splash = window->splash())
        splash->close();
    QApplication::setActiveWindow(window.get());
    waitUntil([&] { return window->isActiveWindow(); });
    Gamepads pads(window->session(), [&window] { return window->takesPlayerInput(); }, {1, 0});
    if (!pads.running()) {
        std::fprintf(stderr, "pad_latency: SDL's game controllers did not start\n");
        return 1;
    }
    waitUntil([&] { return window->tickClock().resting(); });
    std::printf("pad to tick: read every %d ms while moving, tick every 10 ms, platform %s\n", Gamepads::kPollMs,
                qPrintable(QGuiApplication::platformName()));
    std::printf("at rest for %g s without a pad: CPU %.3f %% of a core\n", restSeconds, cpuAtRest(restSeconds));

    QElapsedTimer clock;
    clock.start();
    qint64 movedAt = -1;
    double latency = -1;
    // Called after each timer event that ran ticks: if the flag is set now,
    // those ticks pushed with it.
    window->tickClock().setTickObserver([&](qint64, int) {
        if (movedAt >= 0 && latency < 0 && window->match().keyHeld[kLeft] == 1)
            latency = double(clock.nsecsElapsed() - movedAt) / 1e6;
    });
    // `moved` is called right after each change of the pad.
    auto measure = [&](testing::VirtualPad &pad, bool atRest, const std::function<void()> &moved) {
        std::vector<double> ms;
        for (int n = 0; n < samples; ++n) {
            window->restart();
            if (atRest) {
                waitUntil([&] { return window->tickClock().resting(); });
            } else {
                // Keep the bodies moving: the timer stays awake.
                window->match().vx[0] = 0.5;
            }
            // A random moment against both timers.
            wait(int(QRandomGenerator::global()->bounded(2, 20)));
            latency = -1;
            movedAt = clock.nsecsElapsed();
            pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
            moved();
            waitUntil([&] { return latency >= 0; }, 1000);
            movedAt = -1;
            pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
            moved();
            waitUntil([&] { return window->match().keyHeld[kLeft] == 0; });
            if (latency >= 0)
                ms.push_back(latency);
        }
        return ms;
    };
    // A pad as SDL gives it, then with a device file that wakes the reader.
    auto runCase = [&](const char *name, const std::function<void()> &moved) {
        testing::VirtualPad pad;
        waitUntil([&] { return pads.padsPlugged() == 1; });
        if (!window->takesPlayerInput() || pads.padsPlugged() != 1) {
            std::fprintf(stderr, "pad_latency: no active window or no pad\n");
            return false;
        }
        // Bodies still moving from the last case would keep the tick awake.
        window->restart();
        waitUntil([&] { return window->tickClock().resting(); });
        const double cpu = cpuAtRest(restSeconds);
        std::printf("%s: at rest for %g s with the pad plugged in: CPU %.3f %% of a core (read every %d ms)\n", name,
                    restSeconds, cpu, pads.pollInterval());
        const std::vector<double> running = measure(pad, false, moved);
        const std::vector<double> resting = measure(pad, true, moved);
        if (running.empty() || resting.empty()) {
            std::fprintf(stderr, "pad_latency: no tick used the pad\n");
            return false;
        }
        report("  match running", running);
        report("  match at rest", resting);
        pad.unplug();
        waitUntil([&] { return pads.padsPlugged() == 0; });
        return true;
    };
    if (!runCase("pad without a device file (polled)", [] {}))
        return 1;
#ifdef __linux__
    testing::StandInDeviceFile device;
    if (!device.ready() || !runCase("pad woken by its device file", [&] { device.stir(); }))
        return 1;
#endif
    return 0;
}
