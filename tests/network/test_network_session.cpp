// The network session as both front-ends play it, over a virtual network:
// its events in order, the recording's and the report's rules, a joiner's
// host looked up, a host that gives up, a leave that ends in time.
#include "network/network_session.h"
#include "script/script_runner.h"
#include "virtual_network.h"

#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

using namespace poyonpa;
using namespace poyonpa::net;
using poyonpa::testing::VirtualNetwork;
using poyonpa::testing::VirtualTransport;
using Kind = SessionEvent::Kind;

namespace {

constexpr const char *kHostAt = "10.0.0.1";

// A side and everything it was told.
struct Side final : SessionListener {
    Session match;
    VirtualTransport transport;
    NetworkSession session;
    std::vector<SessionEvent> events;

    Side(VirtualNetwork &network, const std::string &address, SessionOptions options,
         NetworkSession::Routers routers = {})
        : transport(network, addressText(address, options.host ? options.port : 40000),
                    options.host ? options.port : 40000),
          session(match, transport, options, routers ? std::move(routers) : noRouters, countingRandom())
    {
        session.setListener(this);
    }
    ~Side() { session.setListener(nullptr); }
    void happened(const SessionEvent &event) override { events.push_back(event); }

    std::vector<Kind> kinds() const
    {
        std::vector<Kind> k;
        for (const SessionEvent &e : events)
            k.push_back(e.kind);
        return k;
    }
    const SessionEvent *last(Kind kind) const
    {
        for (auto e = events.rbegin(); e != events.rend(); ++e)
            if (e->kind == kind)
                return &*e;
        return nullptr;
    }
    EndReason endReason() const { return last(Kind::Ended) ? last(Kind::Ended)->end.how.reason : EndReason::None; }

    static std::vector<std::unique_ptr<internet::HomeRouter>> noRouters() { return {}; }
    static std::function<std::uint64_t()> countingRandom()
    {
        return [n = std::uint64_t(0x9e3779b97f4a7c15)]() mutable { return n += 0x9e3779b97f4a7c15; };
    }
};

SessionOptions hosting()
{
    SessionOptions o;
    o.host = true;
    o.port = 47099;
    return o;
}

SessionOptions joining(std::string host = kHostAt)
{
    SessionOptions o;
    o.host = false;
    o.join = {std::move(host), 47099};
    return o;
}

std::string fileText(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A router that never answers.
struct SilentRouter final : internet::HomeRouter {
    std::optional<internet::RouterAnswer> forward(std::uint16_t, int) override { return std::nullopt; }
    void remove() override {}
};

} // namespace

class TestNetworkSession : public QObject {
    Q_OBJECT

private slots:
    // A whole game: each side hears of it in the same order, and the two
    // recordings are the same bytes.
    void aWholeGameIsToldInOrder()
    {
        QTemporaryDir folder;
        VirtualNetwork network;
        Side host(network, kHostAt, hosting());
        Side joiner(network, "10.0.0.2", joining());
        const std::filesystem::path hostFile = folder.filePath("host.rec").toStdString();
        const std::filesystem::path joinerFile = folder.filePath("join.rec").toStdString();
        QCOMPARE(int(host.session.recordTo(hostFile, false)), int(NetworkSession::RecordingProblem::None));
        QCOMPARE(int(joiner.session.recordTo(joinerFile, false)), int(NetworkSession::RecordingProblem::None));
        host.session.start();
        joiner.session.start();
        joiner.session.game().steer({1, Left}, true);
        network.run(3000);
        joiner.session.quit();
        network.run(2000);
        // Every host is told who can reach it, at once when it asks nobody.
        QVERIFY(host.kinds() == (std::vector<Kind>{Kind::Waiting, Kind::Verdict, Kind::Joined, Kind::Ended}));
        QCOMPARE(int(host.events[1].verdict->kind), int(internet::Verdict::Kind::NoRouterAsked));
        QVERIFY(joiner.kinds() == (std::vector<Kind>{Kind::Waiting, Kind::Joined, Kind::Ended}));
        QCOMPARE(joiner.events[0].address, std::string("10.0.0.1:47099"));
        QVERIFY(!joiner.events[0].lookingUp);
        QCOMPARE(int(host.endReason()), int(EndReason::OtherQuit));
        QCOMPARE(int(joiner.endReason()), int(EndReason::LocalQuit));
        QVERIFY(host.session.ended() && joiner.session.ended());
        const std::string recorded = fileText(hostFile);
        QVERIFY(recorded.size() > 100);
        QCOMPARE(fileText(joinerFile), recorded);
        QVERIFY(host.session.figures().tick > 250);
    }

    // A session that goes mid-game, without an end (a window closed while
    // its leave waited too long), still leaves a recording that replays.
    void aSessionGoneMidGameLeavesItsRecordingWhole()
    {
        QTemporaryDir folder;
        const std::filesystem::path file = folder.filePath("host.rec").toStdString();
        {
            VirtualNetwork network;
            Side host(network, kHostAt, hosting());
            Side joiner(network, "10.0.0.2", joining());
            QCOMPARE(int(host.session.recordTo(file, false)), int(NetworkSession::RecordingProblem::None));
            host.session.start();
            joiner.session.start();
            joiner.session.game().steer({1, Up}, true);
            network.run(2100);
            // Keys let go after the second's check: only the end writes them.
            joiner.session.game().steer({1, Up}, false);
            network.run(500);
            QVERIFY(!host.session.ended());
        }
        std::istringstream recording(fileText(file));
        std::ostringstream trace, errors;
        QCOMPARE(runScript(recording, trace, errors, true), 0);
        QVERIFY2(errors.str().empty(), errors.str().c_str());
        const std::string last = trace.str();
        QVERIFY2(last.rfind("tick=", 0) == 0 && std::stoll(last.substr(5)) > 220, last.c_str());
    }

    // A recording is never written over unless asked.
    void aRecordingIsNotOverwritten_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<int>("problem");
        QTest::newRow("new file") << false << false << int(NetworkSession::RecordingProblem::None);
        QTest::newRow("existing file") << true << false << int(NetworkSession::RecordingProblem::Exists);
        QTest::newRow("existing file, overwrite") << true << true << int(NetworkSession::RecordingProblem::None);
    }
    void aRecordingIsNotOverwritten()
    {
        QFETCH(bool, exists);
        QFETCH(bool, overwrite);
        QFETCH(int, problem);
        QTemporaryDir folder;
        const std::filesystem::path file = folder.filePath("game.rec").toStdString();
        if (exists)
            std::ofstream(file) << "kept\n";
        VirtualNetwork network;
        Side host(network, kHostAt, hosting());
        QCOMPARE(int(host.session.recordTo(file, overwrite)), problem);
        if (problem != int(NetworkSession::RecordingProblem::None))
            QCOMPARE(fileText(file), std::string("kept\n"));
    }
    void aRecordingThatCannotBeWrittenIsSaid()
    {
        QTemporaryDir folder;
        VirtualNetwork network;
        Side host(network, kHostAt, hosting());
        const std::filesystem::path file = folder.filePath("no/such/folder/game.rec").toStdString();
        QCOMPARE(int(host.session.recordTo(file, false)), int(NetworkSession::RecordingProblem::CannotWrite));
    }

    // A joiner's host by name: looked up first, said while looked up and
    // once found; a name nobody knows ends the session before any game.
    void theJoinersHostIsLookedUp_data()
    {
        QTest::addColumn<bool>("known");
        QTest::newRow("found") << true;
        QTest::newRow("not found") << false;
    }
    void theJoinersHostIsLookedUp()
    {
        QFETCH(bool, known);
        VirtualNetwork network;
        network.names["friend.example"] = kHostAt;
        Side host(network, kHostAt, hosting());
        Side joiner(network, "10.0.0.2", joining(known ? "friend.example" : "nowhere.example"));
        host.session.start();
        joiner.session.start();
        QCOMPARE(joiner.events.size(), std::size_t(1));
        QVERIFY(joiner.events[0].lookingUp);
        network.run(1000);
        if (known) {
            QVERIFY(joiner.kinds() == (std::vector<Kind>{Kind::Waiting, Kind::Waiting, Kind::Joined}));
            QCOMPARE(joiner.events[1].address, std::string("10.0.0.1:47099"));
            QVERIFY(!joiner.events[1].lookingUp);
        } else {
            QVERIFY(joiner.kinds() == (std::vector<Kind>{Kind::Waiting, Kind::Ended}));
            QCOMPARE(int(joiner.endReason()), int(EndReason::HostNotFound));
            QCOMPARE(joiner.last(Kind::Ended)->end.how.triedAddress, std::string("nowhere.example"));
            QCOMPARE(host.transport.sent, 0LL);
        }
    }

    // A host told to wait a while gives up then, and not before.
    void aHostGivesUpWaiting()
    {
        VirtualNetwork network;
        SessionOptions options = hosting();
        options.waitAtMostMs = 3000;
        Side host(network, kHostAt, options);
        host.session.start();
        network.run(2990);
        QVERIFY(!host.session.ended());
        network.run(30);
        QVERIFY(host.kinds() == (std::vector<Kind>{Kind::Waiting, Kind::Verdict, Kind::Ended}));
        QCOMPARE(int(host.endReason()), int(EndReason::NoPlayer));
    }

    // A silence is told as it starts, again at each whole second, and its
    // length as it ends; the first word never says 0 s.
    void aSilenceCountsInWholeSeconds()
    {
        VirtualNetwork network;
        network.blackoutAtMs = 2000;
        network.blackoutMs = 3200;
        Side host(network, kHostAt, hosting());
        Side joiner(network, "10.0.0.2", joining());
        host.session.start();
        joiner.session.start();
        network.run(8000);
        QVERIFY(host.kinds() == (std::vector<Kind>{Kind::Waiting, Kind::Verdict, Kind::Joined, Kind::Interrupted,
                                                   Kind::Interrupted, Kind::Interrupted, Kind::Resumed}));
        for (int k = 0; k < 3; ++k)
            QCOMPARE(host.events[std::size_t(3 + k)].seconds, std::int64_t(1 + k));
        const std::int64_t silence = host.events[6].silenceMs;
        QVERIFY2(silence >= 3200 && silence < 3200 + 3 * network.delayMs + kSlowSendEveryMs,
                 std::to_string(silence).c_str());
    }

    // Two games gone out of step: each side writes its report into the
    // folder it was given and says where; a folder that cannot be made is
    // said with the system's reason, and the game still ends.
    void theReportGoesWhereItIsAsked_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("a folder to make") << true;
        QTest::newRow("a folder under a file") << false;
    }
    void theReportGoesWhereItIsAsked()
    {
        QFETCH(bool, writable);
        QTemporaryDir base;
        std::ofstream(base.filePath("file").toStdString()) << "a file\n";
        const std::filesystem::path folder =
            base.filePath(writable ? QStringLiteral("reports/new") : QStringLiteral("file/reports")).toStdString();
        VirtualNetwork network;
        SessionOptions options = hosting();
        options.reportFolder = folder;
        Side host(network, kHostAt, options);
        Side joiner(network, "10.0.0.2", joining());
        host.session.start();
        joiner.session.start();
        network.run(2000);
        joiner.session.game().peer().game()->alterState([](MatchState &s) { s.y[0] += 1; });
        network.run(5000);
        QCOMPARE(int(host.endReason()), int(EndReason::OutOfStep));
        // A side given no folder writes no report.
        QCOMPARE(int(joiner.endReason()), int(EndReason::OutOfStep));
        QVERIFY(joiner.last(Kind::Ended)->end.reportPath.empty());
        QVERIFY(!joiner.last(Kind::Ended)->end.reportWritten);
        const SessionEnd &end = host.last(Kind::Ended)->end;
        QCOMPARE(end.reportPath.parent_path(), folder);
        QCOMPARE(end.reportWritten, writable);
        if (writable) {
            QVERIFY(end.reportProblem.empty());
            QCOMPARE(fileText(end.reportPath), host.session.game().outOfStepReport());
        } else {
            QVERIFY(!end.reportProblem.empty());
            QVERIFY(!std::filesystem::exists(end.reportPath));
        }
    }

    // A side that leaves while the other has gone silent still ends within
    // the session's bound.
    void aLeaveEndsInTime()
    {
        VirtualNetwork network;
        Side host(network, kHostAt, hosting());
        Side joiner(network, "10.0.0.2", joining());
        host.session.start();
        joiner.session.start();
        network.run(2000);
        network.blackoutAtMs = network.now();
        network.blackoutMs = 60'000;
        host.session.quit();
        const std::int64_t quitAt = network.now();
        std::int64_t endedAt = -1;
        network.run(5000, [&] {
            if (endedAt < 0 && host.session.ended())
                endedAt = network.now();
        });
        QVERIFY(endedAt >= 0);
        QVERIFY2(endedAt - quitAt <= NetworkSession::kLeaveWithinMs, std::to_string(endedAt - quitAt).c_str());
        QCOMPARE(int(host.endReason()), int(EndReason::LocalQuit));
    }

    // A host that asks its router is told who can reach it within the 5 s
    // that the README promises, however silent the router.
    void aHostAskingHearsAVerdict()
    {
        VirtualNetwork network;
        SessionOptions options = hosting();
        options.askRouter = true;
        Side host(network, kHostAt, options, [] {
            std::vector<std::unique_ptr<internet::HomeRouter>> routers;
            routers.push_back(std::make_unique<SilentRouter>());
            return routers;
        });
        host.session.start();
        std::int64_t judgedAt = -1;
        network.run(6000, [&] {
            if (judgedAt < 0 && host.last(Kind::Verdict))
                judgedAt = network.now();
        });
        QVERIFY(judgedAt >= 0);
        QVERIFY2(judgedAt <= 5000, std::to_string(judgedAt).c_str());
        QCOMPARE(host.kinds()[0], Kind::Waiting);
    }

    // A STUN server of IPv6 alone cannot say where an IPv4 socket is seen:
    // with nothing else to ask, the verdict comes at once and nothing is
    // sent to it.
    void aStunServerOfIpv6AloneIsNotAsked()
    {
        VirtualNetwork network;
        network.names["stun.example"] = "2001:db8::1";
        SessionOptions options = hosting();
        options.stun = HostAndPort{"stun.example", 3478};
        Side host(network, kHostAt, options);
        host.session.start();
        network.run(100);
        QVERIFY(host.kinds() == (std::vector<Kind>{Kind::Waiting, Kind::Verdict}));
        QCOMPARE(int(host.last(Kind::Verdict)->verdict->kind), int(internet::Verdict::Kind::NoRouterAsked));
        QCOMPARE(host.transport.sent, 0LL);
    }
};

QTEST_APPLESS_MAIN(TestNetworkSession)
#include "test_network_session.moc"
