#include "udp/udp_transport.h"

#include "network/wire.h"

#include <QHostInfo>
#include <QNetworkDatagram>

namespace poyonpa {

std::string senderName(const QHostAddress &address, quint16 port)
{
    // A dual-stack socket sees an IPv4 sender as ::ffff:a.b.c.d.
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return net::addressText((isV4 ? QHostAddress(v4) : address).toString().toStdString(), port);
}

UdpTransport::UdpTransport(QObject *parent) : QObject(parent)
{
    clock_.start();
    connect(&socket_, &QUdpSocket::readyRead, this, &UdpTransport::readDatagrams);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (user_)
            user_->woken();
    });
}

UdpTransport::~UdpTransport()
{
    for (const auto &lookup : lookups_)
        QHostInfo::abortHostLookup(lookup.first);
}

bool UdpTransport::open(quint16 port, QString &problem)
{
    if (!socket_.bind(QHostAddress::Any, port) && !socket_.bind(QHostAddress::AnyIPv4, port)) {
        problem = socket_.errorString();
        return false;
    }
    return true;
}

void UdpTransport::send(std::span<const std::uint8_t> bytes, const std::string &to)
{
    net::AddressProblem problem;
    const std::optional<net::HostAndPort> at = net::parseHostAndPort(to, problem, 0);
    QHostAddress address;
    if (!at || at->port == 0 || !address.setAddress(QString::fromStdString(at->host)))
        return;
    socket_.writeDatagram(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()), address, at->port);
}

void UdpTransport::wakeAt(std::int64_t ms)
{
    const std::int64_t wait = ms - nowMs();
    timer_.start(int(std::clamp<std::int64_t>(wait, 0, 1000)));
}

void UdpTransport::readDatagrams()
{
    while (socket_.hasPendingDatagrams()) {
        // Read whole, however long: an oversized one is then dropped by the
        // protocol, not cut to look well-formed.
        const QNetworkDatagram d = socket_.receiveDatagram(qint64(net::kMaxDatagram) + 1);
        if (!user_ || !d.isValid())
            continue;
        const QByteArray data = d.data();
        user_->arrived(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t *>(data.constData()),
                                                     std::size_t(data.size())),
                       senderName(d.senderAddress(), quint16(d.senderPort())));
    }
}

void UdpTransport::lookUp(const net::HostAndPort &name)
{
    QHostAddress number;
    if (number.setAddress(QString::fromStdString(name.host))) {
        // Told from the event loop, as a lookup's answer would be.
        QMetaObject::invokeMethod(
            this,
            [this, name, number] {
                if (user_)
                    user_->lookedUp({name, senderName(number, name.port), {}});
            },
            Qt::QueuedConnection);
        return;
    }
    const int id = QHostInfo::lookupHost(QString::fromStdString(name.host), this, SLOT(lookedUp(QHostInfo)));
    lookups_[id] = name;
}

void UdpTransport::lookedUp(const QHostInfo &info)
{
    const auto at = lookups_.find(info.lookupId());
    if (at == lookups_.end())
        return;
    const net::HostAndPort name = at->second;
    lookups_.erase(at);
    QHostAddress target;
    // IPv4 first: more often reachable through a home router.
    for (const QHostAddress &a : info.addresses())
        if (target.isNull() ||
            (a.protocol() == QAbstractSocket::IPv4Protocol && target.protocol() != QAbstractSocket::IPv4Protocol))
            target = a;
    net::LookupAnswer answer{name, std::nullopt, {}};
    if (!target.isNull())
        answer.address = senderName(target, name.port);
    else if (info.error() != QHostInfo::HostNotFound)
        // A name nobody knows needs no words of the system's, which would
        // be in its language rather than the player's.
        answer.detail = info.errorString().toStdString();
    if (user_)
        user_->lookedUp(answer);
}

std::optional<internet::Ipv4> UdpTransport::outgoingIpv4() const
{
    // Connecting a datagram socket sends nothing: it only picks the route,
    // and with it the source address. The documentation address stands for
    // anywhere beyond the router.
    QUdpSocket probe;
    probe.connectToHost(QHostAddress(QStringLiteral("192.0.2.1")), 9);
    if (!probe.waitForConnected(200))
        return std::nullopt;
    bool isV4 = false;
    const quint32 v4 = probe.localAddress().toIPv4Address(&isV4);
    if (!isV4 || v4 == 0)
        return std::nullopt;
    return internet::Ipv4{v4};
}

} // namespace poyonpa
