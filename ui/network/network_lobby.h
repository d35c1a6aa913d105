// Network games one after another in the main window: asked by the network
// window or the command line, the link is opened while the network window
// waits, the game takes the main window over once the first datagram can go
// out, and at its end the player may host or join again.
#pragma once

#include "ui/network/network_play.h"
#include "ui/network/network_window.h"

#include <QObject>
#include <QString>

#include <memory>

namespace poyonpa {

class MainWindow;

class NetworkLobby final : public QObject {
    Q_OBJECT
public:
    struct Recording {
        QString path; // none: no recording
        bool overwrite = false;
    };

    // `windowUp`: the main window has started up already; else the first
    // game starts it.
    NetworkLobby(MainWindow &window, bool windowUp, Recording recording, QObject *parent = nullptr);
    ~NetworkLobby() override;

    NetworkWindow &networkWindow() { return networkWindow_; }
    // The game being opened, played or last played; none after a failure.
    NetworkPlay *play() const { return play_.get(); }

    void showNetworkWindow();
    // Opens the link for a game; the game starts when the first datagram
    // can go out, or the network window says why not.
    void open(const net::SessionOptions &options);
    // At the program's end: leaves a game still played.
    void leave();

    // Where game `number` (from 1) records: the path given, then the same
    // with -2, -3... before its extension, so that no game overwrites one
    // before it.
    static QString recordingPath(const QString &path, int number);

signals:
    // A game took the main window over.
    void started();

private:
    void handOver();
    void fail(const QString &message);

    MainWindow &window_;
    bool windowUp_;
    Recording recording_;
    int gamesRecorded_ = 0;
    bool hostAsks_ = false;
    NetworkWindow networkWindow_;
    std::unique_ptr<NetworkPlay> play_;
};

} // namespace poyonpa
