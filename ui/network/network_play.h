// A network game in the main window: the window's session is played by a
// UDP peer instead of the tick clock, the local player's keys, pads and
// Restart become its input, what would change the mode or the level is
// refused and greyed in the menus, and the caption tells which colour the
// player is and how the link is. At the end the window plays on its own
// again.
#pragma once

#include "udp/udp_peer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <fstream>

namespace poyonpa {

class MainWindow;

class NetworkPlay final : public QObject {
    Q_OBJECT
public:
    explicit NetworkPlay(MainWindow &window, QObject *parent = nullptr);
    ~NetworkPlay() override;

    // Opens the socket and starts looking the host's name up; false with
    // `error`. `ready` or `failed` follows unless ready() already.
    bool open(const UdpPeer::Options &options, QString &error);
    bool ready() const { return udp_.canSend(); }
    quint16 localPort() const { return udp_.localPort(); }
    // Writes the confirmed ticks to `path`; an existing file only with
    // `overwrite`. False with `error`. After open().
    bool record(const QString &path, bool overwrite, QString &error);
    // Takes the window's match over and starts the frames. From then on a
    // SIGTERM or SIGINT quits the window as its Quit does.
    void start();
    // Whether the game took the window over and has not ended.
    bool playing() const { return tookOver_; }
    // Leaves the game and waits (briefly) for the other side to play out.
    void leave();

    UdpPeer &udp() { return udp_; }
    // What the caption adds to the title now.
    QString status() const;

signals:
    // The first datagram can go out.
    void readyToStart();
    // The joiner's host was not found, said in the player's language.
    void failed(const QString &message);
    // The game ended; `message` says how.
    void ended(const QString &message);
    // The player asked, in the end message, to host or join again.
    void againAsked();
    // A host learnt who can reach it: the words, and where a friend joins
    // (empty when nobody outside can).
    void judged(const QString &message, const QString &joinAt);
    // The other player is in: the game begins.
    void joined();

private:
    void route(const Input &input);
    void happened(const net::NetworkEvent &event);
    void framed();
    void finished();
    void showCaption();
    // Take: the match is the network's; else the window plays on its own.
    void takeWindow(bool take);
    // Which colour this side plays, in words.
    QString side() const;

    MainWindow &window_;
    // Before the game, which writes to it until its last moment.
    std::ofstream recordFile_;
    UdpPeer udp_;
    // Polls for a signal to leave, also once the game has ended.
    QTimer leaveRequests_;
    QElapsedTimer refusedAt_;
    QElapsedTimer captionAt_;
    QString shownStatus_;
    // Where a friend joins, once the host knows.
    QString joinAt_;
    // The caption shows the round trip, which changes with every datagram.
    bool showsRoundTrip_ = false;
    bool tookOver_ = false;
};

} // namespace poyonpa
