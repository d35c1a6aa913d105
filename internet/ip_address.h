// IPv4 addresses as the home router and a STUN server speak of them, and
// which of them the rest of the internet can reach.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace poyonpa::internet {

struct Ipv4 {
    std::uint32_t value = 0; // the first byte in the high bits

    std::string text() const;
    friend bool operator==(Ipv4, Ipv4) = default;
};

// Four decimal numbers 0 to 255 with dots, nothing else.
std::optional<Ipv4> parseIpv4(std::string_view text);

// 10/8, 172.16/12, 192.168/16: a home or an office behind a router.
bool isPrivate(Ipv4 address);
// 100.64/10: shared by a provider's own NAT among many homes.
bool isCarrierGrade(Ipv4 address);
// Neither of those, nor an address that never leaves a machine, a link or
// a laboratory (0/8, 127/8, 169.254/16, 224/3, 192.0.0/24, the
// documentation's 192.0.2/24, 198.51.100/24, 203.0.113/24, 198.18/15).
bool isPublic(Ipv4 address);

} // namespace poyonpa::internet
