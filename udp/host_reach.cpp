#include "udp/host_reach.h"

#include <QHostInfo>
#include <QRandomGenerator>
#include <QUdpSocket>

namespace poyonpa {

namespace {

// Often enough for STUN's retries and the deadline; the lease's renewals
// need far less.
constexpr int kAdvanceEveryMs = 50;

// As the socket names an IPv4 sender, mapped to IPv6 or not.
std::string ipv4Name(const QHostAddress &address, quint16 port)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (!isV4)
        return {};
    return internet::Ipv4{v4}.text() + ':' + std::to_string(port);
}

} // namespace

std::optional<internet::Ipv4> outgoingIpv4()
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

HostReach::HostReach(Options options, std::vector<std::unique_ptr<internet::HomeRouter>> routers, SendTo send,
                     QObject *parent)
    : QObject(parent), send_(std::move(send))
{
    clock_.start();
    net::HostReach::Options reach;
    reach.port = options.port;
    reach.localAddress = outgoingIpv4();
    reach.stunAsked = options.stun.has_value();
    for (std::uint8_t &b : reach.transaction)
        b = std::uint8_t(QRandomGenerator::system()->generate());
    std::unique_ptr<internet::PortMapper> mapper;
    if (options.askRouter)
        mapper = internet::PortMapper::start(std::move(routers), options.port);
    reach_ = std::make_unique<net::HostReach>(
        reach, std::move(mapper),
        [this](std::span<const std::uint8_t> bytes, const std::string &) { send_(bytes, stunServer_, stunPort_); },
        clock_.elapsed());
    connect(&ticks_, &QTimer::timeout, this, &HostReach::advance);
    ticks_.start(kAdvanceEveryMs);
    // A verdict there at once is told once the caller could connect.
    QMetaObject::invokeMethod(this, &HostReach::advance, Qt::QueuedConnection);
    if (options.stun) {
        stunPort_ = options.stun->port;
        QHostAddress number;
        if (number.setAddress(options.stun->host)) {
            QHostInfo info;
            info.setAddresses({number});
            stunLookedUp(info);
        } else {
            stunLookup_ = QHostInfo::lookupHost(options.stun->host, this, SLOT(stunLookedUp(QHostInfo)));
        }
    }
}

HostReach::~HostReach()
{
    if (stunLookup_ >= 0)
        QHostInfo::abortHostLookup(stunLookup_);
}

void HostReach::stunLookedUp(const QHostInfo &info)
{
    stunLookup_ = -1;
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            stunServer_ = a;
            break;
        }
    const std::int64_t now = clock_.elapsed();
    reach_->stunServerAt(stunServer_.isNull() ? std::nullopt : std::optional(ipv4Name(stunServer_, stunPort_)), now);
    // Queued: a number is "looked up" inside the constructor, before the
    // caller could connect.
    QMetaObject::invokeMethod(this, &HostReach::advance, Qt::QueuedConnection);
}

void HostReach::stunAnswer(std::span<const std::uint8_t> bytes, const QHostAddress &from, quint16 port)
{
    reach_->stunAnswer(bytes, ipv4Name(from, port), clock_.elapsed());
    advance();
}

void HostReach::advance()
{
    reach_->advance(clock_.elapsed());
    if (std::optional<internet::Verdict> verdict = reach_->takeVerdict()) {
        verdict_ = verdict;
        emit judged(*verdict_);
    }
}

} // namespace poyonpa
