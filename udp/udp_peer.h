// One side of a network game over UDP: a socket, a clock, and the frames of
// the network game run on the clock's tick grid. The game and the runner
// both play through it; nothing here knows of windows, and nothing here
// words a message: failures come as values for the front-end to say.
#pragma once

#include "internet/reachability.h"
#include "network/address.h"
#include "network/frame_grid.h"
#include "network/network_game.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUdpSocket>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class QHostInfo;

namespace poyonpa {

class HostReach;

// Why the network could not be used: `detail` is the system's own words.
struct NetworkProblem {
    enum class Kind { HostNotFound, PortNotOpened };
    Kind kind = Kind::HostNotFound;
    QString name; // the host looked up
    quint16 port = 0;
    QString detail; // empty when the problem's own words say it all
};

class UdpPeer final : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool host = true;
        quint16 port = net::kDefaultPort; // the host's own
        net::HostAndPort join;            // the joiner's host
        int inputDelay = net::kDefaultInputDelay;
        int window = net::kDefaultWindow;
        // A host's: ask the home router to forward the port, and a STUN
        // server where it sees the host; either way a verdict follows.
        bool askRouter = false;
        std::optional<net::HostAndPort> stun;
    };

    explicit UdpPeer(Session &session, QObject *parent = nullptr);
    ~UdpPeer() override;

    // Opens the socket (the host's on its port, the joiner's on any) and,
    // for a joiner, starts looking the host up without waiting for it:
    // `addressKnown` or `failed` says later how it went. False with
    // `problem` when the socket cannot be opened.
    bool open(const Options &options, NetworkProblem &problem);
    // From now on a frame every tick; `beforeFrame` runs before each.
    void start(std::function<void()> beforeFrame = {});
    // Leaves; the game's Ended event follows once the other side has
    // played out.
    void quit();

    net::NetworkGame &game() { return *game_; }
    const net::NetworkGame &game() const { return *game_; }
    quint16 localPort() const { return socket_.localPort(); }
    // The joiner's host while it is looked up, then its address.
    QString joining() const;
    // Whether the first datagram can go out: a host's socket is open, a
    // joiner's host is found.
    bool canSend() const { return options_.host || hostKnown_; }
    // Milliseconds on this side's clock.
    std::int64_t now() const { return clock_.elapsed(); }

signals:
    // After every frame: the window draws once, the caption follows.
    void framed();
    void ended();
    // The joiner's host was found: canSend() now.
    void addressKnown();
    // The joiner's host was not found: no game.
    void failed(const NetworkProblem &problem);
    // A host learnt who can reach it (again, should a late answer change it).
    void judged(const internet::Verdict &verdict);

private:
    struct Endpoint {
        QHostAddress address;
        quint16 port = 0;
    };
    void readDatagrams();
    void runDueFrames();
    // The timer, set for the next frame on the grid as the peer moves it.
    void waitForNextFrame();
    // A slot by name: a lookup aborted while it runs would otherwise keep
    // the slot object it was given, which nothing frees.
    Q_SLOT void lookedUp(const QHostInfo &info);
    void hostFound(const QHostAddress &address);
    void send(const net::Datagram &datagram, const std::string &to);

    Session &session_;
    QUdpSocket socket_;
    QElapsedTimer clock_;
    QTimer timer_;
    Options options_;
    std::unique_ptr<net::NetworkGame> game_;
    std::unique_ptr<HostReach> reach_;
    std::function<void()> beforeFrame_;
    net::FrameGrid grid_;
    // Where each name the protocol speaks of is, as the datagrams came; the
    // protocol answers only those who wrote.
    std::unordered_map<std::string, Endpoint> endpoints_;
    QString joining_;
    int lookup_ = -1;
    bool endedSignalled_ = false;
    bool hostKnown_ = false;
};

// The address a datagram came from, as the protocol names senders.
std::string senderName(const QHostAddress &address, quint16 port);

} // namespace poyonpa
