// One side of a network game over UDP: a socket, a clock, and the frames of
// the protocol run on the clock's 10 ms grid. The game and the headless peer
// both play through it; nothing here knows of windows.
#pragma once

#include "network/peer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUdpSocket>

#include <functional>
#include <memory>

namespace poyonpa {

// ADDRESS[:PORT] as a player writes it: 192.0.2.7, 192.0.2.7:47099,
// example.org:47099, ::1, [::1]:47099. False with `error` when it is none.
bool parseJoinAddress(const QString &text, QString &host, quint16 &port, QString &error);
// A port as a player writes it: 1 to 65535.
bool parsePort(const QString &text, quint16 &port, QString &error);

class UdpPeer final : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool host = true;
        quint16 port = net::kDefaultPort;
        QString address; // the joiner's host: a name or a number
        int inputDelay = net::kDefaultInputDelay;
        int window = net::kDefaultWindow;
    };

    explicit UdpPeer(Session &session, QObject *parent = nullptr);
    ~UdpPeer() override;

    // Opens the socket (the host's on its port, the joiner's on any) and,
    // for a joiner, looks the host up. False with `error` when either fails.
    bool open(const Options &options, QString &error);
    // From now on a frame every 10 ms, each with what `localInput` says the
    // local player holds.
    void start(std::function<net::PlayerInput()> localInput);
    // Leaves; `ended` follows once the other side has played out.
    void quit();

    net::Peer &peer() { return *peer_; }
    const net::Peer &peer() const { return *peer_; }
    quint16 localPort() const { return socket_.localPort(); }
    // Milliseconds on this side's clock.
    std::int64_t now() const { return clock_.elapsed(); }

signals:
    // After every frame: the window draws once, the caption follows.
    void framed();
    void ended();

private:
    void readDatagrams();
    void runDueFrames();

    Session &session_;
    QUdpSocket socket_;
    QElapsedTimer clock_;
    QTimer timer_;
    std::unique_ptr<net::Peer> peer_;
    std::function<net::PlayerInput()> localInput_;
    std::int64_t framesRun_ = 0;
    // The last address sent to, read once.
    std::string sentTo_;
    QHostAddress sendAddress_;
    quint16 sendPort_ = 0;
    bool endedSignalled_ = false;
};

// The address a datagram came from, as the protocol names senders.
std::string senderName(const QHostAddress &address, quint16 port);

} // namespace poyonpa
