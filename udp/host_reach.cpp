/*
 * Works out whether a host can be reached from the internet while it waits for a player. The
 * constructor takes the route's source address and may start two more sources of facts: a port
 * forward asked of the home router on the mapper's thread, and a STUN binding request repeated
 * through the game's socket. A deadline timer bounds the wait. Each answer marks its source done
 * and calls judgeWhenKnown, which judges once every started source is done or the time is up, and
 * emits only when the verdict changes.
 */
#include "udp/host_reach.h"

#include <QHostInfo>
#include <QRandomGenerator>
#include <QUdpSocket>

namespace poyonpa {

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
    : QObject(parent), options_(std::move(options)), send_(std::move(send))
{
    clock_.start();
    facts_.port = options_.port;
    facts_.localAddress = outgoingIpv4();
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { judgeWhenKnown(true); });
    deadline_.start(kVerdictWithinMs);
    // routerDone_ and stunDone_ start true and are cleared only for the sources actually started.
    if (options_.askRouter && !routers.empty()) {
        routerDone_ = false;
        // The mapper's thread tells its answer; it is read on this one.
        mapper_ = std::make_unique<internet::PortMapper>(
            std::move(routers), options_.port, internet::kLeaseSeconds,
            [this](const std::optional<internet::RouterAnswer> &answer, std::optional<internet::Ipv4> local) {
                QMetaObject::invokeMethod(
                    this, [this, answer, local] { routerAnswered(answer, local); }, Qt::QueuedConnection);
            });
    }
    if (options_.stun) {
        stunDone_ = false;
        // A random transaction id ties the answer to this request; stunMappedAddress is given it
        // to check.
        for (std::uint8_t &b : transaction_)
            b = std::uint8_t(QRandomGenerator::system()->generate());
        stunAgain_.setInterval(kStunAgainMs);
        connect(&stunAgain_, &QTimer::timeout, this, &HostReach::sendStun);
        QHostAddress number;
        // A numeric server address skips the lookup by way of a hand-filled QHostInfo.
        if (number.setAddress(QString::fromStdString(options_.stun->host))) {
            QHostInfo info;
            info.setAddresses({number});
            stunLookedUp(info);
        } else {
            stunLookup_ =
                QHostInfo::lookupHost(QString::fromStdString(options_.stun->host), this, SLOT(stunLookedUp(QHostInfo)));
        }
    }
    // With nothing started, the judgment is queued rather than made now, so judged fires after the
    // constructor has returned.
    if (routerDone_ && stunDone_)
        QMetaObject::invokeMethod(
            this, [this] { judgeWhenKnown(false); }, Qt::QueuedConnection);
}

HostReach::~HostReach()
{
    if (stunLookup_ >= 0)
        QHostInfo::abortHostLookup(stunLookup_);
    // The forward is taken back before the socket closes.
    mapper_.reset();
}

void HostReach::stunLookedUp(const QHostInfo &info)
{
    stunLookup_ = -1;
    // Only the first IPv4 address is used.
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            stunServer_ = a;
            break;
        }
    // A server with no IPv4 address ends the STUN part with no mapped address.
    if (stunServer_.isNull()) {
        stunDone_ = true;
        judgeWhenKnown(false);
        return;
    }
    sendStun();
    stunAgain_.start();
}

void HostReach::sendStun()
{
    const auto request = internet::stunBindingRequest(transaction_);
    send_(request, stunServer_, options_.stun->port);
}

void HostReach::stunAnswer(std::span<const std::uint8_t> bytes, const QHostAddress &from, quint16 port)
{
    // Answers after the first good one, or after the deadline, are ignored.
    if (stunDone_ || !options_.stun || port != options_.stun->port)
        return;
    bool isV4 = false;
    const quint32 v4 = from.toIPv4Address(&isV4);
    // The sender is compared as plain IPv4, so a dual-stack socket's mapped form still matches.
    if (!isV4 || QHostAddress(v4) != stunServer_)
        return;
    const std::optional<internet::StunAddress> mapped = internet::stunMappedAddress(bytes, transaction_);
    if (!mapped)
        return;
    facts_.stunAddress = mapped->address;
    stunDone_ = true;
    stunAgain_.stop();
    judgeWhenKnown(false);
}

void HostReach::routerAnswered(const std::optional<internet::RouterAnswer> &answer, std::optional<internet::Ipv4> local)
{
    routerDone_ = true;
    facts_.router = answer;
    // The router's view of this machine beats the route's guess.
    if (local)
        facts_.localAddress = local;
    judgeWhenKnown(false);
}

void HostReach::judgeWhenKnown(bool timeUp)
{
    if (timeUp) {
        // A STUN server silent this long is not waited for; a router's
        // late answer still changes the verdict.
        timeUp_ = true;
        stunDone_ = true;
        stunAgain_.stop();
    }
    // After the deadline timeUp_ stays set, so a late router answer judges again.
    if (!timeUp_ && !(routerDone_ && stunDone_))
        return;
    deadline_.stop();
    const internet::Verdict verdict = internet::judge(facts_);
    // An unchanged verdict is not emitted again and keeps its first time.
    if (verdict_ && *verdict_ == verdict)
        return;
    verdict_ = verdict;
    verdictMs_ = clock_.elapsed();
    emit judged(*verdict_);
}

} // namespace poyonpa
