// The network window: host on a port, or join an address, with an input
// delay. It shows this machine's addresses as a friend types them to join,
// and which colour each side plays. Asked to host or join, it stays up,
// held busy with a way to cancel, until the game can start; a failure is
// said here with every field kept.
#pragma once

#include "udp/udp_peer.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QHostAddress;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace poyonpa {

// The addresses a friend may reach this machine at, as they are typed to
// join on `port`: 192.0.2.5:47099, [2001:db8::2]:47099. Not the loopback,
// not the link-local ones a router does not pass on.
QStringList joinForms(const QList<QHostAddress> &addresses, quint16 port);

class NetworkWindow final : public QWidget {
    Q_OBJECT
public:
    explicit NetworkWindow(QWidget *parent = nullptr);

    QSpinBox *portChoice() const { return port_; }
    QLineEdit *addressEntry() const { return address_; }
    QSpinBox *delayChoice() const { return delay_; }
    QLabel *ownAddresses() const { return ownAddresses_; }
    QLabel *message() const { return message_; }
    QLabel *reach() const { return reach_; }
    QPushButton *copyButton() const { return copy_; }
    QPushButton *hostButton() const { return host_; }
    QPushButton *joinButton() const { return join_; }
    QPushButton *cancelButton() const { return cancel_; }

    // The fields as a game from the command line had them.
    void setFields(const UdpPeer::Options &options);
    // Hosting asks the router to forward the port, and the STUN server.
    void setHostReach(bool askRouter, std::optional<net::HostAndPort> stun);
    // This machine's addresses, shown in the form to join; the system's
    // unless set.
    void setOwnAddresses(const QList<QHostAddress> &addresses);
    // Host and Join record to `path`, and the window says so.
    void setRecording(const QString &path);

    // The options for hosting and for joining; nothing, with the reason in
    // the window, when the address is none.
    UdpPeer::Options hostOptions() const;
    std::optional<UdpPeer::Options> joinOptions();

    // What the host learnt of who can reach it; Copy puts `joinAt` on the
    // clipboard, and is offered only with one.
    void showReach(const QString &text, const QString &joinAt = {});
    // Busy: `what` is said, the fields and buttons wait, Cancel is offered.
    void setBusy(const QString &what);
    // Not busy any more; `problem` said, if any. The fields stay as typed.
    void showProblem(const QString &problem);
    bool busy() const { return busy_; }

signals:
    void hostAsked(const UdpPeer::Options &options);
    void joinAsked(const UdpPeer::Options &options);
    void cancelled();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showOwnAddresses();

    QSpinBox *port_ = nullptr;
    QLineEdit *address_ = nullptr;
    QSpinBox *delay_ = nullptr;
    QLabel *ownAddresses_ = nullptr;
    QLabel *reach_ = nullptr;
    QPushButton *copy_ = nullptr;
    QString joinAt_;
    QLabel *recording_ = nullptr;
    QLabel *message_ = nullptr;
    QPushButton *host_ = nullptr;
    QPushButton *join_ = nullptr;
    QPushButton *cancel_ = nullptr;
    QList<QHostAddress> addresses_;
    // Where the player was before the wait, to go back to.
    QPointer<QWidget> focusBefore_;
    // Not in the window: the command line's, kept for the next game.
    int window_ = net::kDefaultWindow;
    bool askRouter_ = false;
    std::optional<net::HostAndPort> stun_;
    bool busy_ = false;
};

} // namespace poyonpa
