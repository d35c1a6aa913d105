#include "ui/network/network_play.h"

#include "game_info.h"
#include "network/confirmed_recording.h"
#include "ui/game/main_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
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
    connect(&udp_, &UdpPeer::ended, this, &NetworkPlay::finished);
}

NetworkPlay::~NetworkPlay()
{
    window_.session().routePlayerInputs({});
    if (recording_)
        recording_->finish();
}

bool NetworkPlay::open(const UdpPeer::Options &options, QString &error)
{
    if (!udp_.open(options, error))
        return false;
    net::Peer &peer = udp_.peer();
    peer.setStartedObserver([this](net::RollbackGame &) {
        report_ = std::make_unique<net::ConfirmedRecording>(reportText_, false);
        report_->header(kGameVersion);
        if (recording_)
            recording_->header(kGameVersion);
    });
    peer.setConfirmedObserver([this](std::int64_t tick, const net::TickInputs &in, const Session::Snapshot &after) {
        if (recording_)
            recording_->add(tick, in, after);
        report_->add(tick, in, after);
        if ((tick + 1) % net::kDigestEveryTicks == 0) {
            reportAt_[tick + 1] = report_->mark();
            while (reportAt_.size() > 16)
                reportAt_.erase(reportAt_.begin());
        }
    });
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
    recording_ = std::make_unique<net::ConfirmedRecording>(recordFile_, true);
    return true;
}

void NetworkPlay::start()
{
    Session &session = window_.session();
    window_.tickClock().stop();
    // One machine alone cannot stop both clocks: the Pause key is only a key.
    window_.keyboard().setPauseKeyHandler({});
    session.setScreenMuted(true);
    session.releaseHeldKeys();
    session.routePlayerInputs([this](const Input &input) { route(input); });
    udp_.start([this]() -> net::PlayerInput {
        net::PlayerInput in = restartPressed_ ? net::kRestartBit : 0;
        restartPressed_ = false;
        for (int code : held_)
            if (const int d = net::directionOfKey(code); d >= 0)
                in = static_cast<net::PlayerInput>(in | net::directionBit(d));
        return in;
    });
    showCaption();
}

void NetworkPlay::route(const Input &input)
{
    switch (input.kind) {
    case Input::Kind::KeyDown: held_.insert(input.value); return;
    case Input::Kind::KeyUp: held_.erase(input.value); return;
    case Input::Kind::Restart:
        if (udp_.peer().state() == net::PeerState::Playing)
            restartPressed_ = true;
        return;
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

QString NetworkPlay::status() const { return status(nullptr); }

QString NetworkPlay::status(bool *gameOn) const
{
    if (gameOn)
        *gameOn = false;
    if (refusedAt_.isValid() && refusedAt_.elapsed() < kRefusalShownMs)
        return tr("not during a network game");
    const net::Peer &peer = udp_.peer();
    switch (peer.state()) {
    case net::PeerState::Waiting:
        return peer.settings().host ? tr("waiting for a player on UDP port %1").arg(udp_.localPort())
                                    : tr("joining %1").arg(QString::fromStdString(peer.otherAddress()));
    case net::PeerState::Playing:
    case net::PeerState::Leaving:
        if (peer.interrupted())
            return tr("link interrupted, waiting");
        if (gameOn)
            *gameOn = true;
        return peer.roundTripMs() < 0 ? tr("network game") : tr("network game, %1 ms").arg(peer.roundTripMs());
    case net::PeerState::Ended: return tr("network game over");
    }
    return {};
}

void NetworkPlay::showCaption()
{
    bool gameOn = false;
    const QString now = status(&gameOn);
    if (now == shownStatus_)
        return;
    shownStatus_ = now;
    showsGameOn_ = gameOn;
    captionAt_.start();
    window_.caption().setNote(Caption::Note::Network, QStringLiteral("%1 (") + now + QStringLiteral(")"));
}

void NetworkPlay::framed()
{
    window_.view().showMirror(window_.session().shown());
    // The round trip changes with every datagram: the caption follows it
    // twice a second, anything else at once.
    const net::Peer &peer = udp_.peer();
    const bool onlyTheTime = peer.state() == net::PeerState::Playing && !peer.interrupted() && showsGameOn_;
    if (!onlyTheTime || !captionAt_.isValid() || captionAt_.elapsed() >= 500)
        showCaption();
}

void NetworkPlay::finished()
{
    window_.view().showMirror(window_.session().shown());
    showCaption();
    if (recording_) {
        recording_->finish();
        recording_.reset();
    }
    const net::PeerEnd &end = udp_.peer().end();
    QString message = QString::fromStdString(net::describe(end));
    if (end.reason == net::EndReason::OutOfStep) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QDir().mkpath(folder);
        const QString name = QDir(folder).filePath(QStringLiteral("poyonpa-out-of-step-tick-%1-%2.rec")
                                                       .arg(end.tick)
                                                       .arg(udp_.peer().settings().host ? "host" : "join"));
        std::ofstream file(pathOf(name), std::ios::binary | std::ios::trunc);
        const std::string text = reportText_.str();
        const auto at = reportAt_.find(end.tick);
        file << text.substr(0, at != reportAt_.end() ? at->second : text.size()) << "# " << net::describe(end) << '\n';
        message += QStringLiteral("\n") +
                   (file ? tr("A report is in %1.").arg(name) : tr("No report: cannot write %1.").arg(name));
    }
    std::fprintf(stderr, "poyonpa: %s\n", qPrintable(message));
    emit ended(message);
    if (end.reason != net::EndReason::LocalQuit) {
        auto *box =
            new QMessageBox(QMessageBox::Information, window_.caption().title(), message, QMessageBox::Ok, &window_);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

void NetworkPlay::leave()
{
    if (udp_.peer().state() == net::PeerState::Ended)
        return;
    udp_.quit();
    // The other side plays the last inputs out and says so, in a round trip.
    QEventLoop loop;
    connect(&udp_, &UdpPeer::ended, &loop, &QEventLoop::quit);
    QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    if (udp_.peer().state() != net::PeerState::Ended)
        loop.exec();
}

} // namespace poyonpa
