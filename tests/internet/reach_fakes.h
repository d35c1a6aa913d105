// A STUN server's answers, byte by byte, and routers as a test wants them:
// each router answers its calls from a list (the last answer repeats), may
// hold every call until the test opens its gate, and writes what it was
// asked into a log that the test reads and waits on from its own thread.
// The log and the gate are shared with the mapper's thread, which may
// outlive the test's objects.
#pragma once

#include "internet/home_router.h"
#include "internet/reachability.h"
#include "internet/stun_message.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace poyonpa::internet {

inline Ipv4 ip(const char *text) { return *parseIpv4(text); }

inline RouterAnswer answerOf(MappingProtocol protocol, const char *external, std::uint16_t port, bool forwarded = true)
{
    RouterAnswer a;
    a.protocol = protocol;
    a.forwarded = forwarded;
    if (external)
        a.externalAddress = ip(external);
    a.externalPort = port;
    return a;
}

inline std::vector<std::uint8_t> stunAnswerBytes(const StunTransaction &transaction,
                                                 std::vector<std::uint8_t> attributes, std::uint16_t type = 0x0101)
{
    std::vector<std::uint8_t> b = {std::uint8_t(type >> 8),
                                   std::uint8_t(type),
                                   std::uint8_t(attributes.size() >> 8),
                                   std::uint8_t(attributes.size()),
                                   0x21,
                                   0x12,
                                   0xA4,
                                   0x42};
    for (std::uint8_t t : transaction)
        b.push_back(t);
    for (std::uint8_t a : attributes)
        b.push_back(a);
    return b;
}

// An address attribute: XOR-MAPPED-ADDRESS (0x0020) or MAPPED-ADDRESS (0x0001).
inline std::vector<std::uint8_t> addressAttribute(std::uint16_t type, Ipv4 address, std::uint16_t port)
{
    std::uint32_t a = address.value;
    if (type == 0x0020) {
        port ^= 0x2112;
        a ^= 0x2112A442;
    }
    return {std::uint8_t(type >> 8),
            std::uint8_t(type),
            0,
            8,
            0,
            1,
            std::uint8_t(port >> 8),
            std::uint8_t(port),
            std::uint8_t(a >> 24),
            std::uint8_t(a >> 16),
            std::uint8_t(a >> 8),
            std::uint8_t(a)};
}

struct RouterLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> calls;

    void add(std::string call)
    {
        {
            std::lock_guard lock(mutex);
            calls.push_back(std::move(call));
        }
        changed.notify_all();
    }
    std::vector<std::string> taken()
    {
        std::lock_guard lock(mutex);
        return calls;
    }
    // Waits for `count` calls in all, as long as a loaded machine may need.
    bool awaitCalls(std::size_t count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return calls.size() >= count; });
    }
};

// Holds the routers' calls until opened.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool held = false; // a call waits at the gate

    void openIt()
    {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
    void pass()
    {
        std::unique_lock lock(mutex);
        held = true;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    bool awaitHeld()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [this] { return held; });
    }
};

class FakeRouter final : public HomeRouter {
public:
    FakeRouter(MappingProtocol protocol, std::vector<std::optional<RouterAnswer>> answers,
               std::shared_ptr<RouterLog> log, std::optional<Ipv4> local = std::nullopt,
               std::shared_ptr<Gate> gate = nullptr)
        : protocol_(protocol), answers_(std::move(answers)), log_(std::move(log)), local_(local), gate_(std::move(gate))
    {}
    std::optional<RouterAnswer> forward(std::uint16_t port, int leaseSeconds) override
    {
        if (gate_)
            gate_->pass();
        log_->add(name() + " forward " + std::to_string(port) + " " + std::to_string(leaseSeconds));
        if (answers_.empty())
            return std::nullopt;
        return answers_[std::min(calls_++, answers_.size() - 1)];
    }
    std::optional<Ipv4> localAddress() const override { return local_; }
    void remove() override { log_->add(name() + " remove"); }

private:
    std::string name() const { return protocol_ == MappingProtocol::Upnp ? "upnp" : "natpmp"; }
    MappingProtocol protocol_;
    std::vector<std::optional<RouterAnswer>> answers_;
    std::shared_ptr<RouterLog> log_;
    std::optional<Ipv4> local_;
    std::shared_ptr<Gate> gate_;
    std::size_t calls_ = 0;
};

} // namespace poyonpa::internet
