// How long a host waits on its routers when it stops: the reach destroyed
// while a router is still being asked (a router that takes as long as
// UPnP's discovery), and while a forward is held; then how long a program's
// last moments wait with awaitTakenBack() for the forward's removal. Plain
// C++, no Qt: the reach and the mapper as the game's session uses them.
#include "network/host_reach.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace poyonpa;
using Clock = std::chrono::steady_clock;

namespace {

// Answers after `answerMs`, as a router on the local network would; its
// removal takes `removeMs`.
class SlowRouter final : public internet::HomeRouter {
public:
    SlowRouter(int answerMs, int removeMs) : answerMs_(answerMs), removeMs_(removeMs) {}
    std::optional<internet::RouterAnswer> forward(std::uint16_t port, int) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(answerMs_));
        internet::RouterAnswer a;
        a.protocol = internet::MappingProtocol::Upnp;
        a.externalAddress = internet::parseIpv4("11.0.0.2");
        a.externalPort = port;
        return a;
    }
    void remove() override { std::this_thread::sleep_for(std::chrono::milliseconds(removeMs_)); }

private:
    int answerMs_;
    int removeMs_;
};

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void report(const char *what, std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    std::printf("%-58s median %9.1f us   max %9.1f us   (%zu samples)\n", what, samples[samples.size() / 2],
                samples.back(), samples.size());
}

std::unique_ptr<net::HostReach> startReach(int answerMs, int removeMs)
{
    std::vector<std::unique_ptr<internet::HomeRouter>> routers;
    routers.push_back(std::make_unique<SlowRouter>(answerMs, removeMs));
    return std::make_unique<net::HostReach>(
        net::HostReach::Options{47099, std::nullopt, false, {}}, internet::PortMapper::start(std::move(routers), 47099),
        [](std::span<const std::uint8_t>, const std::string &) {}, 0);
}

} // namespace

int main()
{
    constexpr int kSamples = 20;
    constexpr int kDiscoveryMs = internet::kUpnpDiscoverMs;
    constexpr int kRemoveMs = 20;
    std::vector<double> duringDiscovery;
    std::vector<double> holding;
    std::vector<double> takenBack;
    for (int k = 0; k < kSamples; ++k) {
        // Stopped in the middle of the router's discovery.
        auto reach = startReach(kDiscoveryMs, kRemoveMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        auto start = Clock::now();
        reach.reset();
        duringDiscovery.push_back(micros(Clock::now() - start));
        // Its thread answers later, sees it was stopped and removes the
        // forward, on its own.

        // Stopped while the forward is held.
        reach = startReach(1, kRemoveMs);
        std::optional<internet::Verdict> verdict;
        for (std::int64_t now = 0; !verdict; now += 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            reach->advance(std::min<std::int64_t>(now, 100));
            verdict = reach->takeVerdict();
        }
        start = Clock::now();
        reach.reset();
        holding.push_back(micros(Clock::now() - start));
        // A program's last moments may wait for the removal.
        start = Clock::now();
        internet::PortMapper::awaitTakenBack(std::chrono::seconds(10));
        takenBack.push_back(micros(Clock::now() - start));
    }
    std::printf("a router that answers after %d ms and removes a forward in %d ms:\n", kDiscoveryMs, kRemoveMs);
    report("the reach destroyed while the router is still asked", duringDiscovery);
    report("the reach destroyed while a forward is held", holding);
    report("then awaitTakenBack() until the forward is removed", takenBack);
}
