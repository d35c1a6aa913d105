// How long one tick of a running match takes, whether it touches the heap,
// and how fast the headless runner replays a long script.
#include "match/match.h"
#include "match/null_view.h"
#include "script/script_runner.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

// Every allocation in this program passes through the counter in
// allocation_counter.cpp.
std::uint64_t allocationCount();

namespace {

using namespace poyonpa;

// Keys the two players hold through a match; each match takes the next set.
// With these the bodies cross the arena, bounce off every wall and meet.
constexpr std::array<std::array<int, 4>, 4> kKeyPlans{{
    {vk::A, vk::S, vk::Left, 0},
    {vk::D, vk::S, vk::Right, 0},
    {vk::D, vk::S, vk::Right, vk::Up},
    {vk::D, vk::S, vk::Left, 0},
}};

void startMatch(Match &match, std::size_t plan)
{
    for (int code = 0; code <= kKeyCodeMax; ++code)
        match.keyUp(code);
    match.restart();
    for (int code : kKeyPlans[plan % kKeyPlans.size()])
        if (code)
            match.keyDown(code);
}

// Counts the hurt faces shown in the matches the benchmark plays: one for
// every wall bounce, one or two for every hit.
class EventCountingView final : public NullView {
public:
    std::uint64_t hurts = 0;
    void copyPicture(int from, int) override
    {
        if (from == 4 || from == 5)
            ++hurts;
    }
};

void BM_Tick(benchmark::State &state)
{
    NullView view;
    Match match(view);
    match.startUp();
    std::size_t plan = 0;
    startMatch(match, plan);

    std::uint64_t matches = 0;
    const std::uint64_t allocationsBefore = allocationCount();
    for (auto _ : state) {
        match.tick();
        if (match.gameOver == 1) {
            // Only running-match ticks are timed.
            state.PauseTiming();
            startMatch(match, ++plan);
            ++matches;
            state.ResumeTiming();
        }
    }
    const std::uint64_t allocations = allocationCount() - allocationsBefore;

    // The same matches again, outside the timing, to show what the ticks did.
    EventCountingView counter;
    Match replay(counter);
    replay.startUp();
    startMatch(replay, 0);
    const auto ticks = static_cast<std::uint64_t>(state.iterations());
    std::size_t replayPlan = 0;
    for (std::uint64_t t = 0; t < ticks; ++t) {
        replay.tick();
        if (replay.gameOver == 1)
            startMatch(replay, ++replayPlan);
    }

    state.counters["allocs/tick"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["hurts/tick"] =
        benchmark::Counter(static_cast<double>(counter.hurts), benchmark::Counter::kAvgIterations);
    state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK(BM_Tick);

// A long replay through the runner: matches of held keys, each cut short by
// Restart, 100000 ticks in all. Arg 1 prints only the last line (--quiet),
// arg 0 the whole trace, into a stream that is thrown away.
std::string longScript(int ticks)
{
    std::string s;
    const char *const rounds[] = {
        "down 83\ndown 37\ntick 12\nup 83\ndown 68\ntick 40\ndown 87\ndown 40\ntick 198\n",
        "down 68\ndown 83\ndown 39\ntick 250\n",
        "down 65\ndown 83\ndown 37\ntick 250\n",
        "vscp\ndown 37\ndown 38\ntick 30\nup 38\ntick 220\nvsman\n",
    };
    for (int done = 0, r = 0; done < ticks; done += 250, ++r) {
        s += rounds[r % 4];
        s += "up 37\nup 38\nup 39\nup 40\nup 65\nup 68\nup 83\nup 87\nrestart\n";
    }
    return s;
}

class NullBuffer final : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char *, std::streamsize n) override { return n; }
};

void BM_RunnerReplay(benchmark::State &state)
{
    const bool quiet = state.range(0) != 0;
    constexpr int kTicks = 100000;
    const std::string script = longScript(kTicks);
    NullBuffer sink;
    std::ostream out(&sink);
    std::ostringstream err;
    const std::uint64_t allocationsBefore = allocationCount();
    for (auto _ : state) {
        std::istringstream in(script);
        if (poyonpa::runScript(in, out, err, quiet) != 0)
            state.SkipWithError("the script was refused");
    }
    const std::uint64_t allocations = allocationCount() - allocationsBefore;
    state.counters["allocs/tick"] = static_cast<double>(allocations) / static_cast<double>(state.iterations() * kTicks);
    state.SetItemsProcessed(state.iterations() * kTicks);
    state.SetLabel(quiet ? "quiet, ticks" : "full trace, ticks");
}
BENCHMARK(BM_RunnerReplay)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A recording the game wrote, replayed and checked as poyonpa-sim does: the
// ticks a second it replays at, and the recording's size per minute of play.
void BM_RecordingReplay(benchmark::State &state)
{
    const bool quiet = state.range(0) != 0;
    std::ifstream file(POYONPA_RECORDING, std::ios::binary);
    const std::string recording((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    NullBuffer sink;
    std::ostream out(&sink);
    std::ostringstream err;
    std::uint64_t ticks = 0;
    for (auto _ : state) {
        std::istringstream in(recording);
        std::ostringstream last;
        if (poyonpa::runScript(in, quiet ? last : out, err, quiet) != 0)
            state.SkipWithError("the recording was refused or failed a check");
        if (quiet)
            ticks = std::stoull(last.str().substr(5)); // "tick=N ..."
    }
    if (!quiet) {
        std::istringstream in(recording);
        std::ostringstream last;
        poyonpa::runScript(in, last, err, true);
        ticks = std::stoull(last.str().substr(5));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * ticks));
    constexpr double kTicksPerMinute = 6000;
    state.counters["bytes/min of play"] = static_cast<double>(recording.size()) * kTicksPerMinute / double(ticks);
    state.SetLabel(quiet ? "checks only, ticks" : "checks and full trace, ticks");
}
BENCHMARK(BM_RecordingReplay)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
