#include "ui/network/network_play.h"

#include "game_info.h"
#include "network/leave_request.h"
#include "ui/dialogs/level_dialog.h"
#include "ui/game/main_window.h"
#include "ui/network/network_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <filesystem>

namespace poyonpa {

namespace {

std::filesystem::path pathOf(const QString &path)
{
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(path.toStdString());
#endif
}

// The refusal shows this long in the caption.
constexpr int kRefusalShownMs = 2500;

} // namespace

NetworkPlay::NetworkPlay(MainWindow &window, QObject *parent)
    : QObject(parent), window_(window), udp_(window.session(), this)
{
    connect(&udp_, &UdpPeer::framed, this, &NetworkPlay::framed);
    connect(&udp_, &UdpPeer::addressKnown, this, &NetworkPlay::readyToStart);
    connect(&udp_, &UdpPeer::failed, this,
            [this](const NetworkProblem &problem) { emit failed(networkProblemMessage(problem)); });
    connect(&udp_, &UdpPeer::judged, this, [this](const internet::Verdict &verdict) {
        joinAt_ = joinAddressOf(verdict);
        std::fprintf(stderr, "poyonpa: %s\n", qPrintable(verdictMessage(verdict)));
        showCaption();
        emit judged(verdictMessage(verdict), joinAt_);
    });
    leaveRequests_.setInterval(kTickMilliseconds);
    connect(&leaveRequests_, &QTimer::timeout, this, [this] {
        if (net::leaveRequested()) {
            leaveRequests_.stop();
            window_.quit();
        }
    });
}

NetworkPlay::~NetworkPlay() { takeWindow(false); }

bool NetworkPlay::open(const UdpPeer::Options &options, QString &error)
{
    NetworkProblem problem;
    if (!udp_.open(options, problem)) {
        error = networkProblemMessage(problem);
        return false;
    }
    udp_.game().setEvents([this](const net::NetworkEvent &event) { happened(event); });
    return true;
}

bool NetworkPlay::record(const QString &path, bool overwrite, QString &error)
{
    if (!overwrite && QFileInfo::exists(path)) {
        error = tr("%1 exists: give --record-overwrite to replace it").arg(path);
        return false;
    }
    recordFile_.open(pathOf(path), std::ios::binary | std::ios::trunc);
    if (!recordFile_) {
        error = tr("cannot write %1").arg(path);
        return false;
    }
    udp_.game().recordTo(recordFile_);
    window_.caption().setNote(Caption::Note::Recording, Caption::bracketed(tr("recording")));
    return true;
}

void NetworkPlay::start()
{
    takeWindow(true);
    net::catchLeaveRequests();
    leaveRequests_.start();
    udp_.start();
    showCaption();
}

void NetworkPlay::takeWindow(bool take)
{
    if (take == tookOver_)
        return;
    tookOver_ = take;
    Session &session = window_.session();
    session.releaseHeldKeys();
    // What route() refuses is greyed, with the reason where the pointer is.
    for (const char *name : {"onePlayer", "twoPlayers", "level"}) {
        QAction *action = window_.action(name);
        action->setEnabled(!take);
        action->setToolTip(take ? tr("not during a network game") : QString());
        action->setStatusTip(action->toolTip());
        if (auto *menu = qobject_cast<QMenu *>(action->parent()))
            menu->setToolTipsVisible(take);
    }
    if (take) {
        if (LevelDialog *dialog = window_.levelDialog())
            dialog->close();
        window_.tickClock().stop();
        // One machine alone cannot stop both clocks: the Pause key is only a key.
        window_.keyboard().setPauseKeyHandler({});
        session.setScreenMuted(true);
        session.routePlayerInputs([this](const Input &input) { route(input); });
    } else {
        session.routePlayerInputs({});
        session.setScreenMuted(false);
        window_.keyboard().setPauseKeyHandler([window = &window_] { window->togglePause(); });
        window_.tickClock().resume();
    }
}

void NetworkPlay::route(const Input &input)
{
    net::NetworkGame &game = udp_.game();
    switch (input.kind) {
    case Input::Kind::KeyDown:
    case Input::Kind::KeyUp:
        if (const std::optional<Steering> steering = steeringOf(input.value))
            game.steer(*steering, input.kind == Input::Kind::KeyDown);
        return;
    case Input::Kind::Restart: game.pressRestart(); return;
    case Input::Kind::OnePlayer:
    case Input::Kind::TwoPlayers:
    case Input::Kind::LevelOk:
    case Input::Kind::Level:
    case Input::Kind::DoubleClick:
        // Both machines play two players at one level: a change on one
        // alone would part the two games.
        refusedAt_.start();
        showCaption();
        return;
    }
}

QString NetworkPlay::side() const
{
    return udp_.game().peer().settings().host ? tr("you play red") : tr("you play blue");
}

QString NetworkPlay::status() const
{
    if (refusedAt_.isValid() && refusedAt_.elapsed() < kRefusalShownMs)
        return tr("not during a network game");
    const net::Peer &peer = udp_.game().peer();
    switch (peer.state()) {
    case net::PeerState::Waiting:
        if (!peer.settings().host)
            return tr("joining %1").arg(udp_.joining());
        return joinAt_.isEmpty() ? tr("waiting for a player on UDP port %1").arg(udp_.localPort())
                                 : tr("waiting for a player at %1").arg(joinAt_);
    case net::PeerState::Playing:
    case net::PeerState::Leaving:
        if (peer.interrupted())
            return tr("link interrupted, %1 s").arg(peer.silenceMs() / 1000);
        return peer.roundTripMs() < 0 ? tr("network game") : tr("network game, %1 ms").arg(peer.roundTripMs());
    case net::PeerState::Ended: return tr("network game over");
    }
    return {};
}

void NetworkPlay::showCaption()
{
    const QString now = status();
    const net::Peer &peer = udp_.game().peer();
    showsRoundTrip_ = peer.state() == net::PeerState::Playing && !peer.interrupted() &&
                      !(refusedAt_.isValid() && refusedAt_.elapsed() < kRefusalShownMs);
    if (now == shownStatus_)
        return;
    shownStatus_ = now;
    captionAt_.start();
    const QString said = peer.state() == net::PeerState::Ended ? now : tr("%1, %2").arg(side(), now);
    window_.caption().setNote(Caption::Note::Network, Caption::bracketed(said));
}

void NetworkPlay::happened(const net::NetworkEvent &event)
{
    if (event.kind == net::NetworkEvent::Kind::Ended)
        finished();
    else
        showCaption();
    if (event.kind == net::NetworkEvent::Kind::Joined)
        emit joined();
}

void NetworkPlay::framed()
{
    window_.view().showMirror(window_.session().shown());
    // The round trip changes with every datagram: the caption follows it
    // twice a second, anything else at once.
    const net::Peer &peer = udp_.game().peer();
    const bool onlyTheTime = showsRoundTrip_ && peer.state() == net::PeerState::Playing && !peer.interrupted();
    if (!onlyTheTime || !captionAt_.isValid() || captionAt_.elapsed() >= 500)
        showCaption();
}

void NetworkPlay::finished()
{
    window_.view().showMirror(window_.session().shown());
    showCaption();
    // The window plays on its own again, from where the game left it.
    takeWindow(false);
    const net::NetworkGame &game = udp_.game();
    const net::PeerEnd &end = game.peer().end();
    QString message = endMessage(end);
    if (end.reason == net::EndReason::OutOfStep) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QDir().mkpath(folder);
        const QString name = QDir(folder).filePath(QString::fromStdString(game.outOfStepReportName()));
        std::ofstream file(pathOf(name), std::ios::binary | std::ios::trunc);
        file << game.outOfStepReport();
        message += QStringLiteral("\n") +
                   (file ? tr("A report is in %1.").arg(name) : tr("No report: cannot write %1.").arg(name));
    }
    std::fprintf(stderr, "poyonpa: %s\n", qPrintable(message));
    emit ended(message);
    if (end.reason != net::EndReason::LocalQuit) {
        auto *box = new QMessageBox(QMessageBox::Information, window_.caption().title(),
                                    message + QStringLiteral("\n\n") + tr("Host or join another game?"),
                                    QMessageBox::NoButton, &window_);
        box->setObjectName(QStringLiteral("networkGameOver"));
        QPushButton *again = box->addButton(tr("Host or join again..."), QMessageBox::AcceptRole);
        box->addButton(tr("Close"), QMessageBox::RejectRole);
        box->setDefaultButton(again);
        box->setAttribute(Qt::WA_DeleteOnClose);
        connect(box, &QMessageBox::finished, this, [this, box, again] {
            window_.caption().clearNote(Caption::Note::Network);
            window_.caption().clearNote(Caption::Note::Recording);
            if (box->clickedButton() == again)
                emit againAsked();
        });
        box->open();
    }
}

void NetworkPlay::leave()
{
    if (udp_.game().ended())
        return;
    udp_.quit();
    // The other side plays the last inputs out and says so, in a round trip.
    QEventLoop loop;
    connect(&udp_, &UdpPeer::ended, &loop, &QEventLoop::quit);
    QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    if (!udp_.game().ended())
        loop.exec();
}

} // namespace poyonpa
