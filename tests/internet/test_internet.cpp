// Who can reach a host: addresses, the verdict from what the router and a
// STUN server said, the STUN answer read as untrusted bytes, the router's
// forward kept and taken back, and the host's verdict over a real socket
// against a fake router and a STUN server on loopback.
#include "internet/ip_address.h"
#include "internet/port_mapper.h"
#include "internet/reachability.h"
#include "internet/stun_message.h"
#include "udp/host_reach.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

#include <atomic>
#include <mutex>
#include <vector>

using namespace poyonpa;
using namespace poyonpa::internet;

Q_DECLARE_METATYPE(poyonpa::internet::Verdict)

namespace {

// The text must parse, because the optional is dereferenced without a check; every caller here
// passes a well-formed literal.
Ipv4 ip(const char *text) { return *parseIpv4(text); }

// A router of one protocol, as the test wants it to answer; what it was
// asked is kept, and read from the test's thread.
struct RouterLog {
    // Guards calls, because the code under test may add entries from its own thread while the test
    // reads them.
    std::mutex mutex;
    std::vector<std::string> calls;
    void add(std::string call)
    {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
    }
    // Returns a copy made under the lock, so the test can walk the list while the router may still
    // be adding to it.
    std::vector<std::string> taken()
    {
        std::lock_guard lock(mutex);
        return calls;
    }
};

// Each forward call logs "<protocol> forward <port> <lease>" and returns the same canned answer,
// so a renewal gets the same reply as the first request. Remove is logged, which lets a test check
// which router was asked to take a forward back.
class FakeRouter final : public HomeRouter {
public:
    FakeRouter(MappingProtocol protocol, std::optional<RouterAnswer> answer, RouterLog &log,
               std::optional<Ipv4> local = std::nullopt)
        : protocol_(protocol), answer_(answer), log_(log), local_(local)
    {}
    std::optional<RouterAnswer> forward(std::uint16_t port, int leaseSeconds) override
    {
        // For example, port 47099 with kLeaseSeconds gives "upnp forward 47099 1200", which is the
        // string the mapper tests expect.
        log_.add(name() + " forward " + std::to_string(port) + " " + std::to_string(leaseSeconds));
        return answer_;
    }
    std::optional<Ipv4> localAddress() const override { return local_; }
    void remove() override { log_.add(name() + " remove"); }

private:
    // Any protocol other than Upnp is logged as "natpmp".
    std::string name() const { return protocol_ == MappingProtocol::Upnp ? "upnp" : "natpmp"; }
    MappingProtocol protocol_;
    std::optional<RouterAnswer> answer_;
    RouterLog &log_;
    std::optional<Ipv4> local_;
};

// A null external leaves externalAddress unset, which models a router that does not report its own
// address. forwarded=false models a router that answers but refuses the forward.
RouterAnswer answerOf(MappingProtocol protocol, const char *external, std::uint16_t port, bool forwarded = true)
{
    RouterAnswer a;
    a.protocol = protocol;
    a.forwarded = forwarded;
    if (external)
        a.externalAddress = ip(external);
    a.externalPort = port;
    return a;
}

// Builds a STUN message from its 20-byte header and appended attributes. The type is at bytes 0-1
// (default 0x0101, a Binding success response). The attribute byte count is at bytes 2-3, the
// magic cookie 0x2112A442 at bytes 4-7, and the 12-byte transaction at bytes 8-19. The stunAnswers
// rows rely on these offsets when they patch single bytes.
std::vector<std::uint8_t> stunAnswerBytes(const StunTransaction &transaction, std::vector<std::uint8_t> attributes,
                                          std::uint16_t type = 0x0101)
{
    std::vector<std::uint8_t> b = {std::uint8_t(type >> 8),
                                   std::uint8_t(type),
                                   std::uint8_t(attributes.size() >> 8),
                                   std::uint8_t(attributes.size()),
                                   0x21,
                                   0x12,
                                   0xA4,
                                   0x42};
    for (std::uint8_t t : transaction)
        b.push_back(t);
    for (std::uint8_t a : attributes)
        b.push_back(a);
    return b;
}

// An address attribute: XOR-MAPPED-ADDRESS (0x0020) or MAPPED-ADDRESS (0x0001).
std::vector<std::uint8_t> addressAttribute(std::uint16_t type, Ipv4 address, std::uint16_t port)
{
    std::uint32_t a = address.value;
    if (type == 0x0020) {
        port ^= 0x2112;
        a ^= 0x2112A442;
    }
    // The value length is 8: a zero byte, family 1, the port in two bytes and the address in four,
    // all big-endian. The attribute's 4-byte header comes first, so in a message holding one
    // attribute the length low byte is at index 23 and the family at index 25.
    return {std::uint8_t(type >> 8),
            std::uint8_t(type),
            0,
            8,
            0,
            1,
            std::uint8_t(port >> 8),
            std::uint8_t(port),
            std::uint8_t(a >> 24),
            std::uint8_t(a >> 16),
            std::uint8_t(a >> 8),
            std::uint8_t(a)};
}

} // namespace

// Each *_data slot supplies rows to the slot of the same name without the suffix. The last three
// slots drive PortMapper and HostReach with fake routers, and they wait on real threads or
// sockets.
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
    void mapperAsksInTurnAndTakesBack_data();
    void mapperAsksInTurnAndTakesBack();
    void mapperRenewsTheLease();
    void hostVerdictOverASocket_data();
    void hostVerdictOverASocket();
    void routerLateChangesTheVerdict();
};

void TestInternet::addresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Invalid rows leave kind empty, because addresses() returns before it reads kind.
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
    // Rows marked "other" must make isPrivate, isCarrierGrade and isPublic all false.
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
    // The value is 4 and would fit in a byte, but this four-digit part is still refused.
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
    // The text must round-trip exactly, so text() prints each part without padding.
    QCOMPARE(QString::fromStdString(a->text()), text);
    QCOMPARE(isPrivate(*a), kind == "private");
    QCOMPARE(isCarrierGrade(*a), kind == "carrier");
    QCOMPARE(isPublic(*a), kind == "public");
}

void TestInternet::verdicts_data()
{
    QTest::addColumn<QString>("local");
    // Router code 3 builds an answer with forwarded=false. verdicts() passes router != 3 as the
    // forwarded flag.
    QTest::addColumn<int>("router"); // 0 none, 1 UPnP, 2 NAT-PMP, 3 UPnP refusing
    QTest::addColumn<QString>("external");
    QTest::addColumn<int>("externalPort");
    QTest::addColumn<QString>("stun");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("joinAt");

    using K = Verdict::Kind;
    // The join address is the router's external address and port. The NAT-PMP row below shows that
    // the router's port 50001 wins over facts.port.
    QTest::newRow("UPnP forwards") << "192.168.1.2" << 1 << "11.0.0.2" << 47099 << "" << int(K::Reachable)
                                   << "11.0.0.2:47099";
    QTest::newRow("NAT-PMP forwards another port")
        << "192.168.1.2" << 2 << "11.0.0.2" << 50001 << "" << int(K::Reachable) << "11.0.0.2:50001";
    QTest::newRow("STUN agrees") << "192.168.1.2" << 1 << "11.0.0.2" << 47099 << "11.0.0.2" << int(K::Reachable)
                                 << "11.0.0.2:47099";
    // When the router gives no address, the STUN address fills the gap.
    QTest::newRow("router silent on its address, STUN tells")
        << "192.168.1.2" << 2 << "" << 47099 << "11.0.0.2" << int(K::Reachable) << "11.0.0.2:47099";
    QTest::newRow("no router") << "192.168.1.2" << 0 << "" << 0 << "" << int(K::NoRouter) << "";
    // A STUN address alone, with no router, does not make the host reachable.
    QTest::newRow("no router, STUN tells") << "192.168.1.2" << 0 << "" << 0 << "11.0.0.2" << int(K::NoRouter) << "";
    QTest::newRow("router's address private")
        << "192.168.1.2" << 1 << "10.0.0.5" << 47099 << "" << int(K::BehindAnotherNat) << "";
    QTest::newRow("STUN sees another address")
        << "192.168.1.2" << 1 << "11.0.0.2" << 47099 << "11.0.0.9" << int(K::BehindAnotherNat) << "";
    // A carrier-grade router address decides the verdict even when STUN reports a public address.
    QTest::newRow("router's address carrier-grade")
        << "192.168.1.2" << 1 << "100.64.0.2" << 47099 << "11.0.0.4" << int(K::CarrierGradeNat) << "";
    // A refusal stays RouterRefused when the router's address is public or absent. A shared or
    // private router address turns it into CarrierGradeNat or BehindAnotherNat instead.
    QTest::newRow("router refuses, says nothing") << "192.168.1.2" << 3 << "" << 0 << "" << int(K::RouterRefused) << "";
    QTest::newRow("router refuses, public address")
        << "192.168.1.2" << 3 << "11.0.0.2" << 0 << "" << int(K::RouterRefused) << "";
    QTest::newRow("router refuses, its address shared")
        << "192.168.1.2" << 3 << "100.64.7.2" << 0 << "" << int(K::CarrierGradeNat) << "";
    QTest::newRow("router refuses, its address private")
        << "192.168.1.2" << 3 << "10.1.1.1" << 0 << "" << int(K::BehindAnotherNat) << "";
    QTest::newRow("own address carrier-grade") << "100.72.1.2" << 0 << "" << 0 << "" << int(K::CarrierGradeNat) << "";
    // With no router but a public local address, the host joins at its own address and facts.port.
    QTest::newRow("own address public") << "11.0.0.7" << 0 << "" << 0 << "" << int(K::Reachable) << "11.0.0.7:47099";
    QTest::newRow("address unknown") << "" << 0 << "" << 0 << "" << int(K::NoRouter) << "";
}

void TestInternet::verdicts()
{
    QFETCH(QString, local);
    QFETCH(int, router);
    QFETCH(QString, external);
    QFETCH(int, externalPort);
    QFETCH(QString, stun);
    QFETCH(int, kind);
    QFETCH(QString, joinAt);

    // The same port is used in every row, which is why the "own address public" row joins at
    // 47099.
    ReachFacts facts;
    facts.port = 47099;
    facts.localAddress = parseIpv4(local.toStdString());
    // qPrintable's pointer lives only until the end of this statement, and answerOf parses it at
    // once through ip().
    if (router)
        facts.router =
            answerOf(router == 2 ? MappingProtocol::NatPmp : MappingProtocol::Upnp,
                     external.isEmpty() ? nullptr : qPrintable(external), quint16(externalPort), router != 3);
    // An empty string does not parse (see the "empty" address row), so it leaves stunAddress
    // unset.
    facts.stunAddress = parseIpv4(stun.toStdString());
    const Verdict v = judge(facts);
    QCOMPARE(int(v.kind), kind);
    if (v.kind == Verdict::Kind::Reachable)
        QCOMPARE(QString::fromStdString(v.address.text() + ':' + std::to_string(v.port)), joinAt);
    // Whatever the router maps, the local port stays facts.port, and the local and STUN addresses
    // are passed through unchanged.
    QCOMPARE(v.localPort, quint16(47099));
    QCOMPARE(v.localAddress, facts.localAddress);
    // What to do by hand names the public address where a STUN server told it.
    QCOMPARE(v.publicAddress, facts.stunAddress);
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
    // The plain attribute comes first, yet the XOR address must still be the one returned.
    QTest::newRow("XOR wins over plain") << row(stunAnswerBytes(t, both)) << "11.0.0.2:47099";
    std::vector<std::uint8_t> padded = software;
    padded.insert(padded.end(), xorAt.begin(), xorAt.end());
    QTest::newRow("after a padded attribute") << row(stunAnswerBytes(t, padded)) << "11.0.0.2:47099";
    // A valid answer whose transaction differs from the one asked about yields nothing.
    QTest::newRow("another transaction") << row(stunAnswerBytes({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, xorAt)) << "";
    // Type 0x0111 is an error response and 0x0001 is a request, so neither counts as a success
    // answer.
    QTest::newRow("an error answer") << row(stunAnswerBytes(t, xorAt, 0x0111)) << "";
    QTest::newRow("a request") << row(stunAnswerBytes(t, xorAt, 0x0001)) << "";
    QTest::newRow("no address") << row(stunAnswerBytes(t, software)) << "";
    std::vector<std::uint8_t> longer = stunAnswerBytes(t, xorAt);
    // Byte 3 is the length's low byte; 16 claims four bytes more than the 12 attribute bytes that
    // follow.
    longer[3] = 16; // says more than it carries
    QTest::newRow("length beyond the datagram") << row(longer) << "";
    std::vector<std::uint8_t> overrun = stunAnswerBytes(t, xorAt);
    // Index 23 is the attribute's length low byte. The attribute now claims 12 value bytes where
    // only 8 remain in the message.
    overrun[23] = 12; // the attribute runs past the message
    QTest::newRow("attribute beyond the message") << row(overrun) << "";
    std::vector<std::uint8_t> v6 = stunAnswerBytes(t, xorAt);
    // Index 25 is the family byte; 2 asks for an IPv6 address, which cannot fit in 8 value bytes.
    v6[25] = 2;
    QTest::newRow("IPv6 family with an IPv4 size") << row(v6) << "";
    std::vector<std::uint8_t> cookie = stunAnswerBytes(t, xorAt);
    // This changes the cookie's second byte from 0x12 to 0x13.
    cookie[5] = 0x13;
    QTest::newRow("wrong cookie") << row(cookie) << "";
    std::vector<std::uint8_t> cut = stunAnswerBytes(t, xorAt);
    // One byte short of the 20-byte header.
    cut.resize(19);
    QTest::newRow("shorter than a header") << row(cut) << "";
    // The explicit size keeps the embedded zero bytes. Bytes 4-7 are not the cookie, so a
    // header-sized datagram of the game's own is not mistaken for STUN.
    QTest::newRow("the game's own") << QByteArray(
                                           "PYON\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 20)
                                    << "";
}

void TestInternet::stunAnswers()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, mapped);
    // Must equal the transaction used to build the rows, or every row would read as "another
    // transaction".
    const StunTransaction t{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The span is a view over the QByteArray's bytes, which outlive the call.
    const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                             std::size_t(bytes.size()));
    const std::optional<StunAddress> a = stunMappedAddress(span, t);
    // An empty QString compares equal to the empty "mapped" column, so "no address" rows pass only
    // when nothing is returned.
    QCOMPARE(a ? QString::fromStdString(a->address.text() + ':' + std::to_string(a->port)) : QString(), mapped);
}

void TestInternet::stunRequest()
{
    const StunTransaction t{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const auto r = stunBindingRequest(t);
    // The request is a header alone: type 0x0001, length 0, the cookie and the transaction.
    const std::array<std::uint8_t, 20> expected{0, 1, 0, 0, 0x21, 0x12, 0xA4, 0x42, 1,  2,
                                                3, 4, 5, 6, 7,    8,    9,    10,   11, 12};
    QCOMPARE(r, expected);
    QVERIFY(looksLikeStun(r));
}

void TestInternet::mapperAsksInTurnAndTakesBack_data()
{
    QTest::addColumn<QString>("upnp"); // forwards, refuses or silent
    QTest::addColumn<QString>("natpmp");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("answer"); // the protocol and whether it forwarded, or none

    // The rows show the order. UPnP is asked first, and NAT-PMP only when UPnP is silent or
    // refuses. Remove goes only to a router that forwarded, and the lease is kLeaseSeconds.
    QTest::newRow("UPnP") << "forwards"
                          << "forwards" << QStringList{"upnp forward 47099 1200", "upnp remove"} << "upnp forwarded";
    QTest::newRow("NAT-PMP after UPnP") << "silent"
                                        << "forwards"
                                        << QStringList{"upnp forward 47099 1200", "natpmp forward 47099 1200",
                                                       "natpmp remove"}
                                        << "natpmp forwarded";
    QTest::newRow("NAT-PMP after UPnP refused")
        << "refuses"
        << "forwards" << QStringList{"upnp forward 47099 1200", "natpmp forward 47099 1200", "natpmp remove"}
        << "natpmp forwarded";
    // When NAT-PMP is silent, UPnP's refusal is what gets reported, not "none".
    QTest::newRow("UPnP's refusal told") << "refuses"
                                         << "silent"
                                         << QStringList{"upnp forward 47099 1200", "natpmp forward 47099 1200"}
                                         << "upnp refused";
    QTest::newRow("neither") << "silent"
                             << "silent" << QStringList{"upnp forward 47099 1200", "natpmp forward 47099 1200"}
                             << "none";
}

void TestInternet::mapperAsksInTurnAndTakesBack()
{
    QFETCH(QString, upnp);
    QFETCH(QString, natpmp);
    QFETCH(QStringList, calls);
    QFETCH(QString, answer);

    // "silent" means the router does not answer at all. "refuses" answers with forwarded=false.
    const auto answering = [](const QString &how, MappingProtocol protocol) -> std::optional<RouterAnswer> {
        if (how == "silent")
            return std::nullopt;
        return answerOf(protocol, "11.0.0.2", 47099, how == "forwards");
    };
    RouterLog log;
    std::vector<std::unique_ptr<HomeRouter>> routers;
    routers.push_back(std::make_unique<FakeRouter>(MappingProtocol::Upnp, answering(upnp, MappingProtocol::Upnp), log));
    routers.push_back(
        std::make_unique<FakeRouter>(MappingProtocol::NatPmp, answering(natpmp, MappingProtocol::NatPmp), log));
    std::mutex mutex;
    // This is set by the mapper's callback and read by the test, so both sides take mutex.
    std::optional<QString> answered;
    {
        // The mapper lives only in this block, and its destruction is what logs the "remove" calls
        // checked below.
        PortMapper mapper(std::move(routers), 47099, kLeaseSeconds,
                          [&](const std::optional<RouterAnswer> &a, std::optional<Ipv4>) {
                              std::lock_guard lock(mutex);
                              answered = !a ? QStringLiteral("none")
                                            : QString(a->protocol == MappingProtocol::Upnp ? "upnp" : "natpmp") +
                                                  (a->forwarded ? " forwarded" : " refused");
                          });
        // The comma expression keeps the lock_guard temporary alive until the end of the
        // expression, so has_value is read under the lock. QTRY keeps the event loop running while
        // it retries for up to 10 s.
        QTRY_VERIFY_WITH_TIMEOUT((std::lock_guard(mutex), answered.has_value()), 10000);
    }
    QCOMPARE(*answered, answer);
    QStringList seen;
    for (const std::string &c : log.taken())
        seen << QString::fromStdString(c);
    QCOMPARE(seen, calls);
}

void TestInternet::mapperRenewsTheLease()
{
    RouterLog log;
    std::vector<std::unique_ptr<HomeRouter>> routers;
    routers.push_back(
        std::make_unique<FakeRouter>(MappingProtocol::Upnp, answerOf(MappingProtocol::Upnp, "11.0.0.2", 5000), log));
    // The renewal callback counts only successful renewals.
    std::atomic<int> renewals{0};
    {
        // A lease of a second: renewed every half second.
        PortMapper mapper(
            std::move(routers), 5000, 1, [](const std::optional<RouterAnswer> &, std::optional<Ipv4>) {},
            [&](bool ok) {
                if (ok)
                    ++renewals;
            });
        // Two renewals of a one-second lease need about a second. The 20 s limit leaves room on a
        // loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(renewals >= 2, 20000);
    }
    const std::vector<std::string> calls = log.taken();
    // At least four calls: the first forward, two or more renewals, and the remove logged when the
    // mapper is destroyed.
    QVERIFY(calls.size() >= 4);
    // A renewal is the same forward request repeated with the same port and a lease of 1. Only the
    // last call is a remove.
    for (std::size_t k = 0; k + 1 < calls.size(); ++k)
        QCOMPARE(calls[k], std::string("upnp forward 5000 1"));
    QCOMPARE(calls.back(), std::string("upnp remove"));
}

void TestInternet::hostVerdictOverASocket_data()
{
    QTest::addColumn<bool>("routerAnswers");
    QTest::addColumn<QString>("routerExternal");
    QTest::addColumn<bool>("stunServer");
    QTest::addColumn<int>("kind");

    using K = Verdict::Kind;
    QTest::newRow("router forwards") << true << "11.0.0.2" << false << int(K::Reachable);
    QTest::newRow("router forwards, STUN agrees") << true << "11.0.0.2" << true << int(K::Reachable);
    QTest::newRow("router behind a provider's NAT") << true << "100.64.0.2" << true << int(K::CarrierGradeNat);
    // As in verdicts(), STUN alone leaves a host with no router at NoRouter.
    QTest::newRow("no router, STUN tells") << false << "" << true << int(K::NoRouter);
    QTest::newRow("no router, no STUN") << false << "" << false << int(K::NoRouter);
}

void TestInternet::hostVerdictOverASocket()
{
    QFETCH(bool, routerAnswers);
    QFETCH(QString, routerExternal);
    QFETCH(bool, stunServer);
    QFETCH(int, kind);

    // The game's socket, and a STUN server that sees it at 11.0.0.2:47099.
    QUdpSocket game;
    // Port 0 lets the system pick a free loopback port, so parallel runs do not clash.
    QVERIFY(game.bind(QHostAddress::LocalHost, 0));
    QUdpSocket stun;
    QVERIFY(stun.bind(QHostAddress::LocalHost, 0));
    int stunRequests = 0;
    connect(&stun, &QUdpSocket::readyRead, this, [&] {
        while (stun.hasPendingDatagrams()) {
            const QNetworkDatagram d = stun.receiveDatagram();
            const QByteArray b = d.data();
            // Anything that is not a 20-byte request passing looksLikeStun is skipped and not
            // counted.
            if (b.size() != 20 || !looksLikeStun({reinterpret_cast<const std::uint8_t *>(b.constData()), 20}))
                continue;
            ++stunRequests;
            StunTransaction t;
            // The datagram is exactly 20 bytes, so bytes 8 to the end are the 12 transaction
            // bytes, echoed back as a real server would.
            std::copy(b.begin() + 8, b.end(), t.begin());
            const auto answer = stunAnswerBytes(t, addressAttribute(0x0020, ip("11.0.0.2"), 47099));
            // A stranger's answer first: it must be ignored.
            const auto wrong = stunAnswerBytes(t, addressAttribute(0x0020, ip("11.6.6.6"), 1));
            // The unbound socket is given an ephemeral port when it writes. Its answer carries the
            // right transaction but comes from another port, so HostReach must match the sender as
            // well as the transaction.
            QUdpSocket stranger;
            stranger.writeDatagram(reinterpret_cast<const char *>(wrong.data()), qint64(wrong.size()),
                                   d.senderAddress(), quint16(d.senderPort()));
            stun.writeDatagram(reinterpret_cast<const char *>(answer.data()), qint64(answer.size()), d.senderAddress(),
                               quint16(d.senderPort()));
        }
    });

    RouterLog log;
    std::vector<std::unique_ptr<HomeRouter>> routers;
    // A router that answers nothing gets std::nullopt, which behaves like the "silent" router in
    // the mapper test.
    routers.push_back(std::make_unique<FakeRouter>(
        MappingProtocol::Upnp,
        routerAnswers ? std::optional(answerOf(MappingProtocol::Upnp, qPrintable(routerExternal), 47099))
                      : std::nullopt,
        log, ip("192.168.1.2")));
    HostReach::Options options;
    options.port = 47099;
    options.askRouter = true;
    if (stunServer)
        options.stun = net::HostAndPort{"127.0.0.1", stun.localPort()};
    // HostReach sends through the game's socket via this function, so STUN answers arrive on the
    // game socket, which hands them back below.
    auto reach = std::make_unique<HostReach>(
        options, std::move(routers), [&](std::span<const std::uint8_t> bytes, const QHostAddress &to, quint16 port) {
            game.writeDatagram(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()), to, port);
        });
    connect(&game, &QUdpSocket::readyRead, this, [&] {
        while (game.hasPendingDatagrams()) {
            const QNetworkDatagram d = game.receiveDatagram();
            const QByteArray b = d.data();
            // Every datagram reaches stunAnswer with its sender, the stranger's included. The
            // filtering is left to HostReach.
            reach->stunAnswer({reinterpret_cast<const std::uint8_t *>(b.constData()), std::size_t(b.size())},
                              d.senderAddress(), quint16(d.senderPort()));
        }
    });
    QSignalSpy judged(reach.get(), &HostReach::judged);
    QVERIFY(judged.wait(10000));
    // The first emission's first argument, readable as a Verdict because of the metatype declared
    // at the top.
    const Verdict v = judged.first().first().value<Verdict>();
    QCOMPARE(int(v.kind), kind);
    // Every fact in, the verdict does not wait for the deadline.
    QVERIFY(reach->verdictMs() < kVerdictWithinMs);
    QCOMPARE(v.localAddress, std::optional(ip("192.168.1.2")));
    if (stunServer) {
        QVERIFY(stunRequests >= 1);
        QCOMPARE(v.publicAddress, std::optional(ip("11.0.0.2")));
    }
    if (v.kind == Verdict::Kind::Reachable)
        QCOMPARE(v.address, ip("11.0.0.2"));
    // Destroying HostReach is what takes the router's forward back.
    reach.reset();
    // Destroyed, the host leaves no forward behind.
    const std::vector<std::string> calls = log.taken();
    // When the router forwarded, the last call must be the remove. When it stayed silent, the
    // forward is the last call, so no remove is sent for a forward that was never made.
    QCOMPARE(calls.back(), std::string(routerAnswers ? "upnp remove" : "upnp forward 47099 1200"));
}

void TestInternet::routerLateChangesTheVerdict()
{
    // A router that takes longer than the verdict's deadline: the host says
    // what it knows in time, then the better news.
    class SlowRouter final : public HomeRouter {
    public:
        std::optional<RouterAnswer> forward(std::uint16_t port, int) override
        {
            // The router sleeps 500 ms past the deadline, so the first verdict has to be given
            // without the router's answer.
            QThread::msleep(kVerdictWithinMs + 500);
            return answerOf(MappingProtocol::Upnp, "11.0.0.2", port);
        }
        void remove() override {}
    };
    std::vector<std::unique_ptr<HomeRouter>> routers;
    routers.push_back(std::make_unique<SlowRouter>());
    HostReach::Options options;
    options.port = 47099;
    // No STUN server is configured, so the send function is never needed and does nothing.
    HostReach reach(options, std::move(routers), [](std::span<const std::uint8_t>, const QHostAddress &, quint16) {});
    QSignalSpy judged(&reach, &HostReach::judged);
    // Two emissions are expected: NoRouter at the deadline, then Reachable once the slow forward
    // returns.
    QTRY_COMPARE_WITH_TIMEOUT(judged.size(), 2, 30000);
    QCOMPARE(int(judged.at(0).first().value<Verdict>().kind), int(Verdict::Kind::NoRouter));
    QCOMPARE(int(judged.at(1).first().value<Verdict>().kind), int(Verdict::Kind::Reachable));
}

// No GUI application is made, but an event loop still runs, and the socket signals and the QTRY
// macros above need one.
QTEST_GUILESS_MAIN(TestInternet)
#include "test_internet.moc"
