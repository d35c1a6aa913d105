// What network play costs, on the simulated link (no sockets): datagrams and
// bytes a second each way, IP and UDP headers counted; how far the rollbacks
// go back at 50 ms one way; allocations and time per rolled-back tick; and
// the time from a key on one side to the other side's screen; the heap a
// long game holds, and the report it writes should the games part at its
// end. Prints figures; asserts nothing.
//
//   network_cost [--ticks N] [--delay TICKS]
//   network_cost --long-game [MINUTES]     (only the long game: 60 minutes)
#include "network/network_game.h"
#include "network/out_of_step_report.h"
#include "simulated_game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

std::uint64_t allocationCount();
std::int64_t liveBytes();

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

// Both sides of a game of `minutes` as the window and the runner play it,
// 20 ms one way, each player holding keys at random and pressing Restart
// about every half minute. The heap both sides hold as the game goes on;
// at its end one side's match is nudged out of step, and the size of the
// report each side then has.
void longGame(int minutes)
{
    LinkConditions c;
    c.delayMs = 20;
    SimulatedLink link(c, 41);
    Session sessions[2];
    std::unique_ptr<NetworkGame> sides[2];
    PeerSettings h = defaultSettings(), j = defaultSettings();
    h.host = true;
    h.nonce = 0x41;
    j.host = false;
    j.nonce = 0x42;
    sides[0] = std::make_unique<NetworkGame>(sessions[0], h,
                                             [&link](const Datagram &d, const std::string &) { link.send(0, d); });
    sides[1] = std::make_unique<NetworkGame>(
        sessions[1], j, [&link](const Datagram &d, const std::string &) { link.send(1, d); }, "host");
    RandomPlayer players[2] = {RandomPlayer(43), RandomPlayer(44)};
    const auto frame = [&](int side) {
        NetworkGame &game = *sides[side];
        const PlayerInput in = players[side].next();
        for (int d = 0; d < kDirectionCount; ++d)
            game.steer({0, static_cast<Direction>(d)}, (in & directionBit(static_cast<Direction>(d))) != 0);
        if (in & kRestartBit)
            game.pressRestart();
        game.frame(link.now());
    };
    const auto step = [&] {
        link.deliverDue([&](int to, const std::vector<std::uint8_t> &bytes) {
            sides[to]->receive(bytes, to == 0 ? "joiner" : "host", link.now());
        });
        if (link.now() % 10 == 0 && !sides[0]->ended())
            frame(0);
        if (link.now() % 10 == SimulatedGame::kJoinerPhaseMs && !sides[1]->ended())
            frame(1);
        link.advanceClock(1);
    };
    for (NetworkGame *game : {sides[0].get(), sides[1].get()})
        game->begin();
    while (link.now() < 5000 && !sides[1]->peer().game())
        step();
    const std::int64_t startBytes = liveBytes();
    const auto confirmed = [&] { return sides[0]->peer().game()->confirmed(); };
    const auto wall = std::chrono::steady_clock::now();
    for (int minute = 1; minute <= minutes; ++minute) {
        while (confirmed() < std::int64_t(minute) * 60 * kTicksPerSecond && !sides[0]->ended())
            step();
        if (minute == 1 || minute % 10 == 0 || minute == minutes)
            std::printf("  %3d min (%lld ticks): %lld bytes more on the heap than at the start\n", minute,
                        static_cast<long long>(confirmed()), static_cast<long long>(liveBytes() - startBytes));
    }
    sides[1]->peer().game()->alterState([](MatchState &s) { s.y[0] += 1; });
    while (link.now() < (std::int64_t(minutes) * 60 + 60) * 1000 && !(sides[0]->ended() && sides[1]->ended()))
        step();
    const PeerEnd &end = sides[0]->peer().end();
    std::printf("  parted at tick %lld (%s): the report is %zu bytes on the host, %zu on the joiner; %.1f s of "
                "CPU\n",
                static_cast<long long>(end.tick),
                end.reason == EndReason::OutOfStep ? "out of step" : "not out of step",
                sides[0]->outOfStepReport().size(), sides[1]->outOfStepReport().size(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count());
}

// What the report costs and holds with keys held and changed at random:
// with Restart pressed at every tick (each restart's opening is played on a
// game of its own before it is taken), and never (the report then holds
// every key since the game's start, as it holds every key of a match).
void reportAlone(bool restarts, int ticks)
{
    Session session;
    session.startUp();
    OutOfStepReport report;
    report.header(kGameVersion);
    RandomPlayer players[2] = {RandomPlayer(45), RandomPlayer(46)};
    double reportNs = 0;
    std::size_t most = 0;
    for (int t = 0; t < ticks; ++t) {
        const PlayerInput restart = restarts ? kRestartBit : 0;
        const std::array<PlayerInput, 2> in{static_cast<PlayerInput>((players[0].next() & ~kRestartBit) | restart),
                                            static_cast<PlayerInput>(players[1].next() & ~kRestartBit)};
        const TickInputs inputs = inputsForTick(session.match().state(), in);
        for (int k = 0; k < inputs.count; ++k)
            session.apply(inputs.inputs[static_cast<std::size_t>(k)]);
        session.tick();
        const Session::Snapshot after = session.save();
        const auto start = std::chrono::steady_clock::now();
        report.add(t, inputs, after);
        reportNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        most = std::max(most, report.heldBytes());
    }
    std::printf("  %s: %.1f us a tick for the report, at most %zu bytes held (%d ticks)\n",
                restarts ? "a restart at every tick" : "no restart", reportNs / ticks / 1000, most, ticks);
}

} // namespace

int main(int argc, char **argv)
{
    for (int a = 1; a < argc; ++a) {
        if (std::strcmp(argv[a], "--long-game") == 0) {
            const int minutes = a + 1 < argc ? std::max(1, std::atoi(argv[a + 1])) : 60;
            std::printf("a long game, %d minutes, 20 ms one way\n", minutes);
            longGame(minutes);
            std::printf("the report alone, keys at random\n");
            for (bool restarts : {true, false})
                reportAlone(restarts, 60'000);
            return 0;
        }
    }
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
