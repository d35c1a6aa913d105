#include "udp_peer.h"

#include "game_info.h"
#include "network/rules_fingerprint.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QRandomGenerator>

namespace poyonpa {

namespace {

// A stalled process catches up at most this many frames at once; beyond it
// the frames are let go, as the tick clock lets ticks go.
constexpr int kMaxFramesAtOnce = 5;

} // namespace

bool parsePort(const QString &text, quint16 &port, QString &error)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value < 1 || value > 65535) {
        error = QStringLiteral("not a port (1 to 65535): %1").arg(text);
        return false;
    }
    port = static_cast<quint16>(value);
    return true;
}

bool parseJoinAddress(const QString &text, QString &host, quint16 &port, QString &error)
{
    const QString t = text.trimmed();
    QString portText;
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (close < 0) {
            error = QStringLiteral("no closing ] in %1").arg(text);
            return false;
        }
        host = t.mid(1, close - 1);
        const QString rest = t.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':'))) {
                error = QStringLiteral("not an address: %1").arg(text);
                return false;
            }
            portText = rest.mid(1);
        }
    } else if (t.count(QLatin1Char(':')) == 1) {
        host = t.section(QLatin1Char(':'), 0, 0);
        portText = t.section(QLatin1Char(':'), 1);
    } else {
        // No colon, or an IPv6 address without a port.
        host = t;
    }
    if (host.isEmpty()) {
        error = QStringLiteral("no address to join");
        return false;
    }
    port = net::kDefaultPort;
    return portText.isNull() || parsePort(portText, port, error);
}

std::string senderName(const QHostAddress &address, quint16 port)
{
    // A dual-stack socket sees an IPv4 sender as ::ffff:a.b.c.d.
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    const QString host = isV4 ? QHostAddress(v4).toString() : QLatin1Char('[') + address.toString() + QLatin1Char(']');
    return (host + QLatin1Char(':') + QString::number(port)).toStdString();
}

UdpPeer::UdpPeer(Session &session, QObject *parent) : QObject(parent), session_(session)
{
    connect(&socket_, &QUdpSocket::readyRead, this, &UdpPeer::readDatagrams);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kTickMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &UdpPeer::runDueFrames);
}

UdpPeer::~UdpPeer() = default;

bool UdpPeer::open(const Options &options, QString &error)
{
    QHostAddress target;
    if (!options.host) {
        if (!target.setAddress(options.address)) {
            const QHostInfo info = QHostInfo::fromName(options.address);
            // IPv4 first: more often reachable through a home router.
            for (const QHostAddress &a : info.addresses())
                if (target.isNull() || (a.protocol() == QAbstractSocket::IPv4Protocol &&
                                        target.protocol() != QAbstractSocket::IPv4Protocol))
                    target = a;
            if (target.isNull()) {
                error = QStringLiteral("cannot find %1: %2").arg(options.address, info.errorString());
                return false;
            }
        }
    }
    const quint16 port = options.host ? options.port : 0;
    if (!socket_.bind(QHostAddress::Any, port) && !socket_.bind(QHostAddress::AnyIPv4, port)) {
        error = QStringLiteral("cannot open UDP port %1: %2").arg(port).arg(socket_.errorString());
        return false;
    }
    net::PeerSettings settings;
    settings.host = options.host;
    settings.inputDelay = options.inputDelay;
    settings.window = options.window;
    settings.gameVersion = kGameVersion;
    settings.rules = net::rulesFingerprint();
    settings.nonce = QRandomGenerator::system()->generate();
    const std::string other = options.host ? std::string() : senderName(target, options.port);
    peer_ = std::make_unique<net::Peer>(
        session_, settings,
        [this](const net::Datagram &d, const std::string &to) {
            if (to != sentTo_) {
                // The name is ours: "a.b.c.d:port" or "[v6]:port".
                const QString text = QString::fromStdString(to);
                const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
                QString host = text.left(colon);
                if (host.startsWith(QLatin1Char('[')))
                    host = host.mid(1, host.size() - 2);
                sentTo_ = to;
                sendAddress_ = QHostAddress(host);
                sendPort_ = text.mid(colon + 1).toUShort();
            }
            socket_.writeDatagram(reinterpret_cast<const char *>(d.bytes.data()), qint64(d.size), sendAddress_,
                                  sendPort_);
        },
        other);
    clock_.start();
    return true;
}

void UdpPeer::start(std::function<net::PlayerInput()> localInput)
{
    localInput_ = std::move(localInput);
    framesRun_ = 0;
    timer_.start();
}

void UdpPeer::quit()
{
    if (peer_)
        peer_->quit();
}

void UdpPeer::readDatagrams()
{
    while (socket_.hasPendingDatagrams()) {
        // Read whole, however long: an oversized one is then dropped by the
        // protocol, not cut to look well-formed.
        const QNetworkDatagram d = socket_.receiveDatagram(qint64(net::kMaxDatagram) + 1);
        if (!peer_ || !d.isValid())
            continue;
        const QByteArray data = d.data();
        peer_->receive({reinterpret_cast<const std::uint8_t *>(data.constData()), std::size_t(data.size())},
                       senderName(d.senderAddress(), quint16(d.senderPort())), now());
    }
}

void UdpPeer::runDueFrames()
{
    const std::int64_t due = now() / kTickMilliseconds;
    if (due - framesRun_ > kMaxFramesAtOnce)
        framesRun_ = due - kMaxFramesAtOnce;
    while (framesRun_ < due) {
        ++framesRun_;
        readDatagrams();
        peer_->frame(now(), localInput_ ? localInput_() : 0);
    }
    emit framed();
    if (peer_->state() == net::PeerState::Ended && !endedSignalled_) {
        endedSignalled_ = true;
        timer_.stop();
        emit ended();
    }
}

} // namespace poyonpa
