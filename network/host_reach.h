// Whether the internet can reach a host, found out while it waits: its home
// router asked to forward the port, a STUN server asked through the game's
// own socket where it sees the host, and within a few seconds a verdict,
// said again whenever later news changes it. Time is passed in; the routers
// answer through a mapper's mailbox and STUN through the caller's socket,
// so nothing here blocks. The forward lasts as long as this object.
#pragma once

#include "internet/port_mapper.h"
#include "internet/reachability.h"
#include "internet/stun_message.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace poyonpa::net {

// The verdict comes this long after hosting at the latest, with what is
// known by then.
inline constexpr std::int64_t kVerdictWithinMs = 4500;
// A STUN request is sent again this often until answered or the verdict is
// due.
inline constexpr std::int64_t kStunAgainMs = 500;
// A renewal the router refused or did not answer is tried again this soon,
// not at the next half lease.
inline constexpr std::int64_t kRenewAgainMs = 30000;

class HostReach {
public:
    // A STUN request to send to `to`, an address as the transports name
    // them ("192.0.2.1:3478", "[2001:db8::1]:3478").
    using SendStun = std::function<void(std::span<const std::uint8_t> bytes, const std::string &to)>;
    struct Options {
        std::uint16_t port = 0;                     // the game socket's own port
        std::optional<internet::Ipv4> localAddress; // this machine's on the way out, as the transport found it
        bool stunAsked = false;                     // a STUN server was given; its address comes by stunServerAt()
        internet::StunTransaction transaction{};    // from a secure random source, chosen by the caller
    };
    // `mapper`: null when no router is asked (port mapping off). With
    // nothing to ask at all, the verdict is there at once.
    HostReach(Options options, std::unique_ptr<internet::PortMapper> mapper, SendStun send, std::int64_t nowMs);
    // The mapper's thread takes the forward back on its own.
    ~HostReach();
    HostReach(const HostReach &) = delete;
    HostReach &operator=(const HostReach &) = delete;

    // The STUN server's address once looked up, or nothing when it was not
    // found.
    void stunServerAt(std::optional<std::string> address, std::int64_t nowMs);
    // A datagram that looks like STUN (internet::looksLikeStun), from
    // `from` as the transport names senders.
    void stunAnswer(std::span<const std::uint8_t> bytes, const std::string &from, std::int64_t nowMs);
    // Runs what is due by `nowMs`: STUN retries, the deadline, the routers'
    // news, the lease's renewal. Called every frame and whenever.
    void advance(std::int64_t nowMs);
    // A verdict new since the last call; never the same verdict twice in a
    // row.
    std::optional<internet::Verdict> takeVerdict();

private:
    void sendStun(std::int64_t nowMs);
    void readRouterNews(std::int64_t nowMs);
    void judgeWhenKnown();

    Options options_;
    std::unique_ptr<internet::PortMapper> mapper_;
    SendStun send_;
    std::int64_t deadlineMs_;
    bool timeUp_ = false;
    internet::ReachFacts facts_;
    bool routerPending_;
    bool stunPending_;
    std::optional<std::string> stunServer_;
    std::int64_t nextStunMs_ = 0;
    std::optional<std::int64_t> renewAtMs_;
    std::optional<internet::Verdict> verdict_;
    std::optional<internet::Verdict> told_;
};

} // namespace poyonpa::net
