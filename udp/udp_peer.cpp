/*
 * Runs a network game over one UDP socket. It binds, builds the NetworkGame with a fresh random
 * nonce and secret, and for a host may start a HostReach that shares the socket for STUN. A joiner
 * resolves the host's name first, and hostFound then registers its address. Incoming datagrams go
 * to the reach check when they look like STUN, otherwise to the game under a text name for their
 * sender. Outgoing ones are sent only to names in the endpoint table. Frames run on a grid driven
 * by a single-shot precise timer, restarted after each batch until the game ends.
 */
#include "udp_peer.h"

#include "game_info.h"
#include "internet/stun_message.h"
#include "network/rules_fingerprint.h"
#include "udp/host_reach.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QRandomGenerator>

#include <algorithm>

namespace poyonpa {

namespace {

// Senders remembered at most; strangers beyond it are forgotten, the other
// player never.
constexpr std::size_t kEndpointsKept = 32;

} // namespace

std::string senderName(const QHostAddress &address, quint16 port)
{
    // A dual-stack socket sees an IPv4 sender as ::ffff:a.b.c.d.
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    // Converting first gives one name for one sender, whichever way the socket saw it.
    return net::addressText((isV4 ? QHostAddress(v4) : address).toString().toStdString(), port);
}

UdpPeer::UdpPeer(Session &session, QObject *parent) : QObject(parent), session_(session)
{
    connect(&socket_, &QUdpSocket::readyRead, this, &UdpPeer::readDatagrams);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &UdpPeer::runDueFrames);
}

UdpPeer::~UdpPeer()
{
    if (lookup_ >= 0)
        QHostInfo::abortHostLookup(lookup_);
    reach_.reset();
}

bool UdpPeer::open(const Options &options, NetworkProblem &problem)
{
    options_ = options;
    // A joiner binds port 0 and lets the system pick one.
    const quint16 port = options.host ? options.port : 0;
    // If the dual-stack bind fails, an IPv4-only bind is tried on the same port.
    if (!socket_.bind(QHostAddress::Any, port) && !socket_.bind(QHostAddress::AnyIPv4, port)) {
        problem = {NetworkProblem::Kind::PortNotOpened, {}, port, socket_.errorString()};
        return false;
    }
    net::PeerSettings settings;
    settings.host = options.host;
    settings.inputDelay = options.inputDelay;
    settings.window = options.window;
    settings.gameVersion = kGameVersion;
    settings.rules = net::rulesFingerprint();
    // The system's own source: a stranger must not guess the secret.
    settings.nonce = QRandomGenerator::system()->generate();
    settings.secret = QRandomGenerator::system()->generate64();
    game_ = std::make_unique<net::NetworkGame>(session_, settings,
                                               [this](const net::Datagram &d, const std::string &to) { send(d, to); });
    clock_.start();
    if (options.host && (options.askRouter || options.stun)) {
        HostReach::Options reach;
        // The bound port, which differs from options.port when that is 0.
        reach.port = socket_.localPort();
        reach.askRouter = options.askRouter;
        reach.stun = options.stun;
        std::vector<std::unique_ptr<internet::HomeRouter>> routers;
        if (options.askRouter)
            routers = internet::PortMapper::homeRouters();
        reach_ = std::make_unique<HostReach>(
            reach, std::move(routers),
            [this](std::span<const std::uint8_t> bytes, const QHostAddress &to, quint16 port) {
                // STUN requests go out through the game's socket, so the mapped address is the
                // game's own.
                socket_.writeDatagram(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()), to, port);
            });
        connect(reach_.get(), &HostReach::judged, this, &UdpPeer::judged);
    }
    if (!options.host) {
        joining_ = QString::fromStdString(options.join.host);
        QHostAddress number;
        // A numeric address skips the lookup.
        if (number.setAddress(QString::fromStdString(options.join.host)))
            hostFound(number);
        else
            lookup_ = QHostInfo::lookupHost(QString::fromStdString(options.join.host), this, SLOT(lookedUp(QHostInfo)));
    }
    return true;
}

void UdpPeer::lookedUp(const QHostInfo &info)
{
    lookup_ = -1;
    // Keeps the first address, replaced by the first IPv4 one when the first was not IPv4.
    QHostAddress target;
    // IPv4 first: more often reachable through a home router.
    for (const QHostAddress &a : info.addresses())
        if (target.isNull() ||
            (a.protocol() == QAbstractSocket::IPv4Protocol && target.protocol() != QAbstractSocket::IPv4Protocol))
            target = a;
    if (target.isNull()) {
        timer_.stop();
        // A name nobody knows needs no words of the system's, which would be
        // in its language rather than the player's.
        const QString detail = info.error() == QHostInfo::HostNotFound ? QString() : info.errorString();
        emit failed({NetworkProblem::Kind::HostNotFound, QString::fromStdString(options_.join.host), options_.join.port,
                     detail});
        return;
    }
    hostFound(target);
}

void UdpPeer::hostFound(const QHostAddress &address)
{
    const std::string name = senderName(address, options_.join.port);
    // Registered under its text name so send can reach it before it has sent anything.
    endpoints_[name] = {address, options_.join.port};
    joining_ = QString::fromStdString(name);
    game_->peer().setHostAddress(name);
    hostKnown_ = true;
    emit addressKnown();
}

QString UdpPeer::joining() const { return joining_; }

void UdpPeer::send(const net::Datagram &d, const std::string &to)
{
    const auto at = endpoints_.find(to);
    // Datagrams to a name never registered or seen are dropped.
    if (at == endpoints_.end())
        return;
    socket_.writeDatagram(reinterpret_cast<const char *>(d.bytes.data()), qint64(d.size), at->second.address,
                          at->second.port);
}

void UdpPeer::start(std::function<void()> beforeFrame)
{
    beforeFrame_ = std::move(beforeFrame);
    grid_.start(now());
    game_->begin();
    waitForNextFrame();
}

void UdpPeer::waitForNextFrame()
{
    const std::int64_t wait = grid_.nextDueMs(game_->peer().frameShiftMs()) - now();
    // Clamped from 0 to one tick: a due time already past gives 0, and the frame runs at once. The
    // timer is single-shot, so each batch restarts it.
    timer_.start(int(std::clamp<std::int64_t>(wait, 0, kTickMilliseconds)));
}

void UdpPeer::quit()
{
    if (game_)
        game_->quit();
}

void UdpPeer::readDatagrams()
{
    while (socket_.hasPendingDatagrams()) {
        // Read whole, however long: an oversized one is then dropped by the
        // protocol, not cut to look well-formed.
        const QNetworkDatagram d = socket_.receiveDatagram(qint64(net::kMaxDatagram) + 1);
        if (!game_ || !d.isValid())
            continue;
        const quint16 port = quint16(d.senderPort());
        const QByteArray data = d.data();
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t *>(data.constData()),
                                                  std::size_t(data.size()));
        // The game's own datagrams never look like STUN: their first byte
        // is one STUN never begins with.
        if (reach_ && internet::looksLikeStun(bytes)) {
            reach_->stunAnswer(bytes, d.senderAddress(), port);
            continue;
        }
        const std::string from = senderName(d.senderAddress(), port);
        // When the table already holds kEndpointsKept names, a new sender empties it except for
        // the other player before the newcomer is added.
        if (!endpoints_.count(from)) {
            if (endpoints_.size() >= kEndpointsKept) {
                const auto other = endpoints_.find(game_->peer().otherAddress());
                const std::optional<std::pair<const std::string, Endpoint>> kept =
                    other != endpoints_.end() ? std::optional(*other) : std::nullopt;
                endpoints_.clear();
                if (kept)
                    endpoints_.insert(*kept);
            }
            endpoints_[from] = {d.senderAddress(), port};
        }
        // The game sees the name, not the address; send maps it back.
        game_->receive(bytes, from, now());
    }
}

void UdpPeer::runDueFrames()
{
    // Catches up, running every frame due by now in this call, each after reading the newest
    // datagrams and taking the local input.
    while (grid_.takeDue(now(), game_->peer().frameShiftMs())) {
        readDatagrams();
        if (beforeFrame_)
            beforeFrame_();
        game_->frame(now());
    }
    emit framed();
    // ended is emitted once. The timer then stays stopped, and resetting HostReach takes back its
    // forward.
    if (game_->ended() && !endedSignalled_) {
        endedSignalled_ = true;
        timer_.stop();
        reach_.reset();
        emit ended();
    } else if (!endedSignalled_) {
        waitForNextFrame();
    }
}

} // namespace poyonpa
