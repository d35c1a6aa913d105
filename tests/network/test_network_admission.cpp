// Who a side hears: the handshake and its refusals, a third player, a
// joiner's own answer, a host that never answers, strangers, and a side that
// comes back from a new address with the session's secret.
#include "network/wire.h"
#include "network_pair.h"

#include <QTest>

#include <algorithm>

using namespace poyonpa;
using namespace poyonpa::net;

namespace {

constexpr std::uint32_t kJoinerNonce = 0x52;

} // namespace

class TestNetworkAdmission : public QObject {
    Q_OBJECT

private slots:
    // Handshakes that cannot succeed: each ends with its own message, on
    // the side it concerns.
    void refusedJoiners_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("otherRules");
        QTest::addColumn<int>("reason");
        QTest::newRow("other game version") << "0.99" << false << int(RefuseReason::GameVersion);
        QTest::newRow("other rules") << QString(kGameVersion) << true << int(RefuseReason::Rules);
    }
    void refusedJoiners()
    {
        QFETCH(QString, version);
        QFETCH(bool, otherRules);
        QFETCH(int, reason);
        PeerSettings theirs = defaultSettings();
        theirs.gameVersion = version.toStdString();
        if (otherRules)
            theirs.rules = 1;
        SimulatedGame game(LinkConditions{}, 3, theirs);
        // The host plays by its own build.
        game.host = std::make_unique<SimulatedSide>(
            true, "host", [&game](const Datagram &d, const std::string &) { game.link.send(0, d); }, "",
            defaultSettings());
        while (game.link.now() < 2000 && SimulatedGame::playsOn(*game.joiner))
            game.step();
        const PeerEnd &end = game.joiner->peer->end();
        QCOMPARE(int(end.reason), int(EndReason::Refused));
        QCOMPARE(int(end.refusal), reason);
        // Both sides' values, for the joiner to name.
        QCOMPARE(end.ourVersion, version.toStdString());
        QCOMPARE(end.theirVersion, std::string(kGameVersion));
        QCOMPARE(end.ourRules, otherRules ? std::uint64_t(1) : rulesFingerprint());
        QCOMPARE(end.theirRules, rulesFingerprint());
        QCOMPARE(int(game.host->peer->state()), int(PeerState::Waiting));
        QCOMPARE(int(game.host->peer->lastRefusal().refusal), reason);
    }

    void otherProtocolIsRefusedWithBothVersions()
    {
        Session session;
        std::vector<Datagram> replies;
        PeerSettings s = defaultSettings();
        Peer host(session, s, [&](const Datagram &d, const std::string &) { replies.push_back(d); });
        Hello hello;
        hello.gameVersion = kGameVersion;
        hello.rules = s.rules;
        hello.joinerNonce = 99;
        // An older build's hello is laid out as ours: it is refused too.
        hello.protocol = kProtocolVersion - 1;
        host.receive(encode(hello).view(), "older", 0);
        QCOMPARE(replies.size(), std::size_t(1));
        const std::optional<Message> older = decode(replies[0].view());
        QVERIFY(older && older->type == MessageType::Refuse);
        QCOMPARE(int(older->refuse.reason), int(RefuseReason::Protocol));
        replies.clear();
        hello.protocol = kProtocolVersion + 1;
        const Datagram d = encode(hello);
        host.receive(d.view(), "someone", 0);
        QCOMPARE(replies.size(), std::size_t(1));
        const std::optional<Message> m = decode(replies[0].view());
        QVERIFY(m && m->type == MessageType::Refuse);
        QCOMPARE(int(m->refuse.reason), int(RefuseReason::Protocol));
        QCOMPARE(int(m->refuse.protocol), int(kProtocolVersion));
        QCOMPARE(m->refuse.joinerNonce, 99u);
        // The joiner, told so, names both.
        Session joinerSession;
        PeerSettings j = s;
        j.host = false;
        Peer joiner(
            joinerSession, j, [](const Datagram &, const std::string &) {}, "host");
        Refuse refuse = m->refuse;
        refuse.protocol = kProtocolVersion + 1;
        refuse.joinerNonce = 0;
        joiner.receive(encode(refuse).view(), "host", 0);
        QCOMPARE(int(joiner.end().reason), int(EndReason::Refused));
        QCOMPARE(int(joiner.end().refusal), int(RefuseReason::Protocol));
        QCOMPARE(int(joiner.end().ourProtocol), int(kProtocolVersion));
        QCOMPARE(int(joiner.end().theirProtocol), int(kProtocolVersion + 1));
    }

    void thirdPlayerIsToldTheGameIsFull()
    {
        PlayingPair pair;
        SimulatedGame &game = pair.game;
        Session session;
        PeerSettings s = defaultSettings();
        s.host = false;
        s.nonce = 77;
        Peer third(
            session, s,
            [&game](const Datagram &d, const std::string &) {
                game.host->peer->receive(d.view(), "third", game.link.now());
            },
            "host");
        game.elsewhere = [&third, &game](const Datagram &d, const std::string &to) {
            QCOMPARE(to, std::string("third"));
            third.receive(d.view(), "host", game.link.now());
        };
        const std::int64_t confirmedBefore = game.host->peer->game()->confirmed();
        for (int k = 0; k < 30; ++k) {
            third.frame(game.link.now(), 0);
            for (int ms = 0; ms < 10; ++ms)
                game.step();
        }
        QCOMPARE(int(third.end().reason), int(EndReason::Full));
        QCOMPARE(int(third.end().refusal), int(RefuseReason::Full));
        // The game played on with its own joiner.
        QCOMPARE(int(game.host->peer->state()), int(PeerState::Playing));
        QVERIFY(game.host->peer->game()->confirmed() > confirmedBefore + 20);
        QCOMPARE(game.host->peer->otherAddress(), std::string("joiner"));
    }

    // A datagram of another session, or from someone else, is not heard.
    void strangersAreIgnored()
    {
        PlayingPair pair;
        Peer &host = *pair.game.host->peer;
        const MatchState before = pair.game.host->session.match().state();
        Play play;
        play.session = 12345;
        play.runCount = 1;
        play.runs[0] = {40, directionBit(Up)};
        host.receive(encode(play).view(), "joiner", pair.game.link.now());
        QCOMPARE(host.counters().strangers, 1LL);
        Bye bye;
        bye.session = 12345;
        host.receive(encode(bye).view(), "joiner", pair.game.link.now());
        Welcome w;
        host.receive(encode(w).view(), "elsewhere", pair.game.link.now());
        QCOMPARE(host.counters().strangers, 3LL);
        QCOMPARE(int(host.state()), int(PeerState::Playing));
        QVERIFY(identical(pair.game.host->session.match().state(), before));
    }

    // A host in play says its welcome again only to its joiner's address:
    // the welcome carries the session's secret, so a hello that repeats the
    // joiner's number from anywhere else is told the game is full, and one
    // with another number from the joiner's address is not answered.
    void helloDuringPlay_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("joinersNumber");
        // A MessageType, or -1 for no answer.
        QTest::addColumn<int>("answer");
        QTest::newRow("the joiner again") << "joiner" << true << int(MessageType::Welcome);
        QTest::newRow("the joiner's number from elsewhere") << "elsewhere" << true << int(MessageType::Refuse);
        QTest::newRow("another number from elsewhere") << "elsewhere" << false << int(MessageType::Refuse);
        QTest::newRow("another number from the joiner's address") << "joiner" << false << -1;
    }
    void helloDuringPlay()
    {
        QFETCH(QString, from);
        QFETCH(bool, joinersNumber);
        QFETCH(int, answer);
        Session session;
        const PeerSettings s = defaultSettings();
        std::vector<std::pair<Datagram, std::string>> sent;
        Peer host(session, s, [&sent](const Datagram &d, const std::string &to) { sent.push_back({d, to}); });
        const OwnValues own{s.gameVersion, s.rules};
        host.receive(encode(helloFrom(own, kJoinerNonce)).view(), "joiner", 0);
        QCOMPARE(int(host.state()), int(PeerState::Playing));
        sent.clear();
        const long long strangers = host.counters().strangers;
        const std::uint32_t number = joinersNumber ? kJoinerNonce : kJoinerNonce + 1;
        host.receive(encode(helloFrom(own, number)).view(), from.toStdString(), 10);
        QCOMPARE(host.otherAddress(), std::string("joiner"));
        QCOMPARE(int(host.state()), int(PeerState::Playing));
        if (answer < 0) {
            QVERIFY(sent.empty());
            QCOMPARE(host.counters().strangers, strangers + 1);
            return;
        }
        QCOMPARE(sent.size(), std::size_t(1));
        QCOMPARE(sent[0].second, from.toStdString());
        const std::optional<Message> m = decode(sent[0].first.view());
        QVERIFY(m);
        QCOMPARE(int(m->type), answer);
        if (m->type == MessageType::Welcome) {
            QCOMPARE(m->welcome.joinerNonce, kJoinerNonce);
            QCOMPARE(m->welcome.secret, s.secret);
        } else {
            QCOMPARE(int(m->refuse.reason), int(RefuseReason::Full));
            QCOMPARE(m->refuse.joinerNonce, number);
        }
    }

    // A joiner takes only the answer to its own hello, from the host it
    // greeted: any other leaves it waiting, and its own still starts it.
    void joinerWaitsForItsOwnAnswer_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("from");
        const auto row = [](const char *name, const Datagram &d, const char *from) {
            QTest::newRow(name) << QByteArray(reinterpret_cast<const char *>(d.bytes.data()), qsizetype(d.size))
                                << QString(from);
        };
        row("welcome for another joiner", encode(Welcome{kJoinerNonce + 1, 7, 9}), "host");
        row("welcome from elsewhere", encode(Welcome{kJoinerNonce, 7, 9}), "elsewhere");
        row("refusal for another joiner", encode(refusal(RefuseReason::Full, {kGameVersion, 1}, kJoinerNonce + 1)),
            "host");
        row("refusal from elsewhere", encode(refusal(RefuseReason::Full, {kGameVersion, 1}, kJoinerNonce)),
            "elsewhere");
    }
    void joinerWaitsForItsOwnAnswer()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, from);
        Session session;
        PeerSettings s = defaultSettings();
        s.host = false;
        s.nonce = kJoinerNonce;
        Peer joiner(
            session, s, [](const Datagram &, const std::string &) {}, "host");
        joiner.frame(0, 0);
        joiner.receive({reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())},
                       from.toStdString(), 10);
        QCOMPARE(int(joiner.state()), int(PeerState::Waiting));
        QCOMPARE(joiner.counters().strangers, 1LL);
        QCOMPARE(joiner.otherAddress(), std::string("host"));
        joiner.receive(encode(Welcome{kJoinerNonce, 7, 9}).view(), "host", 20);
        QCOMPARE(int(joiner.state()), int(PeerState::Playing));
    }

    // A joiner whose host never answers says hello ten times a second and
    // gives up at the first frame past 5 s.
    void noAnswerIsToldInTime()
    {
        Session session;
        PeerSettings s = defaultSettings();
        s.host = false;
        int hellos = 0;
        Peer joiner(
            session, s, [&hellos](const Datagram &, const std::string &) { ++hellos; }, "host");
        constexpr std::int64_t kFirstFrame = 1000;
        std::int64_t now = kFirstFrame;
        for (; now < 60'000 && joiner.state() != PeerState::Ended; now += 10)
            joiner.frame(now, 0);
        const std::int64_t endedAfter = now - 10 - kFirstFrame;
        QVERIFY2(endedAfter > 5000 && endedAfter <= 5010, std::to_string(endedAfter).c_str());
        QCOMPARE(int(joiner.end().reason), int(EndReason::NoAnswer));
        QCOMPARE(hellos, 51);
    }

    // A side whose router gave it a new port is taken back from there, by
    // the secret its datagrams carry; a stranger who knows the session's
    // number but not its secret moves nothing and is not answered.
    void newAddressNeedsTheSecret()
    {
        PlayingPair pair;
        SimulatedGame &game = pair.game;
        Peer &host = *game.host->peer;
        std::vector<std::string> sentElsewhere;
        game.elsewhere = [&game, &sentElsewhere](const Datagram &d, const std::string &to) {
            sentElsewhere.push_back(to);
            if (to == "joiner, new port")
                game.link.send(0, d);
        };
        // The stranger's play: the session's number, no secret, and inputs
        // that would move the joiner's body.
        Play forged;
        forged.session = game.host->peer->settings().nonce;
        forged.secret = 0;
        forged.tick = forged.confirmed = forged.settled = 0;
        forged.firstTick = std::uint32_t(host.game()->remoteInputsHeld());
        forged.runCount = 1;
        forged.runs[0] = {40, directionBit(Up)};
        const Datagram forgedPlay = encode(forged);
        Bye forgedBye;
        forgedBye.session = forged.session;
        forgedBye.secret = forged.secret;
        forgedBye.reason = ByeReason::UnheardEnded;
        const long long strangers = host.counters().strangers;
        for (int k = 0; k < 20; ++k) {
            host.receive(forgedPlay.view(), "stranger", game.link.now());
            host.receive(encode(forgedBye).view(), "stranger", game.link.now());
            for (int ms = 0; ms < 10; ++ms)
                game.step();
        }
        QCOMPARE(host.counters().strangers, strangers + 40);
        QCOMPARE(host.otherAddress(), std::string("joiner"));
        QCOMPARE(int(host.state()), int(PeerState::Playing));
        QVERIFY(sentElsewhere.empty());
        // Its inputs were not taken: the two sides still agree.
        const std::int64_t movedAt = host.game()->confirmed();
        game.joinerAddress = "joiner, new port";
        for (int ms = 0; ms < 3000; ++ms)
            game.step();
        QCOMPARE(host.counters().moved, 1LL);
        QCOMPARE(host.otherAddress(), std::string("joiner, new port"));
        QVERIFY(!sentElsewhere.empty());
        QVERIFY(std::all_of(sentElsewhere.begin(), sentElsewhere.end(),
                            [](const std::string &to) { return to == "joiner, new port"; }));
        QVERIFY2(host.game()->confirmed() > movedAt + 250, std::to_string(host.game()->confirmed() - movedAt).c_str());
        // The old address, now a stranger's, is not heard, even with the
        // session's number.
        host.receive(forgedPlay.view(), "joiner", game.link.now());
        QCOMPARE(host.otherAddress(), std::string("joiner, new port"));
        game.play(300);
        QCOMPARE(int(host.end().reason), int(EndReason::LocalQuit));
        QVERIFY(game.host->trace == game.joiner->trace);
    }
};

QTEST_GUILESS_MAIN(TestNetworkAdmission)
#include "test_network_admission.moc"
