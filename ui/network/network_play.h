// A network game in the main window: the window's session is played by a
// UDP peer instead of the tick clock, the local player's keys, pads and
// Restart become its input, what would change the mode or the level is
// refused, and the caption tells how the link is.
#pragma once

#include "udp/udp_peer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace poyonpa {

class MainWindow;
namespace net {
class ConfirmedRecording;
}

class NetworkPlay final : public QObject {
    Q_OBJECT
public:
    explicit NetworkPlay(MainWindow &window, QObject *parent = nullptr);
    ~NetworkPlay() override;

    // Opens the socket (and looks the host up); false with `error`.
    bool open(const UdpPeer::Options &options, QString &error);
    // Writes the confirmed ticks to `path`; an existing file only with
    // `overwrite`. False with `error`.
    bool record(const QString &path, bool overwrite, QString &error);
    // Takes the window's match over and starts the frames.
    void start();
    // Leaves the game and waits (briefly) for the other side to play out.
    void leave();

    UdpPeer &udp() { return udp_; }
    // What the caption adds to the title now.
    QString status() const;

signals:
    // The game ended; `message` says how.
    void ended(const QString &message);

private:
    void route(const Input &input);
    void framed();
    void finished();
    void showCaption();
    QString status(bool *gameOn) const;

    MainWindow &window_;
    UdpPeer udp_;
    std::set<int> held_;
    bool restartPressed_ = false;
    QElapsedTimer refusedAt_;
    QElapsedTimer captionAt_;
    QString shownStatus_;
    // The status shown is the game going on (with its round trip, or none yet).
    bool showsGameOn_ = false;
    std::ofstream recordFile_;
    std::unique_ptr<net::ConfirmedRecording> recording_;
    // The inputs confirmed, kept for a report should the games go out of
    // step, with where each digest's tick falls in them.
    std::ostringstream reportText_;
    std::unique_ptr<net::ConfirmedRecording> report_;
    std::map<std::int64_t, std::size_t> reportAt_;
};

} // namespace poyonpa
