// Keeps the game's port forwarded while a host waits and plays: asks each
// router protocol in turn on a thread of its own, renews the lease at half
// its time, and takes the forward back when stopped or destroyed.
#pragma once

#include "home_router.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace poyonpa::internet {

// A forward lasts this long unless renewed: a game that crashed leaves none
// for long.
inline constexpr int kLeaseSeconds = 1200;
// How long each protocol waits for a router: both fit, one after the
// other, in the few seconds a host waits for its verdict.
inline constexpr int kUpnpDiscoverMs = 1500;
inline constexpr int kNatPmpWaitMs = 1750;

class PortMapper {
public:
    // Called once, on the mapper's thread, when every protocol has been
    // asked: the router's answer, or nothing. `local` is this machine's
    // address as a router saw it.
    using Answered = std::function<void(const std::optional<RouterAnswer> &answer, std::optional<Ipv4> local)>;
    // Called on the mapper's thread after each renewal.
    using Renewed = std::function<void(bool ok)>;

    PortMapper(std::vector<std::unique_ptr<HomeRouter>> routers, std::uint16_t port, int leaseSeconds,
               Answered answered, Renewed renewed = {});
    // Stops, taking the forward back first.
    ~PortMapper();
    PortMapper(const PortMapper &) = delete;
    PortMapper &operator=(const PortMapper &) = delete;

    // Every protocol the build has, UPnP first.
    static std::vector<std::unique_ptr<HomeRouter>> homeRouters();

private:
    void run();

    std::vector<std::unique_ptr<HomeRouter>> routers_;
    std::uint16_t port_;
    int leaseSeconds_;
    Answered answered_;
    Renewed renewed_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace poyonpa::internet
