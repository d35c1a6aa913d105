/*
 * Parses what a player types as a port or a host with a port, and writes an address back in that
 * same form. Both parsers trim surrounding whitespace and report failures through `problem`,
 * keeping the untrimmed text. A leading bracket marks an IPv6 number whose port follows "]:".
 * Otherwise exactly one colon splits host from port, and more than one colon is taken as a bare
 * IPv6 number. `addressText` brackets any host containing a colon, so its output parses back.
 */
#include "address.h"

#include <algorithm>

namespace poyonpa::net {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<std::uint16_t> parsePort(std::string_view text, AddressProblem &problem)
{
    const std::string_view digits = trimmed(text);
    unsigned long value = 0;
    // More digits than this are out of range however they go on.
    bool ok = !digits.empty() && digits.size() <= 9;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            ok = false;
            break;
        }
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    // " 8080 " gives 8080, while "0", "65536" and "80a" are all refused.
    if (!ok || value < 1 || value > 65535) {
        problem = {AddressProblem::Kind::NotAPort, std::string(text)};
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

std::optional<HostAndPort> parseHostAndPort(std::string_view text, AddressProblem &problem, std::uint16_t defaultPort)
{
    const std::string_view t = trimmed(text);
    HostAndPort address;
    address.port = defaultPort;
    std::optional<std::string_view> portText;
    if (!t.empty() && t.front() == '[') {
        const std::size_t close = t.find(']');
        if (close == std::string_view::npos) {
            problem = {AddressProblem::Kind::NoClosingBracket, std::string(text)};
            return std::nullopt;
        }
        // For "[::1]:47099", close is 4, the host is "::1" and rest is ":47099". For "[]" the host
        // is empty and is refused below.
        address.host = std::string(t.substr(1, close - 1));
        const std::string_view rest = t.substr(close + 1);
        // Nothing after the bracket keeps `defaultPort`.
        if (!rest.empty()) {
            if (rest.front() != ':') {
                problem = {AddressProblem::Kind::NotAnAddress, std::string(text)};
                return std::nullopt;
            }
            portText = rest.substr(1);
        }
    } else if (std::count(t.begin(), t.end(), ':') == 1) {
        const std::size_t colon = t.find(':');
        address.host = std::string(t.substr(0, colon));
        portText = t.substr(colon + 1);
    } else {
        // No colon, or an IPv6 number without a port.
        address.host = std::string(t);
    }
    // ":47099" and "[]:47099" land here.
    if (address.host.empty()) {
        problem = {AddressProblem::Kind::NoAddress, std::string(text)};
        return std::nullopt;
    }
    if (portText) {
        const std::optional<std::uint16_t> port = parsePort(*portText, problem);
        if (!port)
            return std::nullopt;
        address.port = *port;
    }
    return address;
}

std::string addressText(std::string_view host, std::uint16_t port)
{
    const std::string number = std::to_string(port);
    if (host.find(':') != std::string_view::npos)
        return '[' + std::string(host) + "]:" + number;
    return std::string(host) + ':' + number;
}

} // namespace poyonpa::net
