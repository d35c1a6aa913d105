// A network game in the main window: the window's session is played by the
// network session instead of the tick clock, the local player's keys, pads
// and Restart become its input, what would change the mode or the level is
// refused and greyed in the menus, and the caption tells which colour the
// player is and how the link is, from the session's events. At the end the
// window plays on its own again.
#pragma once

#include "network/network_session.h"
#include "udp/udp_transport.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>

namespace poyonpa {

class LeaveSignals;
class MainWindow;

class NetworkPlay final : public QObject, private net::SessionListener {
    Q_OBJECT
public:
    explicit NetworkPlay(MainWindow &window, QObject *parent = nullptr);
    ~NetworkPlay() override;

    // Opens the socket and starts the session (a joiner's host looked up
    // first); false with `error`. `readyToStart` or `failed` follows unless
    // ready() already.
    bool open(const net::SessionOptions &options, QString &error);
    bool ready() const { return ready_; }
    quint16 localPort() const { return transport_.localPort(); }
    // Writes the confirmed ticks to `path`; an existing file only with
    // `overwrite`. False with `error`. After open(), before the game begins.
    bool record(const QString &path, bool overwrite, QString &error);
    // Takes the window's match over. From then on a SIGTERM or SIGINT quits
    // the window as its Quit does.
    void start();
    // Whether the game took the window over and has not ended.
    bool playing() const { return tookOver_; }
    // Leaves the game and waits, as long as the session takes at most, for
    // the other side to play out.
    void leave();

    net::NetworkSession &session() { return *session_; }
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
    enum class Phase { Waiting, Playing, Interrupted, Over };

    void happened(const net::SessionEvent &event) override;
    void framed() override;
    void route(const Input &input);
    void finished(const net::SessionEnd &end);
    void showCaption();
    // Take: the match is the network's; else the window plays on its own.
    void takeWindow(bool take);
    // Which colour this side plays, in words.
    QString side() const;

    MainWindow &window_;
    UdpTransport transport_;
    std::unique_ptr<net::NetworkSession> session_;
    std::unique_ptr<LeaveSignals> leaveSignals_;
    Phase phase_ = Phase::Waiting;
    bool ready_ = false;
    // A joiner's host: its name while looked up, then its address.
    QString joining_;
    // Where a friend joins, once the host knows.
    QString joinAt_;
    QString recordingPath_;
    std::int64_t silentSeconds_ = 0;
    int roundTripMs_ = -1;
    QElapsedTimer refusedAt_;
    QElapsedTimer roundTripAt_;
    QString shownStatus_;
    bool tookOver_ = false;
};

} // namespace poyonpa
