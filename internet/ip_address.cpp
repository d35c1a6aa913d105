/*
 * Parses and prints dotted IPv4 addresses held with the first byte in the high bits, and
 * classifies them by testing each against prefix networks with within().
 */
#include "ip_address.h"

namespace poyonpa::internet {

namespace {

bool within(Ipv4 address, std::uint32_t network, int bits)
{
    const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
    return (address.value & mask) == network;
}

} // namespace

std::string Ipv4::text() const
{
    return std::to_string(value >> 24) + '.' + std::to_string((value >> 16) & 0xff) + '.' +
           std::to_string((value >> 8) & 0xff) + '.' + std::to_string(value & 0xff);
}

std::optional<Ipv4> parseIpv4(std::string_view text)
{
    std::uint32_t value = 0;
    int parts = 0;
    std::size_t at = 0;
    while (parts < 4) {
        std::uint32_t part = 0;
        std::size_t digits = 0;
        // Up to four digits are read so that a fourth is seen and refused: "1234.0.0.1" fails,
        // while "010" is read as 10.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
            part = part * 10 + std::uint32_t(text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0 || digits > 3 || part > 255)
            return std::nullopt;
        value = value << 8 | part;
        ++parts;
        if (parts < 4) {
            if (at >= text.size() || text[at] != '.')
                return std::nullopt;
            ++at;
        }
    }
    // Anything after the fourth part, such as a fifth part or a port, rejects the whole text.
    if (at != text.size())
        return std::nullopt;
    return Ipv4{value};
}

bool isPrivate(Ipv4 a) { return within(a, 0x0a000000, 8) || within(a, 0xac100000, 12) || within(a, 0xc0a80000, 16); }

bool isCarrierGrade(Ipv4 a) { return within(a, 0x64400000, 10); }

bool isPublic(Ipv4 a)
{
    // Besides: the documentation's and the benchmarks' networks, which only
    // a laboratory uses.
    return !isPrivate(a) && !isCarrierGrade(a) && !within(a, 0, 8) && !within(a, 0x7f000000, 8) &&
           !within(a, 0xa9fe0000, 16) && !within(a, 0xe0000000, 3) && !within(a, 0xc0000000, 24) &&
           !within(a, 0xc0000200, 24) && !within(a, 0xc6336400, 24) && !within(a, 0xcb007100, 24) &&
           !within(a, 0xc6120000, 15);
}

} // namespace poyonpa::internet
