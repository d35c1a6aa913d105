// How a game ends: a quit played out to the leaver's last tick, in time,
// on a clean, a lossy or a dead link; silence; a side frozen past the limit;
// and what an ended side answers.
#include "network_pair.h"

#include <QTest>

#include <map>

using namespace poyonpa;
using namespace poyonpa::net;

class TestNetworkEnds : public QObject {
    Q_OBJECT

private slots:
    // Games that end badly, or by a quit: each ends with its own reason,
    // on the side it concerns.
    void gamesThatEnd_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("hostEnd");
        QTest::addColumn<int>("joinerEnd");
        QTest::newRow("joiner leaves") << "joiner quits" << int(EndReason::OtherQuit) << int(EndReason::LocalQuit);
        QTest::newRow("link goes silent") << "silence" << int(EndReason::Silent) << int(EndReason::Silent);
        QTest::newRow("host never answers") << "no host" << -1 << int(EndReason::NoAnswer);
    }
    void gamesThatEnd()
    {
        QFETCH(QString, how);
        QFETCH(int, hostEnd);
        QFETCH(int, joinerEnd);
        LinkConditions c;
        c.delayMs = 20;
        if (how == "silence") {
            c.outageAtMs = 3000;
            c.outageMs = 1'000'000;
        }
        if (how == "no host") {
            c.outageAtMs = 0;
            c.outageMs = 1'000'000;
        }
        SimulatedGame game(c, 9);
        bool interruptedSeen = false;
        for (std::int64_t ms = 0; ms < 3000 + kGoneAfterMs + kAgreeEndMs + 1000; ++ms) {
            if (how == "joiner quits" && ms == 4000)
                game.joiner->peer->quit();
            game.step();
            interruptedSeen = interruptedSeen || game.host->peer->interrupted();
        }
        if (hostEnd >= 0)
            QCOMPARE(int(game.host->peer->end().reason), hostEnd);
        else
            QCOMPARE(int(game.host->peer->state()), int(PeerState::Waiting));
        QCOMPARE(int(game.joiner->peer->end().reason), joinerEnd);
        if (how == "silence")
            QVERIFY(interruptedSeen);
        if (how == "joiner quits") {
            // Both stopped at the same tick, so their traces agree.
            QVERIFY(game.host->trace == game.joiner->trace);
            QVERIFY(game.host->trace.size() > 300);
        }
    }

    // A quit on a clean link: both sides have played out and ended within a
    // few round trips, not at the play-out's limit. On a dead link the
    // quitting side gives up waiting after a second.
    void quitEndsInTime_data()
    {
        QTest::addColumn<bool>("hostQuits");
        QTest::addColumn<bool>("deadLink");
        QTest::newRow("host quits") << true << false;
        QTest::newRow("joiner quits") << false << false;
        QTest::newRow("host quits on a dead link") << true << true;
        QTest::newRow("joiner quits on a dead link") << false << true;
    }
    void quitEndsInTime()
    {
        QFETCH(bool, hostQuits);
        QFETCH(bool, deadLink);
        constexpr std::int64_t kQuitAt = 5000;
        LinkConditions c;
        c.delayMs = 20;
        if (deadLink) {
            c.outageAtMs = kQuitAt - 500;
            c.outageMs = 1'000'000;
        }
        FrontEndPair pair(c);
        std::int64_t endedAt[2] = {-1, -1};
        pair.host->setEvents([&](const NetworkEvent &e) {
            if (e.kind == NetworkEvent::Kind::Ended)
                endedAt[0] = pair.link.now();
        });
        pair.joiner->setEvents([&](const NetworkEvent &e) {
            if (e.kind == NetworkEvent::Kind::Ended)
                endedAt[1] = pair.link.now();
        });
        pair.play(kQuitAt + 5000, kQuitAt, [&] { (hostQuits ? pair.host : pair.joiner)->quit(); });
        const int quitter = hostQuits ? 0 : 1;
        if (deadLink) {
            QVERIFY2(endedAt[quitter] >= kQuitAt + 990 && endedAt[quitter] <= kQuitAt + 1010,
                     std::to_string(endedAt[quitter] - kQuitAt).c_str());
            QCOMPARE(int((hostQuits ? pair.host : pair.joiner)->peer().end().reason), int(EndReason::LocalQuit));
            return;
        }
        for (std::int64_t at : endedAt)
            QVERIFY2(at >= kQuitAt && at <= kQuitAt + 300, std::to_string(at - kQuitAt).c_str());
        QCOMPARE(int(pair.host->peer().end().reason), int(hostQuits ? EndReason::LocalQuit : EndReason::OtherQuit));
        QCOMPARE(int(pair.joiner->peer().end().reason), int(hostQuits ? EndReason::OtherQuit : EndReason::LocalQuit));
    }

    // A quit on a slow link that loses much: the staying side plays the
    // leaver's last inputs out, so both end at the leaver's last tick and
    // both recordings are one. A staying side that stalls as the other
    // quits (or, in lockstep, waits on the last inputs) is short of that
    // tick when it hears the goodbye.
    void slowLossyLinkPlaysOutTheLastInputs_data()
    {
        QTest::addColumn<bool>("hostQuits");
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<bool>("stallLoses");
        QTest::newRow("host quits") << true << kDefaultWindow << 0 << false;
        QTest::newRow("joiner quits") << false << kDefaultWindow << 0 << false;
        QTest::newRow("host quits, lockstep") << true << 0 << 0 << false;
        QTest::newRow("joiner quits, lockstep") << false << 0 << 0 << false;
        QTest::newRow("host quits, the joiner stalls") << true << kDefaultWindow << 400 << false;
        QTest::newRow("host quits, the joiner stalls and loses what came") << true << kDefaultWindow << 400 << true;
    }
    void slowLossyLinkPlaysOutTheLastInputs()
    {
        QFETCH(bool, hostQuits);
        QFETCH(int, window);
        QFETCH(int, stallMs);
        QFETCH(bool, stallLoses);
        LinkConditions c;
        c.delayMs = 120;
        c.jitterMs = 20;
        c.loss = 0.3;
        PeerSettings s = defaultSettings();
        s.window = window;
        SimulatedGame game(c, 23, s);
        while (game.link.now() < 4000)
            game.step();
        SimulatedSide &leaver = hostQuits ? *game.host : *game.joiner;
        SimulatedSide &stayer = hostQuits ? *game.joiner : *game.host;
        leaver.peer->quit();
        const std::int64_t last = leaver.peer->lastTick();
        game.joinerFrozenUntil = game.link.now() + stallMs;
        game.frozenLoses = stallLoses;
        std::int64_t shortWhenTold = -1;
        while (game.link.now() < 30'000 &&
               (SimulatedGame::playsOn(*game.host) || SimulatedGame::playsOn(*game.joiner))) {
            game.step();
            if (shortWhenTold < 0 && stayer.peer->lastTick() >= 0)
                shortWhenTold = last - stayer.peer->game()->tick();
        }
        if (stallMs > 0)
            QVERIFY2(shortWhenTold > 0, std::to_string(shortWhenTold).c_str());
        QCOMPARE(int(leaver.peer->end().reason), int(EndReason::LocalQuit));
        QCOMPARE(int(stayer.peer->end().reason), int(EndReason::OtherQuit));
        for (const SimulatedSide *side : {game.host.get(), game.joiner.get()})
            QCOMPARE(std::int64_t(side->trace.size()) - 1, last);
        QVERIFY(sameRecordings(game));
    }

    // A side stopped for longer than the limit (a frozen process) comes
    // back to a game the other side has ended: it learns so at once and
    // ends at the same tick, whether the datagrams of the meantime waited
    // for it or were lost. Stopped for less, the game goes on.
    void lateReturner_data()
    {
        QTest::addColumn<int>("frozenMs");
        QTest::addColumn<bool>("loses");
        QTest::newRow("7 s") << 7000 << false;
        QTest::newRow("25 s, datagrams kept") << 25'000 << false;
        QTest::newRow("25 s, datagrams lost") << 25'000 << true;
    }
    void lateReturner()
    {
        QFETCH(int, frozenMs);
        QFETCH(bool, loses);
        LinkConditions c;
        c.delayMs = 15;
        SimulatedGame game(c, 17);
        while (game.link.now() < 4000)
            game.step();
        const std::int64_t wakes = 4000 + frozenMs;
        game.joinerFrozenUntil = wakes;
        game.frozenLoses = loses;
        while (game.link.now() < wakes)
            game.step();
        const bool outlived = frozenMs > kGoneAfterMs;
        QCOMPARE(int(game.host->peer->state()), int(outlived ? PeerState::Ended : PeerState::Playing));
        while (game.link.now() < wakes + 1000 && SimulatedGame::playsOn(*game.joiner))
            game.step();
        if (!outlived) {
            QCOMPARE(int(game.joiner->peer->state()), int(PeerState::Playing));
            game.play(200);
        }
        const PeerEnd &h = game.host->peer->end(), &j = game.joiner->peer->end();
        QCOMPARE(int(j.reason), int(outlived ? EndReason::Silent : EndReason::OtherQuit));
        if (outlived)
            QCOMPARE(j.tick, h.tick);
        QVERIFY(sameRecordings(game));
    }

    // An ended side answers a late datagram of its own game with its end, so
    // that a side that missed the end learns it; not one of another session
    // or without the secret, nor the other side's own end (two ended sides
    // would answer each other for ever), nor a minute after; and however
    // many come, at most one answer in each 100 ms.
    void answersAfterTheEnd_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("everyMs");
        QTest::addColumn<int>("answers");
        QTest::newRow("a play of its game") << "play" << 1 << 0 << 1;
        QTest::newRow("a play of another session") << "other session" << 1 << 0 << 0;
        QTest::newRow("a play without the secret") << "no secret" << 1 << 0 << 0;
        QTest::newRow("a play a minute after the end") << "a minute after" << 1 << 0 << 0;
        QTest::newRow("the other side's quit") << "bye quit" << 1 << 0 << 0;
        QTest::newRow("the other side's end by silence") << "bye ended" << 1 << 0 << 0;
        QTest::newRow("the other side's out of step") << "bye out of step" << 1 << 0 << 0;
        QTest::newRow("the other side's proposal to end by silence") << "bye unheard" << 1 << 0 << 1;
        QTest::newRow("ten plays in 45 ms") << "play" << 10 << 5 << 1;
        QTest::newRow("ten plays 60 ms apart") << "play" << 10 << 60 << 5;
        QTest::newRow("ten plays 100 ms apart") << "play" << 10 << 100 << 10;
    }
    void answersAfterTheEnd()
    {
        QFETCH(QString, what);
        QFETCH(int, count);
        QFETCH(int, everyMs);
        QFETCH(int, answers);
        Session session;
        const PeerSettings s = defaultSettings();
        std::vector<std::pair<Datagram, std::string>> sent;
        Peer host(session, s, [&sent](const Datagram &d, const std::string &to) { sent.push_back({d, to}); });
        Hello hello;
        hello.gameVersion = s.gameVersion;
        hello.rules = s.rules;
        hello.joinerNonce = 0x52;
        host.receive(encode(hello).view(), "joiner", 0);
        QCOMPARE(int(host.state()), int(PeerState::Playing));
        // Ended by the joiner's word that the games parted.
        Bye parted;
        parted.session = s.nonce;
        parted.secret = s.secret;
        parted.reason = ByeReason::OutOfStep;
        constexpr std::int64_t kEndAt = 1000;
        host.receive(encode(parted).view(), "joiner", kEndAt);
        QCOMPARE(int(host.end().reason), int(EndReason::OutOfStep));
        sent.clear();

        Play play;
        play.session = s.nonce;
        play.secret = s.secret;
        if (what == "other session")
            play.session += 1;
        if (what == "no secret")
            play.secret = 0;
        Bye bye;
        bye.session = s.nonce;
        bye.secret = s.secret;
        const std::map<QString, ByeReason> byes{{"bye quit", ByeReason::Quit},
                                                {"bye ended", ByeReason::UnheardEnded},
                                                {"bye out of step", ByeReason::OutOfStep},
                                                {"bye unheard", ByeReason::Unheard}};
        const auto reason = byes.find(what);
        if (reason != byes.end())
            bye.reason = reason->second;
        const Datagram late = reason != byes.end() ? encode(bye) : encode(play);
        const std::int64_t from = kEndAt + 1 + (what == "a minute after" ? kAnswerAfterEndMs : 0);
        for (int k = 0; k < count; ++k)
            host.receive(late.view(), "joiner", from + std::int64_t(k) * everyMs);
        QCOMPARE(int(sent.size()), answers);
        for (const auto &[d, to] : sent) {
            QCOMPARE(to, std::string("joiner"));
            const std::optional<Message> m = decode(d.view());
            QVERIFY(m && m->type == MessageType::Bye);
            QCOMPARE(int(m->bye.reason), int(ByeReason::OutOfStep));
        }
    }
};

QTEST_GUILESS_MAIN(TestNetworkEnds)
#include "test_network_ends.moc"
