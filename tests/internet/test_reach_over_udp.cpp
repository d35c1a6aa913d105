// The host's reach over a real socket, on Qt's clock: a fake router and a
// STUN server on loopback, a stranger's answer among the server's, and no
// forward left once the reach is gone.
#include "reach_fakes.h"
#include "udp/host_reach.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

using namespace poyonpa;
using namespace poyonpa::internet;

Q_DECLARE_METATYPE(poyonpa::internet::Verdict)

class TestReachOverUdp : public QObject {
    Q_OBJECT
private slots:
    void hostVerdictOverASocket_data();
    void hostVerdictOverASocket();
    void stunServerWithoutIpv4();
};

void TestReachOverUdp::hostVerdictOverASocket_data()
{
    QTest::addColumn<bool>("routerAnswers");
    QTest::addColumn<QString>("routerExternal");
    QTest::addColumn<bool>("stunServer");
    QTest::addColumn<int>("kind");

    using K = Verdict::Kind;
    QTest::newRow("router forwards") << true << "11.0.0.2" << false << int(K::Reachable);
    QTest::newRow("router forwards, STUN agrees") << true << "11.0.0.2" << true << int(K::Reachable);
    QTest::newRow("router behind a provider's NAT") << true << "100.64.0.2" << true << int(K::CarrierGradeNat);
    QTest::newRow("no router, STUN tells") << false << "" << true << int(K::NoRouter);
    QTest::newRow("no router, no STUN") << false << "" << false << int(K::NoRouter);
}

void TestReachOverUdp::hostVerdictOverASocket()
{
    QFETCH(bool, routerAnswers);
    QFETCH(QString, routerExternal);
    QFETCH(bool, stunServer);
    QFETCH(int, kind);

    // The game's socket, and a STUN server that sees it at 11.0.0.2:47099.
    QUdpSocket game;
    QVERIFY(game.bind(QHostAddress::LocalHost, 0));
    QUdpSocket stun;
    QVERIFY(stun.bind(QHostAddress::LocalHost, 0));
    int stunRequests = 0;
    connect(&stun, &QUdpSocket::readyRead, this, [&] {
        while (stun.hasPendingDatagrams()) {
            const QNetworkDatagram d = stun.receiveDatagram();
            const QByteArray b = d.data();
            if (b.size() != 20 || !looksLikeStun({reinterpret_cast<const std::uint8_t *>(b.constData()), 20}))
                continue;
            ++stunRequests;
            StunTransaction t;
            std::copy(b.begin() + 8, b.end(), t.begin());
            const auto answer = stunAnswerBytes(t, addressAttribute(0x0020, ip("11.0.0.2"), 47099));
            // A stranger's answer first: it must be ignored.
            const auto wrong = stunAnswerBytes(t, addressAttribute(0x0020, ip("11.6.6.6"), 1));
            QUdpSocket stranger;
            stranger.writeDatagram(reinterpret_cast<const char *>(wrong.data()), qint64(wrong.size()),
                                   d.senderAddress(), quint16(d.senderPort()));
            stun.writeDatagram(reinterpret_cast<const char *>(answer.data()), qint64(answer.size()), d.senderAddress(),
                               quint16(d.senderPort()));
        }
    });

    auto log = std::make_shared<RouterLog>();
    std::vector<std::unique_ptr<HomeRouter>> routers;
    routers.push_back(std::make_unique<FakeRouter>(
        MappingProtocol::Upnp,
        std::vector{routerAnswers ? std::optional(answerOf(MappingProtocol::Upnp, qPrintable(routerExternal), 47099))
                                  : std::nullopt},
        log, ip("192.168.1.2")));
    HostReach::Options options;
    options.port = 47099;
    options.askRouter = true;
    if (stunServer)
        options.stun = JoinAddress{QStringLiteral("127.0.0.1"), stun.localPort()};
    auto reach = std::make_unique<HostReach>(
        options, std::move(routers), [&](std::span<const std::uint8_t> bytes, const QHostAddress &to, quint16 port) {
            game.writeDatagram(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()), to, port);
        });
    connect(&game, &QUdpSocket::readyRead, this, [&] {
        while (game.hasPendingDatagrams()) {
            const QNetworkDatagram d = game.receiveDatagram();
            const QByteArray b = d.data();
            reach->stunAnswer({reinterpret_cast<const std::uint8_t *>(b.constData()), std::size_t(b.size())},
                              d.senderAddress(), quint16(d.senderPort()));
        }
    });
    QSignalSpy judged(reach.get(), &HostReach::judged);
    QVERIFY(judged.wait(10000));
    const Verdict v = judged.first().first().value<Verdict>();
    QCOMPARE(int(v.kind), kind);
    QCOMPARE(v.localAddress, std::optional(ip("192.168.1.2")));
    if (stunServer) {
        QVERIFY(stunRequests >= 1);
        QCOMPARE(v.publicAddress, std::optional(ip("11.0.0.2")));
    }
    if (v.kind == Verdict::Kind::Reachable)
        QCOMPARE(v.address, ip("11.0.0.2"));
    reach.reset();
    // Destroyed, the host leaves no forward behind.
    QVERIFY(log->awaitCalls(routerAnswers ? 2 : 1));
    QVERIFY(PortMapper::awaitTakenBack(std::chrono::seconds(20)));
    const std::vector<std::string> calls = log->taken();
    QCOMPARE(calls.back(), std::string(routerAnswers ? "upnp remove" : "upnp forward 47099 1200"));
}

void TestReachOverUdp::stunServerWithoutIpv4()
{
    // Nothing to ask once the server turns out to have no IPv4 address: the
    // verdict is there at once, and told although it came inside the
    // constructor.
    HostReach::Options options;
    options.port = 47099;
    options.askRouter = false;
    options.stun = JoinAddress{QStringLiteral("::1"), 3478};
    int sent = 0;
    HostReach reach(options, {}, [&](std::span<const std::uint8_t>, const QHostAddress &, quint16) { ++sent; });
    QSignalSpy judged(&reach, &HostReach::judged);
    QVERIFY(judged.wait(10000));
    QCOMPARE(int(judged.first().first().value<Verdict>().kind), int(Verdict::Kind::NoRouterAsked));
    QCOMPARE(sent, 0);
}

QTEST_GUILESS_MAIN(TestReachOverUdp)
#include "test_reach_over_udp.moc"
