// The host's reach on a virtual clock: when the verdict comes and what it
// says as the routers' and the STUN server's news arrive, the STUN requests
// and the lease's renewals on time, answers from strangers ignored; then
// the mapper's own thread against fake routers: asked in turn, renewed, and
// stopped without its owner ever waiting on a router.
#include "network/host_reach.h"
#include "reach_fakes.h"

#include <QDeadlineTimer>
#include <QTest>

using namespace poyonpa;
using namespace poyonpa::internet;
using poyonpa::net::HostReach;

namespace {

// A mapper whose news the test writes and whose renewals it counts, all on
// the test's thread.
struct MapperScript {
    // Queued by the test as routers' answers arriving; takeNews hands them all over at once, so
    // one pushed item reaches HostReach only once.
    std::vector<MapperNews> news;
    int renewals = 0;
};

class ScriptedMapper final : public PortMapper {
public:
    ScriptedMapper(std::shared_ptr<MapperScript> script, int leaseSeconds)
        : script_(std::move(script)), leaseSeconds_(leaseSeconds)
    {}
    // std::exchange returns everything pushed since the last call and leaves the queue empty, so a
    // second call in the same frame returns nothing.
    std::vector<MapperNews> takeNews() override { return std::exchange(script_->news, {}); }
    // Only counts the call: leaseRenewals checks the count against each due time, and the answer
    // to a renewal reaches HostReach only when the test pushes news marked as a renewal.
    void renew() override { ++script_->renewals; }
    int leaseSeconds() const override { return leaseSeconds_; }

private:
    // Shared with Host, so the test can still push news after the mapper has been moved into
    // HostReach.
    std::shared_ptr<MapperScript> script_;
    int leaseSeconds_;
};

// Host's send callback compares every request with the binding request built from this
// transaction, and stunFrom answers with it unless a test passes another.
const StunTransaction kTransaction{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
// The only sender whose answers count; a different address or only a different port is treated as
// a stranger.
const std::string kServer = "192.0.2.10:3478";

// A null answer is how a router that answered nothing is told; renewal is false for a router's
// first answer and true for the answer to renew().
MapperNews routerNews(bool renewal, std::optional<RouterAnswer> answer)
{
    MapperNews n;
    n.renewal = renewal;
    n.answer = answer;
    return n;
}

// Gives the names used in the data tables' expected strings, so toldTexts can be compared as plain
// text.
QString kindName(Verdict::Kind kind)
{
    using K = Verdict::Kind;
    switch (kind) {
    case K::Reachable: return "Reachable";
    case K::NoRouter: return "NoRouter";
    case K::RouterRefused: return "RouterRefused";
    case K::BehindAnotherNat: return "BehindAnotherNat";
    case K::CarrierGradeNat: return "CarrierGradeNat";
    case K::NoRouterAsked: return "NoRouterAsked";
    case K::AddressUntold: return "AddressUntold";
    case K::ForwardLost: return "ForwardLost";
    }
    // Reached only if the kind holds a value outside the enumerators listed above.
    return "?";
}

// "TIME KIND", with " ADDRESS:PORT" when a friend can join there.
QString toldText(std::int64_t at, const Verdict &v)
{
    QString text = QString::number(at) + ' ' + kindName(v.kind);
    if (v.kind == Verdict::Kind::Reachable)
        text += ' ' + QString::fromStdString(v.address.text()) + ':' + QString::number(v.port);
    return text;
}

// A host at 192.168.1.2, port 47099, on a virtual clock: the STUN requests
// it sent and the verdicts it told, each with its time.
struct Host {
    // With askRouter false no mapper is given, so HostReach runs without a router; the script
    // member is already built here, since members are initialised before this body runs.
    Host(bool askRouter, bool stunAsked, int leaseSeconds = kLeaseSeconds)
    {
        HostReach::Options options;
        options.port = 47099;
        options.localAddress = ip("192.168.1.2");
        options.stunAsked = stunAsked;
        options.transaction = kTransaction;
        std::unique_ptr<PortMapper> mapper;
        if (askRouter)
            mapper = std::make_unique<ScriptedMapper>(script, leaseSeconds);
        // Every request must be byte-for-byte the binding request for kTransaction, and each one
        // is recorded with the virtual time and the destination it was sent to.
        reach = std::make_unique<HostReach>(
            options, std::move(mapper),
            [this](std::span<const std::uint8_t> bytes, const std::string &to) {
                const auto request = stunBindingRequest(kTransaction);
                QCOMPARE(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                         std::vector<std::uint8_t>(request.begin(), request.end()));
                sent.emplace_back(now, to);
            },
            0);
        // Takes a verdict told already while constructing, which the row "nothing to ask: at once"
        // expects at time 0.
        take();
    }
    void frame()
    {
        // One frame: advance to the current virtual time, then record at most one verdict, stamped
        // with that time.
        reach->advance(now);
        take();
    }
    // Frames of 20 ms up to `until`.
    void runTo(std::int64_t until)
    {
        // Steps are clamped to `until`: from 0 to 50 the frames run at 20, 40 and 50; when now is
        // already at or past `until`, no frame runs.
        while (now < until) {
            now = std::min(now + 20, until);
            frame();
        }
    }
    // Once a frame, as the session takes them.
    void take()
    {
        if (std::optional<Verdict> v = reach->takeVerdict())
            told.emplace_back(now, *v);
    }
    // The answer carries XOR-MAPPED-ADDRESS with the seen address and port 47099; taking the
    // verdict right after it stamps any verdict with the answer's own time instead of the next
    // frame's.
    void stunFrom(const std::string &from, Ipv4 seen, const StunTransaction &transaction = kTransaction)
    {
        const std::vector<std::uint8_t> bytes = stunAnswerBytes(transaction, addressAttribute(0x0020, seen, 47099));
        reach->stunAnswer(bytes, from, now);
        take();
    }
    QStringList toldTexts() const
    {
        QStringList texts;
        for (const auto &[at, v] : told)
            texts << toldText(at, v);
        return texts;
    }

    // Milliseconds on the virtual clock, starting at 0 and moved only by the test.
    std::int64_t now = 0;
    std::shared_ptr<MapperScript> script = std::make_shared<MapperScript>();
    // One entry per STUN request: the time it was sent and where to.
    std::vector<std::pair<std::int64_t, std::string>> sent;
    std::vector<std::pair<std::int64_t, Verdict>> told;
    // Declared last, so it is built after script and destroyed before sent and told, which its
    // send callback writes through `this`.
    std::unique_ptr<HostReach> reach;
};

// Maps data-table names to router answers; any other name, such as "nothing", gives no answer: a
// router that found nothing.
std::optional<RouterAnswer> answerNamed(const QString &name)
{
    if (name == "forwards")
        return answerOf(MappingProtocol::Upnp, "11.0.0.2", 47099);
    if (name == "forwards to 50001")
        return answerOf(MappingProtocol::NatPmp, "11.0.0.2", 50001);
    if (name == "forwards untold")
        return answerOf(MappingProtocol::Upnp, nullptr, 47099);
    if (name == "refuses")
        return answerOf(MappingProtocol::Upnp, "11.0.0.2", 0, false);
    return std::nullopt;
}

// The routers' thread tells through the mailbox, which is only read: it is
// looked at every few milliseconds until it holds something.
std::vector<MapperNews> awaitNews(PortMapper &mapper)
{
    std::vector<MapperNews> news;
    // Polls every 2 ms, letting Qt process events while waiting, until something arrives or 20 s
    // pass; on timeout the empty result makes the caller's size check fail.
    for (QDeadlineTimer limit(std::chrono::seconds(20)); news.empty() && !limit.hasExpired(); QTest::qWait(2))
        news = mapper.takeNews();
    return news;
}

std::optional<Verdict> awaitVerdict(HostReach &reach, std::int64_t nowMs)
{
    std::optional<Verdict> verdict;
    // The same nowMs is passed on every round, so the virtual clock stands still and only news
    // from the mapper's thread can bring the verdict; nullopt after 20 s.
    for (QDeadlineTimer limit(std::chrono::seconds(20)); !verdict && !limit.hasExpired(); QTest::qWait(2)) {
        reach.advance(nowMs);
        verdict = reach.takeVerdict();
    }
    return verdict;
}

} // namespace

// QtTest runs each private slot as a test, with a slot's _data companion supplying its rows.
class TestHostReach : public QObject {
    Q_OBJECT
private slots:
    void firstVerdict_data();
    void firstVerdict();
    void verdictWithinFiveSeconds();
    void stunRequests_data();
    void stunRequests();
    void stunAnswersOnlyFromTheServer_data();
    void stunAnswersOnlyFromTheServer();
    void leaseRenewals_data();
    void leaseRenewals();
    void verdictsOverTime_data();
    void verdictsOverTime();
    void mapperAsksInTurnAndTakesBack_data();
    void mapperAsksInTurnAndTakesBack();
    void mapperRenewsWhenAsked();
    void stoppingNeverWaitsOnARouter_data();
    void stoppingNeverWaitsOnARouter();
    void reachWithTheRoutersThread();
};

void TestHostReach::firstVerdict_data()
{
    QTest::addColumn<bool>("askRouter");
    // Router news is pushed only when the clock equals routerAt, so -1 never matches and the
    // router stays silent.
    QTest::addColumn<int>("routerAt"); // -1: the router never answers
    QTest::addColumn<QString>("router");
    // "none" leaves STUN unasked; "silent" registers the server at 0 but never answers; "not
    // found" reports no server at stunAt; "answers" answers at stunAt, seeing stunSees.
    QTest::addColumn<QString>("stun"); // none, silent, not found, answers
    QTest::addColumn<int>("stunAt");
    QTest::addColumn<QString>("stunSees");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("publicAddress"); // where to join once forwarded by hand

    // The row where router and STUN both stay silent expects NoRouter exactly at this deadline.
    const int deadline = int(net::kVerdictWithinMs);
    QTest::newRow("nothing to ask: at once") << false << -1 << ""
                                             << "none" << 0 << ""
                                             << "0 NoRouterAsked"
                                             << "";
    QTest::newRow("port mapping off, STUN tells") << false << -1 << ""
                                                  << "answers" << 300 << "11.0.0.2"
                                                  << "300 NoRouterAsked"
                                                  << "11.0.0.2";
    QTest::newRow("port mapping off, STUN server not found") << false << -1 << ""
                                                             << "not found" << 200 << ""
                                                             << "200 NoRouterAsked"
                                                             << "";
    QTest::newRow("port mapping off, STUN sees a shared address") << false << -1 << ""
                                                                  << "answers" << 300 << "100.64.0.2"
                                                                  << "300 CarrierGradeNat"
                                                                  << "";
    // A private address seen by STUN is not a public one: the verdict stays NoRouterAsked with no
    // public address.
    QTest::newRow("port mapping off, STUN sees a private address") << false << -1 << ""
                                                                   << "answers" << 300 << "10.1.2.3"
                                                                   << "300 NoRouterAsked"
                                                                   << "";
    QTest::newRow("router forwards") << true << 100 << "forwards"
                                     << "none" << 0 << ""
                                     << "100 Reachable 11.0.0.2:47099"
                                     << "";
    // Once STUN is asked, a forward at 100 is not told until STUN answers at 300; with STUN
    // unasked, as in the row above, the same forward is told at 100.
    QTest::newRow("router forwards, STUN agrees later") << true << 100 << "forwards"
                                                        << "answers" << 300 << "11.0.0.2"
                                                        << "300 Reachable 11.0.0.2:47099"
                                                        << "11.0.0.2";
    // STUN's answer at 300 comes first, but the verdict waits for the router's forward at 700.
    QTest::newRow("STUN first, router later") << true << 700 << "forwards"
                                              << "answers" << 300 << "11.0.0.2"
                                              << "700 Reachable 11.0.0.2:47099"
                                              << "11.0.0.2";
    QTest::newRow("router and STUN silent: the deadline")
        << true << -1 << ""
        << "silent" << 0 << "" << QString::number(deadline) + " NoRouter"
        << "";
    QTest::newRow("no router answers") << true << 100 << "nothing"
                                       << "none" << 0 << ""
                                       << "100 NoRouter"
                                       << "";
    // The router's empty answer at 100 is not told until STUN answers at 200; STUN's address
    // becomes the public one.
    QTest::newRow("no router answers, STUN tells") << true << 100 << "nothing"
                                                   << "answers" << 200 << "11.0.0.2"
                                                   << "200 NoRouter"
                                                   << "11.0.0.2";
    QTest::newRow("no router answers, STUN sees a shared address") << true << 100 << "nothing"
                                                                   << "answers" << 200 << "100.64.0.2"
                                                                   << "200 CarrierGradeNat"
                                                                   << "";
    QTest::newRow("router forwards without its address") << true << 100 << "forwards untold"
                                                         << "none" << 0 << ""
                                                         << "100 AddressUntold"
                                                         << "";
    // The router forwarded without telling its address; STUN's address completes it, so the
    // verdict is Reachable on 11.0.0.2.
    QTest::newRow("router forwards without its address, STUN tells") << true << 100 << "forwards untold"
                                                                     << "answers" << 200 << "11.0.0.2"
                                                                     << "200 Reachable 11.0.0.2:47099"
                                                                     << "11.0.0.2";
    QTest::newRow("router refuses") << true << 100 << "refuses"
                                    << "none" << 0 << ""
                                    << "100 RouterRefused"
                                    << "";
}

void TestHostReach::firstVerdict()
{
    QFETCH(bool, askRouter);
    QFETCH(int, routerAt);
    QFETCH(QString, router);
    QFETCH(QString, stun);
    QFETCH(int, stunAt);
    QFETCH(QString, stunSees);
    QFETCH(QString, told);
    QFETCH(QString, publicAddress);

    Host host(askRouter, stun != "none");
    if (stun == "silent" || stun == "answers")
        host.reach->stunServerAt(kServer, 0);
    // Events happen when the clock equals their time, before that frame runs; stepping by 20 means
    // every event time in the table must be a multiple of 20 to be hit.
    for (; host.now < 2 * net::kVerdictWithinMs; host.now += 20) {
        if (host.now == routerAt)
            host.script->news.push_back(routerNews(false, answerNamed(router)));
        // stunFrom takes the verdict itself, so one caused by the answer is stamped stunAt rather
        // than the frame after it.
        if (host.now == stunAt && stun == "answers")
            host.stunFrom(kServer, ip(qPrintable(stunSees)));
        if (host.now == stunAt && stun == "not found")
            host.reach->stunServerAt(std::nullopt, host.now);
        host.frame();
    }
    // Told once: nothing after it changes the facts.
    QCOMPARE(host.toldTexts(), QStringList{told});
    // Reached only when the comparison above passed, so exactly one verdict is in the list.
    const Verdict &v = host.told.front().second;
    // Compared as text, empty when the verdict gives no public address.
    QCOMPARE(v.publicAddress ? QString::fromStdString(v.publicAddress->text()) : QString(), publicAddress);
    QCOMPARE(v.localAddress, std::optional(ip("192.168.1.2")));
    QCOMPARE(v.localPort, quint16(47099));
}

void TestHostReach::verdictWithinFiveSeconds()
{
    // The README's promise, with a router and a STUN server that never
    // answer; but not before both router protocols had their wait.
    Host host(true, true);
    // The STUN server is registered but never answered, and the mapper's script never gets news.
    host.reach->stunServerAt(kServer, 0);
    host.runTo(5000);
    QCOMPARE(host.told.size(), std::size_t(1));
    QCOMPARE(int(host.told.front().second.kind), int(Verdict::Kind::NoRouter));
    // The verdict must not come before both router protocols had their full wait, even though it
    // must come within 5000 ms.
    QVERIFY(host.told.front().first >= kUpnpDiscoverMs + kNatPmpWaitMs);
}

void TestHostReach::stunRequests_data()
{
    // sentAt lists the request times separated by spaces, empty when none is sent.
    QTest::addColumn<int>("serverAt");
    QTest::addColumn<int>("answerAt"); // -1: never
    QTest::addColumn<QString>("sentAt");

    // A silent server is asked again every 500 ms; no request is sent after the verdict.
    QTest::newRow("silent: again every 500 ms until the verdict")
        << 0 << -1 << "0 500 1000 1500 2000 2500 3000 3500 4000";
    // The answer at 1210 stops the requests: none is sent at 1500.
    QTest::newRow("answered: no more") << 0 << 1210 << "0 500 1000";
    // Requests count their 500 ms from when the server was found, not from time 0.
    QTest::newRow("found late") << 700 << -1 << "700 1200 1700 2200 2700 3200 3700 4200";
    QTest::newRow("found after the verdict: nothing sent") << 4600 << -1 << "";
}

void TestHostReach::stunRequests()
{
    QFETCH(int, serverAt);
    QFETCH(int, answerAt);
    QFETCH(QString, sentAt);

    Host host(false, true);
    // Frames are 10 ms here, so serverAt and answerAt must be multiples of 10 to be hit.
    while (host.now < 10000) {
        if (host.now == serverAt)
            host.reach->stunServerAt(kServer, host.now);
        if (host.now == answerAt)
            host.stunFrom(kServer, ip("11.0.0.2"));
        host.runTo(host.now + 10);
    }
    QStringList times;
    for (const auto &[at, to] : host.sent) {
        times << QString::number(at);
        // Every request goes to the registered server.
        QCOMPARE(to, kServer);
    }
    QCOMPARE(times.join(' '), sentAt);
}

void TestHostReach::stunAnswersOnlyFromTheServer_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("ourTransaction");
    QTest::addColumn<int>("at");
    QTest::addColumn<bool>("taken");

    // Only the exact server address and port, with our transaction, before the verdict, gives the
    // public address.
    QTest::newRow("the server") << QString::fromStdString(kServer) << true << 300 << true;
    QTest::newRow("another address") << "192.0.2.11:3478" << true << 300 << false;
    QTest::newRow("the server's address, another port") << "192.0.2.10:3479" << true << 300 << false;
    QTest::newRow("another transaction") << QString::fromStdString(kServer) << false << 300 << false;
    QTest::newRow("after the verdict") << QString::fromStdString(kServer) << true << 4600 << false;
}

void TestHostReach::stunAnswersOnlyFromTheServer()
{
    QFETCH(QString, from);
    QFETCH(bool, ourTransaction);
    QFETCH(int, at);
    QFETCH(bool, taken);

    Host host(false, true);
    host.reach->stunServerAt(kServer, 0);
    host.runTo(at);
    host.stunFrom(from.toStdString(), ip("11.0.0.2"),
                  ourTransaction ? kTransaction : StunTransaction{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    host.runTo(10000);
    QCOMPARE(host.told.size(), std::size_t(1));
    QCOMPARE(host.told.front().first, taken ? std::int64_t(at) : net::kVerdictWithinMs);
    QCOMPARE(host.told.front().second.publicAddress, taken ? std::optional(ip("11.0.0.2")) : std::nullopt);
}

void TestHostReach::leaseRenewals_data()
{
    // A lease of 0 means the router granted the time asked for, kLeaseSeconds.
    QTest::addColumn<int>("leaseSeconds"); // granted by the router; 0: as asked
    QTest::addColumn<bool>("untilRemoved");
    QTest::addColumn<bool>("renewalGranted");
    QTest::addColumn<qint64>("firstAfter"); // -1: never
    QTest::addColumn<qint64>("thenAfter");

    // 1200 s asked for, renewed at half: 600000 ms; a 60 s lease from the router gives 30000 ms; a
    // refused renewal is tried again after 30000 ms; a router keeping the forward until removed is
    // never renewed.
    QTest::newRow("the lease asked for: at half its time") << 0 << false << true << qint64(600000) << qint64(600000);
    QTest::newRow("the router's own lease") << 60 << false << true << qint64(30000) << qint64(30000);
    QTest::newRow("a refused renewal: again sooner") << 0 << false << false << qint64(600000) << qint64(30000);
    QTest::newRow("a router that keeps no lease: never") << 0 << true << true << qint64(-1) << qint64(-1);
}

void TestHostReach::leaseRenewals()
{
    QFETCH(int, leaseSeconds);
    QFETCH(bool, untilRemoved);
    QFETCH(bool, renewalGranted);
    QFETCH(qint64, firstAfter);
    QFETCH(qint64, thenAfter);

    // The rows' 600000 ms follow from this 1200 s lease.
    QCOMPARE(kLeaseSeconds, 1200);
    Host host(true, false);
    RouterAnswer answer = *answerNamed("forwards");
    answer.leaseSeconds = leaseSeconds;
    answer.untilRemoved = untilRemoved;
    // The first answer is taken in the frame at 20, which starts the lease.
    host.script->news.push_back(routerNews(false, answer));
    host.runTo(20);
    if (firstAfter < 0) {
        // Runs three whole asked-for leases, 3600000 ms, to show no renewal is ever asked.
        host.runTo(3 * 1200 * 1000);
        QCOMPARE(host.script->renewals, 0);
        return;
    }
    // Each renewal's answer starts the wait for the next.
    RouterAnswer renewed = answer;
    renewed.forwarded = renewalGranted;
    std::int64_t answeredAt = host.now;
    for (int renewal = 1; renewal <= 3; ++renewal) {
        // First row: answered at 20, so the first renewal is due at 600020; none by 600000, one at
        // 600020; its answer is taken at 600040, so the next is due at 1200040.
        const std::int64_t due = answeredAt + (renewal == 1 ? firstAfter : thenAfter);
        host.runTo(due - 20);
        QCOMPARE(host.script->renewals, renewal - 1);
        host.runTo(due);
        QCOMPARE(host.script->renewals, renewal);
        // Granted or refused per row; a refused one makes thenAfter the shorter wait.
        host.script->news.push_back(routerNews(true, renewed));
        host.runTo(due + 20);
        answeredAt = host.now;
    }
}

void TestHostReach::verdictsOverTime_data()
{
    // Each event is "TIME WHAT", with "renewal " before WHAT when it answers a renewal, for
    // example "600100 renewal refuses".
    QTest::addColumn<QString>("events"); // "TIME WHAT; …": the router's first answer, or its renewal's
    QTest::addColumn<QStringList>("told");

    // No router answered by the deadline, so NoRouter is told at 4500; a forward arriving at 6000
    // still brings a second verdict.
    QTest::newRow("a late router's forward")
        << "6000 forwards" << QStringList{"4500 NoRouter", "6000 Reachable 11.0.0.2:47099"};
    QTest::newRow("a late router's silence is no news") << "6000 nothing" << QStringList{"4500 NoRouter"};
    // A renewal with the same forward tells nothing new; one refused, silent or to another port
    // does.
    QTest::newRow("a renewal as before is no news")
        << "100 forwards; 600100 renewal forwards" << QStringList{"100 Reachable 11.0.0.2:47099"};
    QTest::newRow("a renewal refused, then granted")
        << "100 forwards; 600100 renewal refuses; 630100 renewal forwards"
        << QStringList{"100 Reachable 11.0.0.2:47099", "600100 ForwardLost", "630100 Reachable 11.0.0.2:47099"};
    QTest::newRow("the router silent at the renewal")
        << "100 forwards; 600100 renewal nothing" << QStringList{"100 Reachable 11.0.0.2:47099", "600100 ForwardLost"};
    QTest::newRow("a renewal to another port")
        << "100 forwards; 600100 renewal forwards to 50001"
        << QStringList{"100 Reachable 11.0.0.2:47099", "600100 Reachable 11.0.0.2:50001"};
    QTest::newRow("a renewal lost without an address")
        << "100 forwards untold; 600100 renewal refuses" << QStringList{"100 AddressUntold", "600100 ForwardLost"};
}

void TestHostReach::verdictsOverTime()
{
    QFETCH(QString, events);
    QFETCH(QStringList, told);

    Host host(true, false);
    // "600100 renewal refuses" gives at 600100, renewal true and what "refuses"; the eight
    // characters cut are "renewal ".
    for (const QString &event : events.split(QStringLiteral("; "))) {
        const qsizetype space = event.indexOf(' ');
        const std::int64_t at = event.left(space).toLongLong();
        QString what = event.mid(space + 1);
        const bool renewal = what.startsWith(QStringLiteral("renewal "));
        if (renewal)
            what = what.mid(8);
        // News is pushed after the frame at at - 20, so the frame at `at` takes it and the verdict
        // is stamped with the event's time.
        host.runTo(at - 20);
        host.script->news.push_back(routerNews(renewal, answerNamed(what)));
        host.runTo(at);
    }
    // Ten more seconds catch any further verdict that should not come.
    host.runTo(host.now + 10000);
    QCOMPARE(host.toldTexts(), told);
}

void TestHostReach::mapperAsksInTurnAndTakesBack_data()
{
    QTest::addColumn<QString>("upnp"); // forwards, refuses or nothing
    QTest::addColumn<QString>("natpmp");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("answer"); // the protocol and whether it forwarded, or none

    // UPnP is asked first and NAT-PMP only when UPnP did not forward; only the router that
    // forwarded gets "remove", once the mapper is destroyed.
    QTest::newRow("UPnP") << "forwards"
                          << "forwards" << QStringList{"upnp forward 47099 1200", "upnp remove"} << "upnp forwarded";
    QTest::newRow("NAT-PMP after UPnP") << "nothing"
                                        << "forwards"
                                        << QStringList{"upnp forward 47099 1200", "natpmp forward 47099 1200",
                                                       "natpmp remove"}
                                        << "natpmp forwarded";
    QTest::newRow("NAT-PMP after UPnP refused")
        << "refuses"
        << "forwards" << QStringList{"upnp forward 47099 1200", "natpmp forward 47099 1200", "natpmp remove"}
        << "natpmp forwarded";
    // Neither forwarded, and the answer told is UPnP's refusal rather than NAT-PMP's silence.
    QTest::newRow("UPnP's refusal told") << "refuses"
                                         << "nothing"
                                         << QStringList{"upnp forward 47099 1200", "natpmp forward 47099 1200"}
                                         << "upnp refused";
    QTest::newRow("neither") << "nothing"
                             << "nothing" << QStringList{"upnp forward 47099 1200", "natpmp forward 47099 1200"}
                             << "none";
}

void TestHostReach::mapperAsksInTurnAndTakesBack()
{
    QFETCH(QString, upnp);
    QFETCH(QString, natpmp);
    QFETCH(QStringList, calls);
    QFETCH(QString, answer);

    // "nothing" is no answer; "refuses" is an answer with forwarded false.
    const auto answering = [](const QString &how, MappingProtocol protocol) -> std::optional<RouterAnswer> {
        if (how == "nothing")
            return std::nullopt;
        return answerOf(protocol, "11.0.0.2", 47099, how == "forwards");
    };
    auto log = std::make_shared<RouterLog>();
    std::vector<std::unique_ptr<HomeRouter>> routers;
    // Only the UPnP router knows a local address, and every row expects it in the news, even where
    // NAT-PMP forwarded.
    routers.push_back(std::make_unique<FakeRouter>(
        MappingProtocol::Upnp, std::vector{answering(upnp, MappingProtocol::Upnp)}, log, ip("192.168.1.7")));
    routers.push_back(std::make_unique<FakeRouter>(MappingProtocol::NatPmp,
                                                   std::vector{answering(natpmp, MappingProtocol::NatPmp)}, log));
    // With no lease given, the log shows 1200 s asked for.
    std::unique_ptr<PortMapper> mapper = PortMapper::start(std::move(routers), 47099);
    const std::vector<MapperNews> news = awaitNews(*mapper);
    QCOMPARE(news.size(), std::size_t(1));
    QVERIFY(!news[0].renewal);
    const std::optional<RouterAnswer> &a = news[0].answer;
    QCOMPARE(!a ? QStringLiteral("none")
                : QString(a->protocol == MappingProtocol::Upnp ? "upnp" : "natpmp") +
                      (a->forwarded ? " forwarded" : " refused"),
             answer);
    QCOMPARE(news[0].local, std::optional(ip("192.168.1.7")));
    // Destroying the mapper leads to the removals; awaitCalls waits for at least the expected
    // count, and the comparison below catches any extra call.
    mapper.reset();
    QVERIFY(log->awaitCalls(std::size_t(calls.size())));
    QVERIFY(PortMapper::awaitTakenBack(std::chrono::seconds(20)));
    QStringList seen;
    for (const std::string &c : log->taken())
        seen << QString::fromStdString(c);
    QCOMPARE(seen, calls);
}

void TestHostReach::mapperRenewsWhenAsked()
{
    auto log = std::make_shared<RouterLog>();
    std::vector<std::unique_ptr<HomeRouter>> routers;
    // First answer forwards, second refuses; the last answer repeats for any further call.
    routers.push_back(std::make_unique<FakeRouter>(
        MappingProtocol::Upnp,
        std::vector<std::optional<RouterAnswer>>{answerOf(MappingProtocol::Upnp, "11.0.0.2", 5000),
                                                 answerOf(MappingProtocol::Upnp, "11.0.0.2", 5000, false)},
        log));
    // The third argument is the lease asked for, seen as 60 in every logged forward.
    std::unique_ptr<PortMapper> mapper = PortMapper::start(std::move(routers), 5000, 60);
    QCOMPARE(mapper->leaseSeconds(), 60);
    std::vector<MapperNews> news = awaitNews(*mapper);
    QCOMPARE(news.size(), std::size_t(1));
    QVERIFY(news[0].answer && news[0].answer->forwarded);
    // A renewal is a second forward call, and its news is marked as a renewal.
    mapper->renew();
    news = awaitNews(*mapper);
    QCOMPARE(news.size(), std::size_t(1));
    QVERIFY(news[0].renewal);
    QVERIFY(news[0].answer && !news[0].answer->forwarded);
    mapper.reset();
    QVERIFY(log->awaitCalls(3));
    // The forward is still removed when the mapper goes, even after the renewal was refused.
    QCOMPARE(log->taken(), (std::vector<std::string>{"upnp forward 5000 60", "upnp forward 5000 60", "upnp remove"}));
}

void TestHostReach::stoppingNeverWaitsOnARouter_data()
{
    QTest::addColumn<bool>("forwards");
    QTest::addColumn<QStringList>("calls");

    // A forward that lands after stopping is removed at once; a router that found nothing gets no
    // removal.
    QTest::newRow("a router still asked, that then forwards")
        << true << QStringList{"upnp forward 47099 1200", "upnp remove"};
    QTest::newRow("a router still asked, that then finds nothing") << false << QStringList{"upnp forward 47099 1200"};
}

void TestHostReach::stoppingNeverWaitsOnARouter()
{
    QFETCH(bool, forwards);
    QFETCH(QStringList, calls);

    // The router holds its call until the gate opens: the mapper, and the
    // reach that owns it, are gone before it answers.
    auto log = std::make_shared<RouterLog>();
    auto gate = std::make_shared<Gate>();
    std::vector<std::unique_ptr<HomeRouter>> routers;
    routers.push_back(std::make_unique<FakeRouter>(
        MappingProtocol::Upnp,
        std::vector<std::optional<RouterAnswer>>{forwards ? answerNamed("forwards") : std::nullopt}, log, std::nullopt,
        gate));
    auto reach = std::make_unique<HostReach>(
        HostReach::Options{47099, {}, false, kTransaction}, PortMapper::start(std::move(routers), 47099),
        [](std::span<const std::uint8_t>, const std::string &) {}, 0);
    // Waits until the mapper's thread is inside the router's forward call, held at the gate.
    QVERIFY(gate->awaitHeld());
    reach->advance(20);
    // Must return while the call is still held: the gate is opened only afterwards, so waiting on
    // the router here would never end.
    reach.reset();
    // The fake router logs only after the gate lets its call through.
    QVERIFY(log->taken().empty());
    // The held call finishes on the mapper's thread after reach is gone; log and gate are shared
    // pointers, so they outlive the test's own references.
    gate->openIt();
    // Stopped before it answered, the thread takes a forward back at once.
    QVERIFY(log->awaitCalls(std::size_t(calls.size())));
    QVERIFY(PortMapper::awaitTakenBack(std::chrono::seconds(20)));
    QStringList seen;
    for (const std::string &c : log->taken())
        seen << QString::fromStdString(c);
    QCOMPARE(seen, calls);
}

void TestHostReach::reachWithTheRoutersThread()
{
    // UPnP silent, NAT-PMP forwards and says where this machine is: the
    // verdict comes once the thread has told, the clock standing still.
    auto log = std::make_shared<RouterLog>();
    std::vector<std::unique_ptr<HomeRouter>> routers;
    // UPnP answers nothing; NAT-PMP forwards to 50001 and tells its local address.
    routers.push_back(std::make_unique<FakeRouter>(MappingProtocol::Upnp,
                                                   std::vector<std::optional<RouterAnswer>>{std::nullopt}, log));
    routers.push_back(std::make_unique<FakeRouter>(
        MappingProtocol::NatPmp, std::vector{answerNamed("forwards to 50001")}, log, ip("192.168.1.77")));
    HostReach reach(
        HostReach::Options{47099, ip("192.168.1.2"), false, kTransaction}, PortMapper::start(std::move(routers), 47099),
        [](std::span<const std::uint8_t>, const std::string &) {}, 0);
    // The clock stays at 100, so the verdict can only come from the thread's news.
    const std::optional<Verdict> v = awaitVerdict(reach, 100);
    QVERIFY(v);
    QCOMPARE(toldText(100, *v), QStringLiteral("100 Reachable 11.0.0.2:50001"));
    QCOMPARE(int(v->openedBy), int(MappingProtocol::NatPmp));
    QCOMPARE(v->localAddress, std::optional(ip("192.168.1.77")));
}

// Builds main without a GUI application; the moc include is needed because the Q_OBJECT class is
// declared in this file.
QTEST_GUILESS_MAIN(TestHostReach)
#include "test_host_reach.moc"
