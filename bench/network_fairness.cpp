// Whether a network game is fair to both players: two real game windows, a
// host and a joiner on loopback, each on an X server of its own (Xvfb), a
// key pressed in each in turn through XTest, and the moment the key's push
// shows in either window read back from the screen. Prints figures; asserts
// nothing.
//
//   network_fairness [--samples N] [--rounds R] [--delay TICKS] [--game PATH]
//
// N samples (25) of each side's key, in R rounds (5) of two fresh games, as
// each pair of games starts with its own phase between the two clocks; the
// game (this build's unless given) plays with input delay TICKS (2). Each
// sample restarts the match from the
// host's menu, waits until both windows are still, presses a cursor key in
// one window at a random moment and watches, in both windows, the pixels
// where that player's body and power bar start to change.
#include "x_probe.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

long long monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void sleepMs(double ms) { usleep(static_cast<useconds_t>(ms * 1000)); }

// The processes started, stopped in the reverse order: the games of a
// round at its end, the X servers last.
std::vector<pid_t> started;

void stopFrom(std::size_t first)
{
    while (started.size() > first) {
        kill(started.back(), SIGTERM);
        waitpid(started.back(), nullptr, 0);
        started.pop_back();
    }
}

pid_t spawn(const std::vector<std::string> &args, const std::vector<std::string> &env)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText(env);
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        if (std::none_of(env.begin(), env.end(),
                         [&](const std::string &mine) { return mine.rfind(name + "=", 0) == 0; }))
            envText.push_back(entry);
    }
    std::vector<char *> envp;
    for (const std::string &e : envText)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int quiet = open("/dev/null", O_WRONLY);
    posix_spawn_file_actions_adddup2(&actions, quiet, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, quiet, STDERR_FILENO);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(quiet);
    if (failed)
        return -1;
    started.push_back(pid);
    return pid;
}

// An X server of our own; its display's name, empty on failure.
std::string startXvfb()
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    // Xvfb writes its display's number to the pipe's end it inherits.
    const pid_t pid =
        spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", "1024x768x24"}, {});
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return {};
    }
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
}

struct Side {
    const char *name;
    // The key that pushes this side's body away from its corner.
    const char *key;
    std::string display;
    XProbe x;
    XProbe::Rect window;
    // Where this side's body starts to move, in each side's window.
    XProbe::Rect bodyIn[2];
    std::vector<double> own, other; // ms from the press, one a sample
    int missed = 0;
};

bool same(XProbe &x, const XProbe::Rect &r, const std::vector<char> &before)
{
    return x.grabRaw(r.x, r.y, r.width, r.height) == before;
}

// Both windows unchanged for a while (a restart has been played out).
bool waitUntilStill(Side *sides)
{
    std::vector<char> last[2];
    int still = 0;
    for (int n = 0; n < 100; ++n) {
        bool unchanged = true;
        for (int s = 0; s < 2; ++s) {
            std::vector<char> now =
                sides[s].x.grabRaw(sides[s].window.x, sides[s].window.y, sides[s].window.width, sides[s].window.height);
            unchanged = unchanged && now == last[s];
            last[s] = std::move(now);
        }
        still = unchanged ? still + 1 : 0;
        if (still >= 4)
            return true;
        sleepMs(40);
    }
    return false;
}

void tap(XProbe &x, const char *key)
{
    x.key(key, true);
    x.key(key, false);
}

// The match restarted from the host's menu (ゲーム, 再スタート).
void restart(Side &host)
{
    host.x.key("Alt_L", true);
    tap(host.x, "f");
    host.x.key("Alt_L", false);
    sleepMs(150);
    tap(host.x, "s");
}

// The pixels that differ between two grabs of `r`, as a rectangle with a
// margin; false when none.
bool changed(const std::vector<std::uint32_t> &a, const std::vector<std::uint32_t> &b, const XProbe::Rect &r,
             XProbe::Rect &box)
{
    int left = r.width, right = -1, top = r.height, bottom = -1;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            if (a[std::size_t(y * r.width + x)] != b[std::size_t(y * r.width + x)]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return false;
    constexpr int kMargin = 4;
    left = std::max(0, left - kMargin);
    top = std::max(0, top - kMargin);
    right = std::min(r.width - 1, right + kMargin);
    bottom = std::min(r.height - 1, bottom + kMargin);
    box = {r.x + left, r.y + top, right - left + 1, bottom - top + 1};
    return true;
}

// Where `presser`'s body moves in both windows: a long push after a restart.
bool findBody(Side *sides, int presser)
{
    restart(sides[0]);
    sleepMs(300);
    if (!waitUntilStill(sides))
        return false;
    std::vector<std::uint32_t> before[2];
    for (int s = 0; s < 2; ++s)
        before[s] =
            sides[s].x.grab(sides[s].window.x, sides[s].window.y, sides[s].window.width, sides[s].window.height);
    sides[presser].x.key(sides[presser].key, true);
    sleepMs(120);
    sides[presser].x.key(sides[presser].key, false);
    for (int s = 0; s < 2; ++s) {
        const std::vector<std::uint32_t> after =
            sides[s].x.grab(sides[s].window.x, sides[s].window.y, sides[s].window.width, sides[s].window.height);
        if (!changed(before[s], after, sides[s].window, sides[presser].bodyIn[s]))
            return false;
    }
    return true;
}

bool sample(Side *sides, int presser, std::mt19937 &random)
{
    restart(sides[0]);
    sleepMs(300);
    if (!waitUntilStill(sides))
        return false;
    std::vector<char> before[2];
    for (int s = 0; s < 2; ++s) {
        const XProbe::Rect &r = sides[presser].bodyIn[s];
        before[s] = sides[s].x.grabRaw(r.x, r.y, r.width, r.height);
    }
    // Anywhere in a tick's period.
    sleepMs(std::uniform_real_distribution<double>(2, 19)(random));
    const long long pressed = monotonicNs();
    sides[presser].x.key(sides[presser].key, true);
    long long seen[2] = {0, 0};
    while ((!seen[0] || !seen[1]) && monotonicNs() - pressed < 1'000'000'000) {
        for (int s = 0; s < 2; ++s)
            if (!seen[s] && !same(sides[s].x, sides[presser].bodyIn[s], before[s]))
                seen[s] = monotonicNs();
        usleep(100);
    }
    sides[presser].x.key(sides[presser].key, false);
    if (!seen[0] || !seen[1]) {
        ++sides[presser].missed;
        return true;
    }
    sides[presser].own.push_back(double(seen[presser] - pressed) / 1e6);
    sides[presser].other.push_back(double(seen[1 - presser] - pressed) / 1e6);
    return true;
}

double mean(const std::vector<double> &v)
{
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Both games, the samples and the figures; 0 once printed. The X
// connections end here, before their servers.
// The two games started, playing, and each side's body found.
bool playRound(Side *sides, const std::string &game, int delay, const std::string &port, const std::string &work)
{
    // No settings file: the written keys, and the menus in Japanese.
    for (int s = 0; s < 2; ++s) {
        std::vector<std::string> args{game};
        if (s == 0)
            args.insert(args.end(), {"--host", port});
        else
            args.insert(args.end(), {"--join", "127.0.0.1:" + port});
        args.insert(args.end(), {"--delay", std::to_string(delay)});
        if (spawn(args, {"DISPLAY=" + sides[s].display, "XDG_CONFIG_HOME=" + work + "/none", "QT_QPA_PLATFORM=xcb",
                         "LANGUAGE=ja", "LC_ALL=ja_JP.UTF-8"}) < 0) {
            std::fprintf(stderr, "network_fairness: %s did not start\n", game.c_str());
            return false;
        }
        // The host first, so that the joiner finds it.
        if (s == 0)
            sleepMs(1500);
    }
    // The main windows, once both play.
    bool ok = false;
    for (int n = 0; !ok && n < 300; ++n) {
        ok = true;
        for (int s = 0; s < 2; ++s)
            ok = ok && sides[s].x.focusBiggestWindow(sides[s].window) && sides[s].window.height >= 400;
        if (!ok)
            sleepMs(100);
    }
    sleepMs(2000);
    for (int s = 0; s < 2; ++s)
        ok = ok && sides[s].x.focusBiggestWindow(sides[s].window);
    if (!ok || !findBody(sides, 0) || !findBody(sides, 1)) {
        std::fprintf(stderr, "network_fairness: the game's windows did not play\n");
        return false;
    }
    return true;
}

bool sampleRound(Side *sides, int samples, std::mt19937 &random)
{
    for (int n = 0; n < 2 * samples; ++n)
        if (!sample(sides, n % 2, random)) {
            std::fprintf(stderr, "network_fairness: the windows stopped answering\n");
            return false;
        }
    return true;
}

std::vector<double> differences(const Side &side, std::size_t from)
{
    std::vector<double> d;
    for (std::size_t k = from; k < side.own.size(); ++k)
        d.push_back(side.other[k] - side.own[k]);
    return d;
}

int measure(const std::string &game, int delay, int samples, int rounds, const std::string &work)
{
    // The host plays red from the top left corner, the joiner blue from the
    // bottom right.
    Side sides[2] = {{"host", "Right", {}, {}, {}, {}, {}, {}, 0}, {"joiner", "Left", {}, {}, {}, {}, {}, {}, 0}};
    for (Side &s : sides) {
        s.display = startXvfb();
        if (s.display.empty() || !s.x.open(s.display.c_str())) {
            std::fprintf(stderr, "network_fairness: no Xvfb with XTest\n");
            return 1;
        }
    }
    std::mt19937 random(4711);
    for (int round = 0; round < rounds; ++round) {
        const std::size_t before[2] = {sides[0].own.size(), sides[1].own.size()};
        const std::size_t games = started.size();
        const bool ok = playRound(sides, game, delay, std::to_string(30000 + (getpid() + round) % 20000), work) &&
                        sampleRound(sides, samples / rounds + (round < samples % rounds ? 1 : 0), random);
        stopFrom(games);
        if (!ok)
            return 1;
        std::printf("round %d: other - own, host's key %6.2f ms, joiner's %6.2f ms\n", round + 1,
                    mean(differences(sides[0], before[0])), mean(differences(sides[1], before[1])));
        std::fflush(stdout);
    }
    std::printf("a key pressed (XTest) to its push shown, in ms: %s, input delay %d, loopback\n", game.c_str(), delay);
    std::printf("%-7s %7s  %16s  %16s  %16s  %11s  %s\n", "key of", "samples", "own window", "other window",
                "other - own", "|other-own|", "(mean / median)");
    for (Side &s : sides) {
        const std::vector<double> difference = differences(s, 0);
        std::vector<double> apart;
        for (double d : difference)
            apart.push_back(std::abs(d));
        std::printf("%-7s %7zu  %7.2f / %6.2f  %7.2f / %6.2f  %7.2f / %6.2f  %11.2f  missed %d\n", s.name, s.own.size(),
                    mean(s.own), median(s.own), mean(s.other), median(s.other), mean(difference), median(difference),
                    mean(apart), s.missed);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    int samples = 25, delay = 2, rounds = 5;
    std::string game = POYONPA_GAME;
    for (int a = 1; a < argc; ++a) {
        const bool valued = a + 1 < argc;
        if (valued && std::strcmp(argv[a], "--samples") == 0)
            samples = std::max(1, std::atoi(argv[++a]));
        else if (valued && std::strcmp(argv[a], "--delay") == 0)
            delay = std::max(0, std::atoi(argv[++a]));
        else if (valued && std::strcmp(argv[a], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[++a]));
        else if (valued && std::strcmp(argv[a], "--game") == 0)
            game = argv[++a];
        else {
            std::fprintf(stderr, "usage: network_fairness [--samples N] [--rounds R] [--delay TICKS] [--game PATH]\n");
            return 2;
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    // Xlib ends the program through exit() when a server goes: the games
    // and servers go with it.
    std::atexit([] { stopFrom(0); });
    char work[] = "/tmp/network_fairness.XXXXXX";
    if (!mkdtemp(work)) {
        std::perror("network_fairness");
        return 1;
    }
    const int status = measure(game, delay, samples, rounds, work);
    stopFrom(0);
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    return status;
}
