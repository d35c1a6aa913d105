// A way to carry the game's datagrams: it sends bytes to an address, brings
// what arrives, tells the time, wakes its user when asked and looks names
// up. The network session sits above one; the UDP socket is one and the
// tests' simulated link another, and a relay or a punched path can be
// more. Addresses are strings in the written form of address.h, one per
// sender, so that a session can move from one path to another mid-game.
#pragma once

#include "address.h"
#include "internet/ip_address.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace poyonpa::net {

// A name looked up: the address in the written form, or why there is none.
struct LookupAnswer {
    HostAndPort asked;
    std::optional<std::string> address;
    // Empty when nobody knows the name; else the system's own words.
    std::string detail;
};

class Transport {
public:
    class User {
    public:
        virtual void arrived(std::span<const std::uint8_t> bytes, const std::string &from) = 0;
        // The moment asked for by wakeAt() has come.
        virtual void woken() = 0;
        virtual void lookedUp(const LookupAnswer &answer) = 0;

    protected:
        ~User() = default;
    };

    virtual ~Transport() = default;
    // The one user told of what happens; null: nobody, from now on.
    virtual void setUser(User *user) = 0;
    virtual void send(std::span<const std::uint8_t> bytes, const std::string &to) = 0;
    // Milliseconds on this side's clock.
    virtual std::int64_t nowMs() const = 0;
    // One wake at a time: a later call moves it; a time past wakes at once.
    virtual void wakeAt(std::int64_t ms) = 0;
    virtual void stopWaking() = 0;
    // Hands over at once what has arrived and not been told yet.
    virtual void takeArrivals() {}
    // The answer comes through lookedUp(), never from inside this call.
    virtual void lookUp(const HostAndPort &name) = 0;
    // This side's own port, as others see it on the same network.
    virtual std::uint16_t localPort() const = 0;
    // This machine's address on its way to the internet, when it has one.
    virtual std::optional<internet::Ipv4> outgoingIpv4() const { return std::nullopt; }
};

} // namespace poyonpa::net
