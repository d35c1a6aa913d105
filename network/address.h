// Addresses as players write them and as the transports name senders: a
// host (a name, an IPv4 or an IPv6 number) and a port, written
// 192.0.2.7:47099 or [2001:db8::7]:47099. One place for both directions, so
// that what is shown can be typed back.
#pragma once

#include "play_limits.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace poyonpa::net {

// Where to reach a host: 192.0.2.7, 192.0.2.7:47099, example.org:47099,
// ::1, [::1]:47099.
struct HostAndPort {
    std::string host; // a name or a number, without brackets
    std::uint16_t port = kDefaultPort;

    friend bool operator==(const HostAndPort &, const HostAndPort &) = default;
};

// Why an address or a port was not taken; `text` is what the player wrote.
struct AddressProblem {
    enum class Kind { NotAPort, NoClosingBracket, NotAnAddress, NoAddress };
    Kind kind = Kind::NoAddress;
    std::string text;
};

// A server's address is written the same way, with a port of its own
// unless given.
std::optional<HostAndPort> parseHostAndPort(std::string_view text, AddressProblem &problem,
                                            std::uint16_t defaultPort = kDefaultPort);
// A port as a player writes it: 1 to 65535.
std::optional<std::uint16_t> parsePort(std::string_view text, AddressProblem &problem);
// The written form: an IPv6 number in brackets, so that its colons do not
// read as the port's.
std::string addressText(std::string_view host, std::uint16_t port);
inline std::string addressText(const HostAndPort &address) { return addressText(address.host, address.port); }

} // namespace poyonpa::net
