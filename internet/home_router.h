// Asking the home router to forward the game's UDP port, one protocol at a
// time. Each call blocks for at most the wait it was made with (plus the
// router's own answer on the local network): run them off the game's thread.
#pragma once

#include "reachability.h"

#include <memory>
#include <optional>

namespace poyonpa::internet {

class HomeRouter {
public:
    virtual ~HomeRouter();
    // Forwards the internet's UDP traffic for `port` to this machine's
    // `port`, for `leaseSeconds`; asked again, the lease is renewed. Nothing
    // when no router of this kind answered; `forwarded` false when one
    // answered and refused.
    virtual std::optional<RouterAnswer> forward(std::uint16_t port, int leaseSeconds) = 0;
    // This machine's address as the router saw it, once forward() has
    // reached one.
    virtual std::optional<Ipv4> localAddress() const { return std::nullopt; }
    // Takes the forwarding back.
    virtual void remove() = 0;
};

// Nothing when the game was built without the protocol's library.
std::unique_ptr<HomeRouter> makeUpnpRouter(int discoverMs);
std::unique_ptr<HomeRouter> makeNatPmpRouter(int waitMs);

} // namespace poyonpa::internet
