// The network window, a program of its own beside the game (poyonpa
// --network): host on a port, or join an address, with an input delay; it
// shows this machine's addresses to tell a friend, then starts the game with
// the matching options and closes. It changes nothing in the game's windows.
#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace poyonpa {

class NetworkWindow final : public QWidget {
    Q_OBJECT
public:
    explicit NetworkWindow(QWidget *parent = nullptr);

    QSpinBox *portChoice() const { return port_; }
    QLineEdit *addressEntry() const { return address_; }
    QSpinBox *delayChoice() const { return delay_; }
    QLabel *ownAddresses() const { return ownAddresses_; }
    QLabel *message() const { return message_; }
    QPushButton *hostButton() const { return host_; }
    QPushButton *joinButton() const { return join_; }

    // The game's options for hosting and for joining; an empty list with
    // the reason in the window when the address is none.
    QStringList hostArguments() const;
    QStringList joinArguments();

    // How the game is started; a test puts its own.
    using Starter = bool (*)(const QStringList &arguments);
    void setStarter(Starter starter) { starter_ = starter; }

private:
    void start(const QStringList &arguments);

    QSpinBox *port_ = nullptr;
    QLineEdit *address_ = nullptr;
    QSpinBox *delay_ = nullptr;
    QLabel *ownAddresses_ = nullptr;
    QLabel *message_ = nullptr;
    QPushButton *host_ = nullptr;
    QPushButton *join_ = nullptr;
    Starter starter_ = nullptr;
};

// `poyonpa --network`: the window on its own, once the application exists.
int runNetworkWindow();

} // namespace poyonpa
