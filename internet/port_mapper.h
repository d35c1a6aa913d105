// Keeps the game's port forwarded while a host waits and plays. Each call
// to a router blocks, so the routers are asked in turn on a thread of their
// own; the game's thread reads what they said from a mailbox, asks for the
// lease's renewals when they are due, and never waits on a router, not even
// to stop.
#pragma once

#include "home_router.h"

#include <chrono>
#include <memory>
#include <vector>

namespace poyonpa::internet {

// A forward lasts this long unless renewed: a game that crashed leaves none
// for long.
inline constexpr int kLeaseSeconds = 1200;
// How long each protocol waits for a router: both fit, one after the
// other, in the few seconds a host waits for its verdict.
inline constexpr int kUpnpDiscoverMs = 1200;
inline constexpr int kNatPmpWaitMs = 1750;

// What the routers' thread tells.
struct MapperNews {
    // False: the first answer, once a router forwarded the port or every
    // protocol was asked. True: a renewal's.
    bool renewal = false;
    // The forward, else the first refusal, else nothing; a renewal's own
    // answer, nothing when the router stayed silent.
    std::optional<RouterAnswer> answer;
    // This machine's address as a router saw it.
    std::optional<Ipv4> local;
};

class PortMapper {
public:
    virtual ~PortMapper();
    // What the routers said since the last call, oldest first.
    virtual std::vector<MapperNews> takeNews() = 0;
    // Asks the router that forwarded the port for the lease again; its
    // answer comes as news. Nothing happens when none forwarded.
    virtual void renew() = 0;
    // The lease asked for.
    virtual int leaseSeconds() const = 0;

    // Starts asking `routers` in turn to forward `port` to this machine.
    // Destroying the mapper returns at once: its thread takes the forward
    // back and ends on its own, holding all it uses.
    static std::unique_ptr<PortMapper> start(std::vector<std::unique_ptr<HomeRouter>> routers, std::uint16_t port,
                                             int leaseSeconds = kLeaseSeconds);
    // Every protocol the build has, UPnP first.
    static std::vector<std::unique_ptr<HomeRouter>> homeRouters();
    // For a program's last moments, after its mappers are destroyed: waits
    // at most `within` while forwards are still being taken back (a thread
    // cut off at the program's end would leave its forward until the lease
    // lapses). True when none is left. A mapper still looking for a router
    // holds none and is not waited for.
    static bool awaitTakenBack(std::chrono::milliseconds within);
};

} // namespace poyonpa::internet
