// Who can reach a host: addresses, the verdict from what the router and a
// STUN server said, and the STUN answer read as untrusted bytes.
#include "internet/ip_address.h"
#include "internet/reachability.h"
#include "internet/stun_message.h"
#include "reach_fakes.h"

#include <QTest>

#include <vector>

using namespace poyonpa;
using namespace poyonpa::internet;

class TestInternet : public QObject {
    Q_OBJECT
private slots:
    void addresses_data();
    void addresses();
    void verdicts_data();
    void verdicts();
    void stunAnswers_data();
    void stunAnswers();
    void stunRequest();
};

void TestInternet::addresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("kind"); // private, carrier, public, other

    QTest::newRow("home") << "192.168.1.2" << true << "private";
    QTest::newRow("office") << "10.200.0.1" << true << "private";
    QTest::newRow("172.16/12 first") << "172.16.0.1" << true << "private";
    QTest::newRow("172.16/12 last") << "172.31.255.255" << true << "private";
    QTest::newRow("just past 172.16/12") << "172.32.0.1" << true << "public";
    QTest::newRow("carrier-grade first") << "100.64.0.0" << true << "carrier";
    QTest::newRow("carrier-grade last") << "100.127.255.255" << true << "carrier";
    QTest::newRow("just past carrier-grade") << "100.128.0.1" << true << "public";
    QTest::newRow("just before carrier-grade") << "100.63.255.255" << true << "public";
    QTest::newRow("public") << "11.0.0.2" << true << "public";
    QTest::newRow("loopback") << "127.0.0.1" << true << "other";
    QTest::newRow("link-local") << "169.254.3.4" << true << "other";
    QTest::newRow("documentation") << "192.0.2.2" << true << "other";
    QTest::newRow("documentation 3") << "203.0.113.9" << true << "other";
    QTest::newRow("multicast") << "239.255.255.250" << true << "other";
    QTest::newRow("nothing") << "0.0.0.0" << true << "other";
    QTest::newRow("255") << "255.255.255.255" << true << "other";
    QTest::newRow("part over 255") << "1.2.3.256" << false << "";
    QTest::newRow("three parts") << "1.2.3" << false << "";
    QTest::newRow("five parts") << "1.2.3.4.5" << false << "";
    QTest::newRow("empty part") << "1..3.4" << false << "";
    QTest::newRow("trailing dot") << "1.2.3.4." << false << "";
    QTest::newRow("long part") << "1.2.3.0004" << false << "";
    QTest::newRow("sign") << "1.2.3.-4" << false << "";
    QTest::newRow("space") << " 1.2.3.4" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void TestInternet::addresses()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, kind);
    const std::optional<Ipv4> a = parseIpv4(text.toStdString());
    QCOMPARE(a.has_value(), valid);
    if (!a)
        return;
    QCOMPARE(QString::fromStdString(a->text()), text);
    QCOMPARE(isPrivate(*a), kind == "private");
    QCOMPARE(isCarrierGrade(*a), kind == "carrier");
    QCOMPARE(isPublic(*a), kind == "public");
}

void TestInternet::verdicts_data()
{
    QTest::addColumn<QString>("local");
    // none, off (port mapping off), UPnP, NAT-PMP, UPnP refusing, UPnP lost
    // (forwarded, the renewal failed), UPnP until removed
    QTest::addColumn<QString>("router");
    QTest::addColumn<QString>("external");
    QTest::addColumn<int>("externalPort");
    QTest::addColumn<QString>("stun");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("joinAt");
    QTest::addColumn<QString>("offered"); // the public address to give once forwarded by hand

    using K = Verdict::Kind;
    QTest::newRow("UPnP forwards") << "192.168.1.2"
                                   << "UPnP"
                                   << "11.0.0.2" << 47099 << "" << int(K::Reachable) << "11.0.0.2:47099"
                                   << "";
    QTest::newRow("NAT-PMP forwards another port") << "192.168.1.2"
                                                   << "NAT-PMP"
                                                   << "11.0.0.2" << 50001 << "" << int(K::Reachable) << "11.0.0.2:50001"
                                                   << "";
    QTest::newRow("STUN agrees") << "192.168.1.2"
                                 << "UPnP"
                                 << "11.0.0.2" << 47099 << "11.0.0.2" << int(K::Reachable) << "11.0.0.2:47099"
                                 << "11.0.0.2";
    QTest::newRow("router silent on its address, STUN tells")
        << "192.168.1.2"
        << "NAT-PMP"
        << "" << 47099 << "11.0.0.2" << int(K::Reachable) << "11.0.0.2:47099"
        << "11.0.0.2";
    QTest::newRow("router silent on its address, nobody tells") << "192.168.1.2"
                                                                << "UPnP"
                                                                << "" << 47099 << "" << int(K::AddressUntold) << ""
                                                                << "";
    QTest::newRow("router keeps the forward until removed")
        << "192.168.1.2"
        << "UPnP until removed"
        << "11.0.0.2" << 47099 << "" << int(K::Reachable) << "11.0.0.2:47099"
        << "";
    QTest::newRow("no router") << "192.168.1.2"
                               << "none"
                               << "" << 0 << "" << int(K::NoRouter) << ""
                               << "";
    QTest::newRow("no router, STUN tells") << "192.168.1.2"
                                           << "none"
                                           << "" << 0 << "11.0.0.2" << int(K::NoRouter) << ""
                                           << "11.0.0.2";
    QTest::newRow("no router, STUN sees a shared address") << "192.168.1.2"
                                                           << "none"
                                                           << "" << 0 << "100.64.0.2" << int(K::CarrierGradeNat) << ""
                                                           << "";
    QTest::newRow("no router, STUN sees a private address") << "192.168.1.2"
                                                            << "none"
                                                            << "" << 0 << "10.9.8.7" << int(K::NoRouter) << ""
                                                            << "";
    QTest::newRow("port mapping off") << "192.168.1.2"
                                      << "off"
                                      << "" << 0 << "" << int(K::NoRouterAsked) << ""
                                      << "";
    QTest::newRow("port mapping off, STUN tells") << "192.168.1.2"
                                                  << "off"
                                                  << "" << 0 << "11.0.0.2" << int(K::NoRouterAsked) << ""
                                                  << "11.0.0.2";
    QTest::newRow("port mapping off, STUN sees a shared address")
        << "192.168.1.2"
        << "off"
        << "" << 0 << "100.64.0.2" << int(K::CarrierGradeNat) << ""
        << "";
    QTest::newRow("router's address private") << "192.168.1.2"
                                              << "UPnP"
                                              << "10.0.0.5" << 47099 << "" << int(K::BehindAnotherNat) << ""
                                              << "";
    QTest::newRow("STUN sees another address") << "192.168.1.2"
                                               << "UPnP"
                                               << "11.0.0.2" << 47099 << "11.0.0.9" << int(K::BehindAnotherNat) << ""
                                               << "11.0.0.9";
    QTest::newRow("router's address carrier-grade")
        << "192.168.1.2"
        << "UPnP"
        << "100.64.0.2" << 47099 << "11.0.0.4" << int(K::CarrierGradeNat) << ""
        << "11.0.0.4";
    QTest::newRow("router refuses, says nothing") << "192.168.1.2"
                                                  << "UPnP refusing"
                                                  << "" << 0 << "" << int(K::RouterRefused) << ""
                                                  << "";
    QTest::newRow("router refuses, public address") << "192.168.1.2"
                                                    << "UPnP refusing"
                                                    << "11.0.0.2" << 0 << "" << int(K::RouterRefused) << ""
                                                    << "";
    QTest::newRow("router refuses, its address shared") << "192.168.1.2"
                                                        << "UPnP refusing"
                                                        << "100.64.7.2" << 0 << "" << int(K::CarrierGradeNat) << ""
                                                        << "";
    QTest::newRow("router refuses, its address private") << "192.168.1.2"
                                                         << "UPnP refusing"
                                                         << "10.1.1.1" << 0 << "" << int(K::BehindAnotherNat) << ""
                                                         << "";
    QTest::newRow("renewal failed") << "192.168.1.2"
                                    << "UPnP lost"
                                    << "11.0.0.2" << 47099 << "" << int(K::ForwardLost) << ""
                                    << "";
    QTest::newRow("renewal failed, address untold") << "192.168.1.2"
                                                    << "UPnP lost"
                                                    << "" << 47099 << "" << int(K::ForwardLost) << ""
                                                    << "";
    QTest::newRow("renewal failed behind a provider's NAT")
        << "192.168.1.2"
        << "UPnP lost"
        << "100.64.0.2" << 47099 << "" << int(K::CarrierGradeNat) << ""
        << "";
    QTest::newRow("own address carrier-grade") << "100.72.1.2"
                                               << "none"
                                               << "" << 0 << "" << int(K::CarrierGradeNat) << ""
                                               << "";
    QTest::newRow("own address public") << "11.0.0.7"
                                        << "none"
                                        << "" << 0 << "" << int(K::Reachable) << "11.0.0.7:47099"
                                        << "";
    QTest::newRow("address unknown") << ""
                                     << "none"
                                     << "" << 0 << "" << int(K::NoRouter) << ""
                                     << "";
}

void TestInternet::verdicts()
{
    QFETCH(QString, local);
    QFETCH(QString, router);
    QFETCH(QString, external);
    QFETCH(int, externalPort);
    QFETCH(QString, stun);
    QFETCH(int, kind);
    QFETCH(QString, joinAt);
    QFETCH(QString, offered);

    ReachFacts facts;
    facts.port = 47099;
    facts.localAddress = parseIpv4(local.toStdString());
    facts.routerAsked = router != "off";
    if (router != "none" && router != "off") {
        facts.router = answerOf(router == "NAT-PMP" ? MappingProtocol::NatPmp : MappingProtocol::Upnp,
                                external.isEmpty() ? nullptr : qPrintable(external), quint16(externalPort),
                                router != "UPnP refusing");
        facts.router->untilRemoved = router == "UPnP until removed";
        facts.forwardLost = router == "UPnP lost";
    }
    facts.stunAddress = parseIpv4(stun.toStdString());
    const Verdict v = judge(facts);
    QCOMPARE(int(v.kind), kind);
    QCOMPARE(v.kind == Verdict::Kind::Reachable
                 ? QString::fromStdString(v.address.text() + ':' + std::to_string(v.port))
                 : QString(),
             joinAt);
    QCOMPARE(v.untilRemoved, router == "UPnP until removed");
    QCOMPARE(v.localPort, quint16(47099));
    QCOMPARE(v.localAddress, facts.localAddress);
    QCOMPARE(v.publicAddress ? QString::fromStdString(v.publicAddress->text()) : QString(), offered);
}

void TestInternet::stunAnswers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("mapped"); // empty: none

    const StunTransaction t{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const auto row = [](const std::vector<std::uint8_t> &b) {
        return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size()));
    };
    const auto xorAt = addressAttribute(0x0020, ip("11.0.0.2"), 47099);
    const auto plainAt = addressAttribute(0x0001, ip("11.0.0.3"), 40000);
    // An attribute the client does not know, padded: skipped.
    const std::vector<std::uint8_t> software = {0x80, 0x22, 0, 5, 'c', 'o', 't', 'u', 'r', 0, 0, 0};

    QTest::newRow("XOR-mapped") << row(stunAnswerBytes(t, xorAt)) << "11.0.0.2:47099";
    QTest::newRow("plain mapped") << row(stunAnswerBytes(t, plainAt)) << "11.0.0.3:40000";
    std::vector<std::uint8_t> both = plainAt;
    both.insert(both.end(), xorAt.begin(), xorAt.end());
    QTest::newRow("XOR wins over an earlier plain one") << row(stunAnswerBytes(t, both)) << "11.0.0.2:47099";
    std::vector<std::uint8_t> xorFirst = xorAt;
    xorFirst.insert(xorFirst.end(), plainAt.begin(), plainAt.end());
    QTest::newRow("XOR wins over a later plain one") << row(stunAnswerBytes(t, xorFirst)) << "11.0.0.2:47099";
    std::vector<std::uint8_t> padded = software;
    padded.insert(padded.end(), xorAt.begin(), xorAt.end());
    QTest::newRow("after a padded attribute") << row(stunAnswerBytes(t, padded)) << "11.0.0.2:47099";
    QTest::newRow("another transaction") << row(stunAnswerBytes({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, xorAt)) << "";
    QTest::newRow("an error answer") << row(stunAnswerBytes(t, xorAt, 0x0111)) << "";
    QTest::newRow("a request") << row(stunAnswerBytes(t, xorAt, 0x0001)) << "";
    QTest::newRow("no address") << row(stunAnswerBytes(t, software)) << "";
    std::vector<std::uint8_t> longer = stunAnswerBytes(t, xorAt);
    longer[3] = 16; // says more than it carries
    QTest::newRow("length beyond the datagram") << row(longer) << "";
    std::vector<std::uint8_t> overrun = stunAnswerBytes(t, xorAt);
    overrun[23] = 12; // the attribute runs past the message
    QTest::newRow("attribute beyond the message") << row(overrun) << "";
    std::vector<std::uint8_t> v6 = stunAnswerBytes(t, xorAt);
    v6[25] = 2;
    QTest::newRow("IPv6 family with an IPv4 size") << row(v6) << "";
    std::vector<std::uint8_t> cookie = stunAnswerBytes(t, xorAt);
    cookie[5] = 0x13;
    QTest::newRow("wrong cookie") << row(cookie) << "";
    std::vector<std::uint8_t> cut = stunAnswerBytes(t, xorAt);
    cut.resize(19);
    QTest::newRow("shorter than a header") << row(cut) << "";
    QTest::newRow("the game's own") << QByteArray(
                                           "PYON\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 20)
                                    << "";
}

void TestInternet::stunAnswers()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, mapped);
    const StunTransaction t{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                             std::size_t(bytes.size()));
    const std::optional<StunAddress> a = stunMappedAddress(span, t);
    QCOMPARE(a ? QString::fromStdString(a->address.text() + ':' + std::to_string(a->port)) : QString(), mapped);
}

void TestInternet::stunRequest()
{
    const StunTransaction t{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const auto r = stunBindingRequest(t);
    const std::array<std::uint8_t, 20> expected{0, 1, 0, 0, 0x21, 0x12, 0xA4, 0x42, 1,  2,
                                                3, 4, 5, 6, 7,    8,    9,    10,   11, 12};
    QCOMPARE(r, expected);
    QVERIFY(looksLikeStun(r));
}

QTEST_GUILESS_MAIN(TestInternet)
#include "test_internet.moc"
