// One side of a network game over UDP on loopback without a window, for
// tests: a match, the socket and the network session, with a hook before
// each frame and every event kept.
#pragma once

#include "network/network_session.h"
#include "session/session.h"
#include "udp/udp_transport.h"

#include <functional>
#include <memory>
#include <vector>

namespace poyonpa::testing {

struct UdpSide final : net::SessionListener {
    Session session;
    UdpTransport transport;
    std::unique_ptr<net::NetworkSession> network;
    std::function<void()> before;
    std::vector<net::SessionEvent> events;

    ~UdpSide()
    {
        // The session goes before its transport.
        network.reset();
    }
    // Opens the socket (a host's on `options.port`, 0: any) and makes the
    // session, not started; false with the system's words. A host asks
    // `routers` (the machine's own unless given).
    bool open(net::SessionOptions options, QString &problem, net::NetworkSession::Routers routers = {})
    {
        if (!transport.open(options.host ? options.port : 0, problem))
            return false;
        options.port = transport.localPort();
        network = std::make_unique<net::NetworkSession>(session, transport, options, std::move(routers));
        network->setListener(this);
        return true;
    }
    void start(std::function<void()> beforeFrame = {})
    {
        before = std::move(beforeFrame);
        network->start();
    }
    void quit() { network->quit(); }
    net::NetworkGame &game() { return network->game(); }
    quint16 localPort() const { return transport.localPort(); }

    void happened(const net::SessionEvent &event) override { events.push_back(event); }
    const net::SessionEvent *first(net::SessionEvent::Kind kind) const
    {
        for (const net::SessionEvent &e : events)
            if (e.kind == kind)
                return &e;
        return nullptr;
    }
    void beforeFrame() override
    {
        if (before)
            before();
    }
};

} // namespace poyonpa::testing
