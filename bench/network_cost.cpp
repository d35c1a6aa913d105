// What network play costs, on the simulated link (no sockets): datagrams and
// bytes a second each way, IP and UDP headers counted; how far the rollbacks
// go back at 50 ms one way; allocations and time per rolled-back tick; and
// the time from a key on one side to the other side's screen. Prints figures;
// asserts nothing.
//
//   network_cost [--ticks N] [--delay TICKS]
#include "simulated_game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

std::uint64_t allocationCount();

using namespace poyonpa;
using namespace poyonpa::net;

namespace {

// An IPv4 header and a UDP header, on every datagram.
constexpr int kHeaderBytes = 20 + 8;

double percentile(std::vector<int> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

void traffic(int delayMs, int inputDelay, std::int64_t ticks)
{
    LinkConditions c;
    c.delayMs = delayMs;
    PeerSettings s = defaultSettings();
    s.inputDelay = inputDelay;
    SimulatedGame game(c, 21, s);
    std::vector<int> depths;
    const auto start = std::chrono::steady_clock::now();
    while (game.link.now() < ticks * kTickMilliseconds + 1000) {
        const bool hostFrame = game.link.now() % 10 == 0;
        game.step();
        if (hostFrame && game.host->peer->game() && game.host->peer->game()->tick() > 200)
            depths.push_back(game.host->peer->game()->lastRollback());
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double seconds = double(game.link.now()) / 1000;
    for (int side = 0; side < 2; ++side) {
        const double datagrams = double(game.link.sent(side)) / seconds;
        const double bytes = double(game.link.sentBytes(side) + game.link.sent(side) * kHeaderBytes) / seconds;
        std::printf("  %s: %.1f datagrams/s, %.0f bytes/s with headers (%.1f payload bytes each)\n",
                    side == 0 ? "host to joiner" : "joiner to host", datagrams, bytes,
                    double(game.link.sentBytes(side)) / double(std::max<long long>(1, game.link.sent(side))));
    }
    std::printf("  rollback depth per tick: median %.0f, p99 %.0f, max %.0f ticks; %lld ticks run again in all\n",
                percentile(depths, 0.5), percentile(depths, 0.99), percentile(depths, 1.0),
                static_cast<long long>(game.host->peer->game()->ticksRunAgain()));
    std::printf("  waited %lld ticks, held back %lld; %.2f s of CPU for %.0f s of two sides' play\n",
                game.host->peer->counters().waited + game.joiner->peer->counters().waited,
                game.host->peer->counters().heldBack + game.joiner->peer->counters().heldBack, wall, seconds);
}

// Every tick rolled back `window` ticks: the cost of the deepest rollback
// the window allows, each time.
void rollbackCost(int window, int ticks)
{
    Session session;
    RollbackGame game(session, 0, window, 0);
    std::mt19937 rng(5);
    std::vector<PlayerInput> remote;
    std::uint64_t allocations = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int t = 0; t < ticks; ++t) {
        remote.push_back(PlayerInput(std::uniform_int_distribution<int>(0, 15)(rng)));
        const std::uint64_t before = allocationCount();
        if (t >= window - 1)
            game.setRemoteInput(t - (window - 1), remote[std::size_t(t - (window - 1))]);
        game.advance(PlayerInput(t / 50 % 16));
        allocations += allocationCount() - before;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    std::printf("  window %d: %.0f ns a tick with its rollback, %.2f ticks run again a tick, %llu allocations in %d "
                "ticks\n",
                window, ns / ticks, double(game.ticksRunAgain()) / ticks, static_cast<unsigned long long>(allocations),
                ticks);
}

// A key pressed on the host, then the first of the joiner's frames whose
// match shows the red body pushed by it.
void keyToOtherScreen(int inputDelay, int samples)
{
    std::vector<int> ms;
    for (int k = 0; k < samples; ++k) {
        PeerSettings s = defaultSettings();
        s.inputDelay = inputDelay;
        SimulatedGame game(LinkConditions{}, std::uint32_t(100 + k), s);
        game.playersStill = true;
        while (game.link.now() < 2000 + k * 7)
            game.step();
        // The host's player stands still, then pushes down.
        std::int64_t pressedAt = -1;
        for (std::int64_t until = game.link.now() + 2000; game.link.now() < until;) {
            const std::int64_t now = game.link.now();
            if (now % 10 == 0 && game.host->peer->state() == PeerState::Playing) {
                const bool press = pressedAt < 0 && now >= until - 1000;
                if (press)
                    pressedAt = now;
                game.host->peer->frame(now, pressedAt >= 0 ? directionBit(Down) : 0);
            }
            game.link.deliverDue([&game](int to, const std::vector<std::uint8_t> &bytes) {
                (to == 0 ? game.host : game.joiner)->peer->receive(bytes, to == 0 ? "joiner" : "host", game.link.now());
            });
            if (now % 10 == SimulatedGame::kJoinerPhaseMs) {
                game.joiner->peer->frame(now, 0);
                if (pressedAt >= 0 && game.joiner->session.match().vy[0] > 0) {
                    ms.push_back(int(now - pressedAt));
                    break;
                }
            }
            game.link.advanceClock(1);
        }
    }
    std::printf("  input delay %d: %.1f ms mean, %.0f ms p90 (%zu samples; the frame that draws it included)\n",
                inputDelay, ms.empty() ? 0.0 : double(std::accumulate(ms.begin(), ms.end(), 0)) / double(ms.size()),
                percentile(ms, 0.9), ms.size());
}

// A blackout of `outageMs` at 20 ms one way: datagrams a second each side
// sends in each stretch of it, and how long after the link's return both
// sides confirm ticks again.
void dropout(int outageMs)
{
    constexpr int kAt = 5000;
    LinkConditions c;
    c.delayMs = 20;
    c.outageAtMs = kAt;
    c.outageMs = outageMs;
    SimulatedGame game(c, 31);
    const auto until = [&game](std::int64_t ms) {
        while (game.link.now() < ms)
            game.step();
    };
    const auto rate = [&game, &until](std::int64_t fromMs, std::int64_t toMs) {
        until(fromMs);
        const long long before = game.link.sent(0) + game.link.sent(1);
        until(toMs);
        return double(game.link.sent(0) + game.link.sent(1) - before) / 2 * 1000 / double(toMs - fromMs);
    };
    const double playing = rate(kAt - 1000, kAt);
    const double first = rate(kAt, kAt + 1000);
    const double rest = rate(kAt + 1000, kAt + outageMs);
    const std::int64_t back = kAt + outageMs;
    const std::int64_t confirmed = game.host->peer->game()->confirmed();
    while (game.link.now() < back + 5000 && game.host->peer->game()->confirmed() <= confirmed + 1)
        game.step();
    std::printf("  %d s: %.1f datagrams/s a side playing, %.1f in the first second of silence, %.1f after; "
                "ticks confirmed again %lld ms after the link's return\n",
                outageMs / 1000, playing, first, rest, static_cast<long long>(game.link.now() - back));
}

} // namespace

int main(int argc, char **argv)
{
    std::int64_t ticks = 6000;
    for (int a = 1; a + 1 < argc; ++a)
        if (std::strcmp(argv[a], "--ticks") == 0)
            ticks = std::max<std::int64_t>(1000, std::atoll(argv[++a]));
    std::printf("traffic and rollbacks, %lld ticks, default input delay %d, window %d\n", static_cast<long long>(ticks),
                kDefaultInputDelay, kDefaultWindow);
    for (int delay : {0, 50}) {
        std::printf(" %d ms one way:\n", delay);
        traffic(delay, kDefaultInputDelay, ticks);
    }
    std::printf("rollback cost\n");
    for (int window : {1, kDefaultWindow, kMaxWindow})
        rollbackCost(window, 20000);
    std::printf("from a key on the host to the joiner's match (no delay on the link)\n");
    for (int d : {0, kDefaultInputDelay})
        keyToOtherScreen(d, 40);
    std::printf("a link gone silent (20 ms one way)\n");
    for (int outage : {3000, 8000, 19'000})
        dropout(outage);
    return 0;
}
