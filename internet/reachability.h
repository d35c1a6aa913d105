// Who can reach a host: from what its router and a STUN server said, the
// address a friend joins at, or why there is none.
#pragma once

#include "ip_address.h"

#include <cstdint>
#include <optional>

namespace poyonpa::internet {

enum class MappingProtocol { None, Upnp, NatPmp };

// A router forwarded the port: where the internet sees it. The address is
// empty when the router would not tell it.
struct RouterAnswer {
    MappingProtocol protocol = MappingProtocol::None;
    std::optional<Ipv4> externalAddress;
    std::uint16_t externalPort = 0;
};

struct ReachFacts {
    std::uint16_t port = 0;           // the game's own
    std::optional<Ipv4> localAddress; // this machine's, on the way out
    std::optional<RouterAnswer> router;
    std::optional<Ipv4> stunAddress; // as a STUN server saw the game's socket
};

struct Verdict {
    enum class Kind {
        Reachable,        // a friend joins at `address`:`port`
        NoRouter,         // nobody forwarded `localPort`: by hand to `localAddress`
        BehindAnotherNat, // the router's own address is private
        CarrierGradeNat,  // shared by the provider among many homes
    };
    Kind kind = Kind::NoRouter;
    Ipv4 address;
    std::uint16_t port = 0;
    MappingProtocol openedBy = MappingProtocol::None;
    std::optional<Ipv4> localAddress;
    std::uint16_t localPort = 0;
    // NoRouter: where a friend would join once the port is forwarded, when a
    // STUN server told it.
    std::optional<Ipv4> publicAddress;

    friend bool operator==(const Verdict &, const Verdict &) = default;
};

Verdict judge(const ReachFacts &facts);

} // namespace poyonpa::internet
