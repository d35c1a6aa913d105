/*
 * Builds a STUN binding request carrying a 12-byte transaction ID and reads the mapped IPv4
 * address out of a success answer. The parser checks the header, the declared length and the
 * transaction ID, then walks the attributes inside that length, preferring the XOR-mapped form
 * over the plain one.
 */
#include "stun_message.h"

namespace poyonpa::internet {

namespace {

constexpr std::uint32_t kMagicCookie = 0x2112A442;
constexpr std::uint16_t kBindingRequest = 0x0001;
constexpr std::uint16_t kBindingSuccess = 0x0101;
constexpr std::uint16_t kMappedAddress = 0x0001;
constexpr std::uint16_t kXorMappedAddress = 0x0020;
constexpr std::uint8_t kFamilyIpv4 = 0x01;
constexpr std::size_t kHeaderSize = 20;

// Big-endian; callers keep `at` and the following bytes inside the span.
std::uint16_t read16(std::span<const std::uint8_t> b, std::size_t at) { return std::uint16_t(b[at] << 8 | b[at + 1]); }

std::uint32_t read32(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

} // namespace

std::array<std::uint8_t, 20> stunBindingRequest(const StunTransaction &transaction)
{
    // Zero-filled, so the attribute length in bytes 2–3 stays 0.
    std::array<std::uint8_t, 20> bytes{};
    bytes[0] = kBindingRequest >> 8;
    bytes[1] = kBindingRequest & 0xff;
    // No attributes: the length stays 0.
    bytes[4] = kMagicCookie >> 24;
    bytes[5] = (kMagicCookie >> 16) & 0xff;
    bytes[6] = (kMagicCookie >> 8) & 0xff;
    bytes[7] = kMagicCookie & 0xff;
    // The transaction ID fills bytes 8 to 19.
    for (std::size_t k = 0; k < transaction.size(); ++k)
        bytes[8 + k] = transaction[k];
    return bytes;
}

bool looksLikeStun(std::span<const std::uint8_t> bytes)
{
    // The size test comes first, so read32 stays in range.
    return bytes.size() >= kHeaderSize && (bytes[0] & 0xc0) == 0 && read32(bytes, 4) == kMagicCookie;
}

std::optional<StunAddress> stunMappedAddress(std::span<const std::uint8_t> bytes, const StunTransaction &transaction)
{
    if (!looksLikeStun(bytes) || read16(bytes, 0) != kBindingSuccess)
        return std::nullopt;
    // The length excludes the 20-byte header; bytes beyond header plus length are ignored.
    const std::size_t length = read16(bytes, 2);
    if (length % 4 != 0 || kHeaderSize + length > bytes.size())
        return std::nullopt;
    // Another request's answer is rejected.
    for (std::size_t k = 0; k < transaction.size(); ++k)
        if (bytes[8 + k] != transaction[k])
            return std::nullopt;
    std::optional<StunAddress> mapped;
    std::size_t at = kHeaderSize;
    const std::size_t end = kHeaderSize + length;
    // Each step skips the value padded to four bytes: an attribute at 20 with size 5 moves `at` to
    // 32.
    while (at + 4 <= end) {
        const std::uint16_t type = read16(bytes, at);
        const std::size_t size = read16(bytes, at + 2);
        const std::size_t value = at + 4;
        // One overrunning attribute rejects the whole answer, even when an address was already
        // found.
        if (value + size > end)
            return std::nullopt;
        // Size 8 is a reserved byte, the family, the port and four address bytes; other sizes and
        // families are skipped.
        if ((type == kXorMappedAddress || type == kMappedAddress) && size == 8 && bytes[value + 1] == kFamilyIpv4) {
            StunAddress a;
            a.port = read16(bytes, value + 2);
            a.address.value = read32(bytes, value + 4);
            if (type == kXorMappedAddress) {
                // The port is XORed with the cookie's high 16 bits, the address with the whole
                // cookie.
                a.port ^= kMagicCookie >> 16;
                a.address.value ^= kMagicCookie;
            }
            // The XOR form is there for routers that rewrite addresses they
            // see in datagrams: it wins.
            if (type == kXorMappedAddress || !mapped)
                mapped = a;
        }
        // Attributes are padded to four bytes.
        at = value + (size + 3) / 4 * 4;
    }
    // Nothing without an IPv4 address attribute; among several, the last XOR form wins, otherwise
    // the first plain one.
    return mapped;
}

} // namespace poyonpa::internet
