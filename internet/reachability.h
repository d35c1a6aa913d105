// Who can reach a host: from what its router and a STUN server said, the
// address a friend joins at, or why there is none.
#pragma once

#include "ip_address.h"

#include <cstdint>
#include <optional>

namespace poyonpa::internet {

enum class MappingProtocol { None, Upnp, NatPmp };

// A router's answer: whether it forwarded the port, and where the internet
// sees it. The address is empty when the router would not tell it.
struct RouterAnswer {
    MappingProtocol protocol = MappingProtocol::None;
    bool forwarded = true;
    std::optional<Ipv4> externalAddress;
    std::uint16_t externalPort = 0;
    // The lease the router granted, when it named one shorter or longer
    // than asked; 0: the lease asked for.
    int leaseSeconds = 0;
    // The router keeps no lease: the forward stays until it is taken back.
    bool untilRemoved = false;
};

struct ReachFacts {
    std::uint16_t port = 0;           // the game's own
    std::optional<Ipv4> localAddress; // this machine's, on the way out
    bool routerAsked = true;          // false: port mapping is off
    std::optional<RouterAnswer> router;
    bool forwardLost = false;        // the router's forward could not be renewed
    std::optional<Ipv4> stunAddress; // as a STUN server saw the game's socket
};

struct Verdict {
    enum class Kind {
        Reachable,        // a friend joins at `address`:`port`
        NoRouter,         // nobody forwarded `localPort`: by hand to `localAddress`
        RouterRefused,    // a router answered but forwarded nothing, nor said why
        BehindAnotherNat, // the router's own address is private
        CarrierGradeNat,  // shared by the provider among many homes
        NoRouterAsked,    // port mapping is off: by hand, as for NoRouter
        AddressUntold,    // forwarded to `port`, but neither the router nor STUN told the address
        ForwardLost,      // forwarded, then the renewal failed: by hand, as for NoRouter
    };
    Kind kind = Kind::NoRouter;
    Ipv4 address;
    std::uint16_t port = 0;
    MappingProtocol openedBy = MappingProtocol::None;
    bool untilRemoved = false; // the router keeps the forward until the game takes it back
    std::optional<Ipv4> localAddress;
    std::uint16_t localPort = 0;
    // Where a friend would join once the port is forwarded by hand, when a
    // STUN server told it; only ever a public address.
    std::optional<Ipv4> publicAddress;

    friend bool operator==(const Verdict &, const Verdict &) = default;
};

Verdict judge(const ReachFacts &facts);

} // namespace poyonpa::internet
