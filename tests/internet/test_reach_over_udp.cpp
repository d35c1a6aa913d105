// The host's reach over a real socket, on the system's clock: a host's
// network session with a fake router and a STUN server on loopback, a
// stranger's answer among the server's, and no forward left once the
// session is gone.
#include "internet/port_mapper.h"
#include "reach_fakes.h"
#include "udp_side.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

using namespace poyonpa;
using namespace poyonpa::internet;

class TestReachOverUdp : public QObject {
    Q_OBJECT
private slots:
    void hostVerdictOverASocket_data();
    void hostVerdictOverASocket();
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

    // A STUN server that sees the game's socket at 11.0.0.2:47099.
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
    auto routers = std::make_shared<std::vector<std::unique_ptr<HomeRouter>>>();
    routers->push_back(std::make_unique<FakeRouter>(
        MappingProtocol::Upnp,
        std::vector{routerAnswers ? std::optional(answerOf(MappingProtocol::Upnp, qPrintable(routerExternal), 47099))
                                  : std::nullopt},
        log, ip("192.168.1.2")));
    net::SessionOptions options;
    options.host = true;
    options.port = 0;
    options.askRouter = true;
    if (stunServer)
        options.stun = net::HostAndPort{"127.0.0.1", stun.localPort()};
    auto host = std::make_unique<testing::UdpSide>();
    QString problem;
    QVERIFY2(host->open(options, problem, [routers] { return std::move(*routers); }), qPrintable(problem));
    host->start();
    QTRY_VERIFY_WITH_TIMEOUT(host->first(net::SessionEvent::Kind::Verdict), 10000);
    const Verdict v = *host->first(net::SessionEvent::Kind::Verdict)->verdict;
    QCOMPARE(int(v.kind), kind);
    QCOMPARE(v.localAddress, std::optional(ip("192.168.1.2")));
    if (stunServer) {
        QVERIFY(stunRequests >= 1);
        QCOMPARE(v.publicAddress, std::optional(ip("11.0.0.2")));
    }
    if (v.kind == Verdict::Kind::Reachable)
        QCOMPARE(v.address, ip("11.0.0.2"));
    const std::string port = std::to_string(host->localPort());
    host.reset();
    // Gone, the host leaves no forward behind.
    QVERIFY(log->awaitCalls(routerAnswers ? 2 : 1));
    QVERIFY(PortMapper::awaitTakenBack(std::chrono::seconds(20)));
    const std::vector<std::string> calls = log->taken();
    QCOMPARE(calls.back(), routerAnswers ? std::string("upnp remove") : "upnp forward " + port + " 1200");
}

QTEST_GUILESS_MAIN(TestReachOverUdp)
#include "test_reach_over_udp.moc"
