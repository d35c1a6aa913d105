// The host's reach (network/host_reach.h) on Qt's clock and socket: the
// STUN server's name looked up, the routers' news and the deadline read on
// a timer, and each new verdict as a signal. The forward lasts as long as
// this object; destroying it never waits on a router.
#pragma once

#include "network/host_reach.h"
#include "udp/udp_peer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QHostInfo;

namespace poyonpa {

class HostReach final : public QObject {
    Q_OBJECT
public:
    using SendTo = std::function<void(std::span<const std::uint8_t> bytes, const QHostAddress &to, quint16 port)>;
    struct Options {
        quint16 port = 0;
        bool askRouter = true;
        std::optional<JoinAddress> stun;
    };
    // With `askRouter`, `routers` are asked in order: the home's are
    // PortMapper::homeRouters().
    HostReach(Options options, std::vector<std::unique_ptr<internet::HomeRouter>> routers, SendTo send,
              QObject *parent = nullptr);
    ~HostReach() override;

    // A datagram that looked like STUN, from `from`:`port`.
    void stunAnswer(std::span<const std::uint8_t> bytes, const QHostAddress &from, quint16 port);

    const std::optional<internet::Verdict> &verdict() const { return verdict_; }

signals:
    // Once every fact is in or the time is up; again whenever later news
    // changes it.
    void judged(const internet::Verdict &verdict);

private:
    Q_SLOT void stunLookedUp(const QHostInfo &info);
    void advance();

    SendTo send_;
    quint16 stunPort_ = 0;
    QHostAddress stunServer_;
    int stunLookup_ = -1;
    QElapsedTimer clock_;
    QTimer ticks_;
    std::unique_ptr<net::HostReach> reach_;
    std::optional<internet::Verdict> verdict_;
};

// This machine's address on its way to the internet (the route's source),
// if it has one.
std::optional<internet::Ipv4> outgoingIpv4();

} // namespace poyonpa
