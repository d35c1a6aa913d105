#include "ui/network/network_lobby.h"

#include "ui/common/centring.h"
#include "ui/game/main_window.h"

#include <QFileInfo>
#include <QWindow>

#include <cstdio>

namespace poyonpa {

NetworkLobby::NetworkLobby(MainWindow &window, bool windowUp, Recording recording, QObject *parent)
    : QObject(parent), window_(window), windowUp_(windowUp), recording_(std::move(recording))
{
    networkWindow_.setRecording(recording_.path);
    connect(&networkWindow_, &NetworkWindow::hostAsked, this, &NetworkLobby::open);
    connect(&networkWindow_, &NetworkWindow::joinAsked, this, &NetworkLobby::open);
    connect(&networkWindow_, &NetworkWindow::cancelled, this, [this] {
        if (play_ && !play_->playing())
            play_.reset();
    });
}

NetworkLobby::~NetworkLobby() = default;

void NetworkLobby::showNetworkWindow()
{
    if (networkWindow_.isVisible()) {
        networkWindow_.raise();
        networkWindow_.activateWindow();
        return;
    }
    showCentred(&networkWindow_);
    networkWindow_.activateWindow();
}

void NetworkLobby::open(const UdpPeer::Options &options)
{
    // The last game's socket goes first: hosting again takes the same port.
    play_.reset();
    auto play = std::make_unique<NetworkPlay>(window_);
    QString error;
    if (!play->open(options, error)) {
        fail(error);
        return;
    }
    play_ = std::move(play);
    connect(play_.get(), &NetworkPlay::againAsked, this, &NetworkLobby::showNetworkWindow);
    // A host asking who can reach it keeps the network window up while it
    // waits, for the verdict and its Copy button; the game takes over once
    // a player is in.
    hostAsks_ = options.host && (options.askRouter || options.stun);
    if (hostAsks_) {
        networkWindow_.showReach(options.askRouter
                                     ? tr("Asking the router to open UDP port %1...").arg(play_->localPort())
                                     : tr("Asking the STUN server..."));
        connect(play_.get(), &NetworkPlay::judged, this, [this](const QString &message, const QString &joinAt) {
            networkWindow_.showReach(message, joinAt);
            // Above the game's window; one still behind its splash raises
            // it as it comes up.
            if (window_.isVisible())
                showNetworkWindow();
        });
        connect(play_.get(), &NetworkPlay::joined, this, [this] {
            networkWindow_.hide();
            window_.raise();
            window_.activateWindow();
        });
    }
    if (play_->ready()) {
        handOver();
        return;
    }
    networkWindow_.setBusy(tr("Looking up %1...").arg(QString::fromStdString(options.join.host)));
    connect(play_.get(), &NetworkPlay::readyToStart, this, &NetworkLobby::handOver);
    connect(play_.get(), &NetworkPlay::failed, this, [this](const QString &message) {
        // Said from inside the play's own socket: it goes once that returns.
        play_.release()->deleteLater();
        fail(message);
    });
}

void NetworkLobby::handOver()
{
    if (!recording_.path.isEmpty()) {
        QString error;
        if (!play_->record(recordingPath(recording_.path, gamesRecorded_ + 1), recording_.overwrite, error)) {
            play_.reset();
            fail(error);
            return;
        }
        ++gamesRecorded_;
    }
    networkWindow_.showProblem({});
    if (!hostAsks_)
        networkWindow_.hide();
    if (!windowUp_) {
        window_.startUp();
        windowUp_ = true;
    } else {
        window_.raise();
        window_.activateWindow();
    }
    play_->start();
    if (hostAsks_) {
        showNetworkWindow();
        connect(
            &window_, &MainWindow::cameUp, this,
            [this] {
                if (!hostAsks_ || !networkWindow_.isVisible())
                    return;
                // The window manager maps the game's window after this
                // call: kept above it as its own window, the network window
                // stays in sight.
                networkWindow_.windowHandle()->setTransientParent(window_.windowHandle());
                showNetworkWindow();
            },
            Qt::SingleShotConnection);
    }
    emit started();
}

void NetworkLobby::fail(const QString &message)
{
    std::fprintf(stderr, "poyonpa: %s\n", qPrintable(message));
    networkWindow_.showProblem(message);
    showNetworkWindow();
}

void NetworkLobby::leave()
{
    if (play_ && play_->playing())
        play_->leave();
}

QString NetworkLobby::recordingPath(const QString &path, int number)
{
    if (number <= 1)
        return path;
    const QFileInfo file(path);
    const QString base = file.completeBaseName();
    const QString suffix = file.suffix();
    const QString name = base.isEmpty() || suffix.isEmpty()
                             ? QStringLiteral("%1-%2").arg(file.fileName()).arg(number)
                             : QStringLiteral("%1-%2.%3").arg(base).arg(number).arg(suffix);
    return path.left(path.size() - file.fileName().size()) + name;
}

} // namespace poyonpa
