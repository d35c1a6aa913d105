// The one STUN exchange a host needs: a binding request, and the address in
// the server's answer (where the server saw the request come from). Sent
// through the game's own socket, so that the answer names the port a friend
// reaches; answers are read as untrusted bytes.
#pragma once

#include "ip_address.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace poyonpa::internet {

inline constexpr std::uint16_t kStunPort = 3478;

using StunTransaction = std::array<std::uint8_t, 12>;

struct StunAddress {
    Ipv4 address;
    std::uint16_t port = 0;
};

std::array<std::uint8_t, 20> stunBindingRequest(const StunTransaction &transaction);
// Whether a datagram is STUN rather than the game's: the two leading bits
// clear and the magic cookie in place.
bool looksLikeStun(std::span<const std::uint8_t> bytes);
// The mapped address of a success answer to `transaction`; nothing for
// anything else.
std::optional<StunAddress> stunMappedAddress(std::span<const std::uint8_t> bytes, const StunTransaction &transaction);

} // namespace poyonpa::internet
