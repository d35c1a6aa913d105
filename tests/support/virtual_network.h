// Network sessions in one process on a virtual clock: each side's transport
// has an address, datagrams take a set time one way, a blackout loses all,
// and names look up from a table. Whole games run in a blink, the same on
// every run.
#pragma once

#include "network/transport.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace poyonpa::testing {

class VirtualNetwork;

class VirtualTransport final : public net::Transport {
public:
    // `address`: its written form, as the others send to it.
    VirtualTransport(VirtualNetwork &network, std::string address, std::uint16_t port);
    void setUser(User *user) override { user_ = user; }
    void send(std::span<const std::uint8_t> bytes, const std::string &to) override;
    std::int64_t nowMs() const override;
    void wakeAt(std::int64_t ms) override { wakeAt_ = ms; }
    void stopWaking() override { wakeAt_ = -1; }
    void lookUp(const net::HostAndPort &name) override { lookups_.push_back(name); }
    std::uint16_t localPort() const override { return port_; }

    const std::string &address() const { return address_; }
    long long sent = 0, sentBytes = 0;

private:
    friend class VirtualNetwork;
    VirtualNetwork &network_;
    std::string address_;
    std::uint16_t port_;
    User *user_ = nullptr;
    std::int64_t wakeAt_ = -1;
    std::vector<net::HostAndPort> lookups_;
};

class VirtualNetwork {
public:
    int delayMs = 20;
    // Everything sent in [blackoutAtMs, blackoutAtMs + blackoutMs) is lost.
    std::int64_t blackoutAtMs = -1, blackoutMs = 0;
    // Names and what they look up to; a name not here is not found.
    std::map<std::string, std::string> names;

    std::int64_t now() const { return now_; }

    // Runs the clock forward by `ms`, a millisecond at a time: datagrams
    // arrive, lookups answer, wakes come; `each` runs once a millisecond.
    template <typename Each>
    void run(std::int64_t ms, Each each)
    {
        for (const std::int64_t end = now_ + ms; now_ < end;) {
            ++now_;
            deliver();
            for (VirtualTransport *t : transports_) {
                answerLookups(*t);
                if (t->wakeAt_ >= 0 && t->wakeAt_ <= now_) {
                    t->wakeAt_ = -1;
                    if (t->user_)
                        t->user_->woken();
                }
            }
            each();
        }
    }
    void run(std::int64_t ms)
    {
        run(ms, [] {});
    }

private:
    friend class VirtualTransport;
    struct InFlight {
        std::int64_t at;
        std::string from, to;
        std::vector<std::uint8_t> bytes;
    };
    void add(VirtualTransport &t) { transports_.push_back(&t); }
    void send(const VirtualTransport &from, std::span<const std::uint8_t> bytes, const std::string &to)
    {
        if (blackoutAtMs >= 0 && now_ >= blackoutAtMs && now_ < blackoutAtMs + blackoutMs)
            return;
        flying_.push_back({now_ + delayMs, from.address(), to, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    }
    void deliver()
    {
        std::vector<InFlight> due;
        const auto split =
            std::stable_partition(flying_.begin(), flying_.end(), [this](const InFlight &d) { return d.at > now_; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(flying_.end()));
        flying_.erase(split, flying_.end());
        for (const InFlight &d : due)
            for (VirtualTransport *t : transports_)
                if (t->address() == d.to && t->user_)
                    t->user_->arrived(d.bytes, d.from);
    }
    void answerLookups(VirtualTransport &t)
    {
        std::vector<net::HostAndPort> asked;
        asked.swap(t.lookups_);
        for (const net::HostAndPort &name : asked) {
            net::LookupAnswer answer{name, std::nullopt, {}};
            if (const auto at = names.find(name.host); at != names.end())
                answer.address = net::addressText(at->second, name.port);
            if (t.user_)
                t.user_->lookedUp(answer);
        }
    }

    std::int64_t now_ = 0;
    std::vector<VirtualTransport *> transports_;
    std::vector<InFlight> flying_;
};

inline VirtualTransport::VirtualTransport(VirtualNetwork &network, std::string address, std::uint16_t port)
    : network_(network), address_(std::move(address)), port_(port)
{
    network_.add(*this);
}

inline void VirtualTransport::send(std::span<const std::uint8_t> bytes, const std::string &to)
{
    ++sent;
    sentBytes += static_cast<long long>(bytes.size());
    network_.send(*this, bytes, to);
}

inline std::int64_t VirtualTransport::nowMs() const { return network_.now(); }

} // namespace poyonpa::testing
