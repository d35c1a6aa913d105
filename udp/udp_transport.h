// The network session's datagrams over a UDP socket with Qt Network: the
// socket, a clock and a timer, and name lookup. Nothing here knows of the
// game: what arrives goes to the transport's user as it comes.
#pragma once

#include "network/transport.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUdpSocket>

#include <map>

class QHostInfo;

namespace poyonpa {

class UdpTransport final : public QObject, public net::Transport {
    Q_OBJECT
public:
    explicit UdpTransport(QObject *parent = nullptr);
    ~UdpTransport() override;

    // Opens the socket on `port` (0: any); false with the system's words
    // in `problem`.
    bool open(quint16 port, QString &problem);

    void setUser(User *user) override { user_ = user; }
    void send(std::span<const std::uint8_t> bytes, const std::string &to) override;
    std::int64_t nowMs() const override { return clock_.elapsed(); }
    void wakeAt(std::int64_t ms) override;
    void stopWaking() override { timer_.stop(); }
    void takeArrivals() override { readDatagrams(); }
    void lookUp(const net::HostAndPort &name) override;
    std::uint16_t localPort() const override { return socket_.localPort(); }
    std::optional<internet::Ipv4> outgoingIpv4() const override;

private:
    void readDatagrams();
    // A slot by name: a lookup aborted while it runs would otherwise keep
    // the slot object it was given, which nothing frees.
    Q_SLOT void lookedUp(const QHostInfo &info);

    QUdpSocket socket_;
    QElapsedTimer clock_;
    QTimer timer_;
    User *user_ = nullptr;
    // Lookups under way, by Qt's number for them.
    std::map<int, net::HostAndPort> lookups_;
};

// The written form of a datagram's sender, as the session names senders.
std::string senderName(const QHostAddress &address, quint16 port);

} // namespace poyonpa
