// Network play without a network: both sides in one process on a virtual
// clock. Whatever the link does, the two sides confirm the same ticks, write
// the same recording, and the runner replays it to the same trace; a rollback
// at every tick changes nothing; a fault in one side's state is caught on
// both; and nothing that arrives can break a side.
#include "network/network_game.h"
#include "network/wire.h"
#include "script/commands.h"
#include "script/script_runner.h"
#include "session/trace_line.h"
#include "simulated_game.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace poyonpa;
using namespace poyonpa::net;

namespace {

std::string joined(const std::vector<std::string> &lines)
{
    std::string all;
    for (const std::string &l : lines)
        all += l + '\n';
    return all;
}

std::string replay(const std::string &recording)
{
    std::istringstream in(recording);
    std::ostringstream out, err;
    const int status = runScript(in, out, err, false);
    if (status != 0)
        return "runner failed (" + std::to_string(status) + "): " + err.str();
    return out.str();
}

Datagram bytesOf(std::initializer_list<int> bytes)
{
    Datagram d;
    for (int b : bytes)
        d.bytes[d.size++] = static_cast<std::uint8_t>(b);
    return d;
}

// `d` with `bytes` put in at `at`.
Datagram inserted(Datagram d, std::size_t at, std::initializer_list<int> bytes)
{
    std::copy_backward(d.bytes.begin() + std::ptrdiff_t(at), d.bytes.begin() + std::ptrdiff_t(d.size),
                       d.bytes.begin() + std::ptrdiff_t(d.size + bytes.size()));
    for (int b : bytes)
        d.bytes[at++] = static_cast<std::uint8_t>(b);
    d.size += bytes.size();
    return d;
}

constexpr std::uint32_t kJoinerNonce = 0x52;

// A game of two sides on a perfect link, run until both play.
struct PlayingPair {
    SimulatedGame game{LinkConditions{}, 7};
    PlayingPair()
    {
        while (game.link.now() < 1000 && game.joiner->peer->state() != PeerState::Playing)
            game.step();
        for (int ms = 0; ms < 300; ++ms)
            game.step();
    }
};

// Both sides wrote the same trace and recording; call once both ended.
bool sameRecordings(SimulatedGame &game)
{
    game.host->recording.finish();
    game.joiner->recording.finish();
    return game.host->trace == game.joiner->trace && game.host->recordingText.str() == game.joiner->recordingText.str();
}

} // namespace

// Two network games as the front-ends play them, on the simulated link.
struct FrontEndPair {
    explicit FrontEndPair(LinkConditions conditions) : link(conditions, 9)
    {
        PeerSettings h = defaultSettings(), j = defaultSettings();
        h.host = true;
        h.nonce = 0x51;
        j.host = false;
        j.nonce = 0x52;
        host = std::make_unique<NetworkGame>(hostSession, h,
                                             [this](const Datagram &d, const std::string &) { link.send(0, d); });
        joiner = std::make_unique<NetworkGame>(
            joinerSession, j, [this](const Datagram &d, const std::string &) { link.send(1, d); }, "host");
        host->setEvents([this](const NetworkEvent &e) {
            hostEvents.push_back(e.kind);
            hostSilences.push_back(e.silenceMs);
        });
        joiner->setEvents([this](const NetworkEvent &e) { joinerEvents.push_back(e.kind); });
        host->begin();
        joiner->begin();
    }
    // Until both have ended or the clock reaches `untilMs`; `atMs` runs once
    // at its time.
    void play(std::int64_t untilMs, std::int64_t atMs = -1, const std::function<void()> &at = {})
    {
        while (link.now() < untilMs && !(host->ended() && (joiner->ended() || joinerKilled))) {
            link.deliverDue([this](int to, const std::vector<std::uint8_t> &bytes) {
                if (to == 1 && joinerKilled)
                    return;
                lastHeard[to] = link.now();
                (to == 0 ? host : joiner)->receive(bytes, to == 0 ? "joiner" : "host", link.now());
            });
            if (link.now() == atMs && at)
                at();
            if (link.now() % 10 == 0)
                host->frame(link.now());
            if (link.now() % 10 == 3 && !joinerKilled)
                joiner->frame(link.now());
            if (everyMs)
                everyMs();
            link.advanceClock(1);
        }
    }
    // The joiner's process is gone: it hears, does and writes nothing more.
    bool joinerKilled = false;
    // When each side (0 host, 1 joiner) last had a datagram.
    std::int64_t lastHeard[2] = {-1, -1};
    std::function<void()> everyMs;
    SimulatedLink link;
    Session hostSession, joinerSession;
    std::unique_ptr<NetworkGame> host, joiner;
    std::vector<NetworkEvent::Kind> hostEvents, joinerEvents;
    std::vector<std::int64_t> hostSilences;
};

class TestNetwork : public QObject {
    Q_OBJECT

private slots:
    // The one game both front-ends play: what happens comes as events in
    // order, and either key set steers the local player's own body. Two
    // datagrams heard between two frames after the outage still tell it
    // whole.
    void networkGameTellsWhatHappens_data()
    {
        QTest::addColumn<double>("duplicate");
        QTest::newRow("each datagram once") << 0.0;
        QTest::newRow("each datagram twice") << 1.0;
    }
    void networkGameTellsWhatHappens()
    {
        using Kind = NetworkEvent::Kind;
        QFETCH(double, duplicate);
        LinkConditions c;
        c.duplicate = duplicate;
        c.delayMs = 20;
        c.outageAtMs = 3000;
        c.outageMs = 1500;
        FrontEndPair pair(c);
        // Player 1's keys on the joiner's machine push the joiner's body,
        // player 2's.
        pair.joiner->steer({0, Down}, true);
        pair.host->steer({1, Left}, true);
        pair.play(20'000, 7000, [&] { pair.host->quit(); });
        const std::vector<Kind> expected{Kind::Waiting, Kind::Joined, Kind::Interrupted, Kind::Resumed, Kind::Ended};
        QVERIFY(pair.hostEvents == expected);
        QVERIFY(pair.joinerEvents == expected);
        // The interruption told as it starts, and its length as it ends: the
        // outage, and a datagram's way on either side of it.
        QVERIFY2(pair.hostSilences[2] > kInterruptedAfterMs && pair.hostSilences[2] < 1000,
                 std::to_string(pair.hostSilences[2]).c_str());
        QVERIFY2(pair.hostSilences[3] >= 1500 - 50 && pair.hostSilences[3] <= 1500 + 3 * c.delayMs + kSlowSendEveryMs,
                 std::to_string(pair.hostSilences[3]).c_str());
        QCOMPARE(int(pair.host->peer().end().reason), int(EndReason::LocalQuit));
        QCOMPARE(int(pair.joiner->peer().end().reason), int(EndReason::OtherQuit));
        for (const Session *s : {&pair.hostSession, &pair.joinerSession}) {
            QCOMPARE(int(s->match().keyHeld[vk::Down]), 1);
            QCOMPARE(int(s->match().keyHeld[vk::S]), 0);
            QCOMPARE(int(s->match().keyHeld[vk::A]), 1);
            QCOMPARE(int(s->match().keyHeld[vk::Left]), 0);
        }
    }

    // Two games gone out of step: each side's report is the inputs up to the
    // tick where they parted, the same on both sides, and names the tick,
    // the digests and its own state there.
    void outOfStepReportIsTheSameOnBothSides()
    {
        FrontEndPair pair(LinkConditions{});
        pair.joiner->steer({1, Up}, true);
        pair.play(30'000, 2345, [&] { pair.joiner->peer().game()->alterState([](MatchState &s) { s.y[0] += 1; }); });
        const PeerEnd &end = pair.host->peer().end();
        QCOMPARE(int(end.reason), int(EndReason::OutOfStep));
        const std::string hostReport = pair.host->outOfStepReport();
        const std::string joinerReport = pair.joiner->outOfStepReport();
        const std::string said = "# the two games went out of step at tick " + std::to_string(end.tick);
        const std::size_t hostCut = hostReport.find(said), joinerCut = joinerReport.find(said);
        QVERIFY2(hostCut != std::string::npos, hostReport.c_str());
        QVERIFY2(joinerCut != std::string::npos, joinerReport.c_str());
        QCOMPARE(hostReport.substr(0, hostCut), joinerReport.substr(0, joinerCut));
        QVERIFY(hostReport.find("# check tick=" + std::to_string(end.tick) + " ") != std::string::npos);
        QCOMPARE(pair.host->outOfStepReportName(),
                 "poyonpa-out-of-step-tick-" + std::to_string(end.tick) + "-host.rec");
        // The inputs replay to that tick.
        std::istringstream replay(hostReport);
        std::ostringstream trace, errors;
        QCOMPARE(runScript(replay, trace, errors, true), 0);
        QVERIFY2(trace.str().rfind("tick=" + std::to_string(end.tick) + " ", 0) == 0, trace.str().c_str());
    }

    void wholeGamesOverBadLinks_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("backDelay");
        QTest::addColumn<int>("jitter");
        QTest::addColumn<double>("loss");
        QTest::addColumn<double>("reorder");
        QTest::addColumn<double>("duplicate");
        QTest::addColumn<int>("outageMs");
        // The link fits inside input delay and window: no tick waits once
        // the clocks agree.
        QTest::addColumn<bool>("fits");
        QTest::newRow("no delay") << 0 << -1 << 0 << 0.0 << 0.0 << 0.0 << 0 << true;
        QTest::newRow("50 ms") << 50 << -1 << 0 << 0.0 << 0.0 << 0.0 << 0 << true;
        QTest::newRow("50 +- 20 ms") << 50 << -1 << 20 << 0.0 << 0.0 << 0.0 << 0 << true;
        QTest::newRow("5 % loss") << 10 << -1 << 0 << 0.05 << 0.0 << 0.0 << 0 << true;
        QTest::newRow("30 ms, 20 % loss, reordered, duplicated") << 30 << -1 << 0 << 0.2 << 0.05 << 0.02 << 0 << true;
        QTest::newRow("300 ms outage") << 20 << -1 << 0 << 0.0 << 0.0 << 0.0 << 300 << false;
        QTest::newRow("150 ms one way") << 150 << 5 << 0 << 0.0 << 0.0 << 0.0 << 0 << false;
    }
    void wholeGamesOverBadLinks()
    {
        QFETCH(int, delay);
        QFETCH(int, backDelay);
        QFETCH(int, jitter);
        QFETCH(double, loss);
        QFETCH(double, reorder);
        QFETCH(double, duplicate);
        QFETCH(int, outageMs);
        QFETCH(bool, fits);
        LinkConditions c;
        c.delayMs = delay;
        c.backDelayMs = backDelay;
        c.jitterMs = jitter;
        c.loss = loss;
        c.reorder = reorder;
        c.duplicate = duplicate;
        if (outageMs > 0) {
            c.outageAtMs = 20'000;
            c.outageMs = outageMs;
        }
        SimulatedGame game(c, 11);
        // Past the first second the clocks agree; waits after it count.
        while (game.link.now() < 3000)
            game.step();
        const long long waitedEarly = game.host->peer->counters().waited + game.joiner->peer->counters().waited;
        game.play(6200);

        const Peer &host = *game.host->peer, &joiner = *game.joiner->peer;
        QCOMPARE(int(host.state()), int(PeerState::Ended));
        QCOMPARE(int(joiner.state()), int(PeerState::Ended));
        QCOMPARE(int(host.end().reason), int(EndReason::LocalQuit));
        QCOMPARE(int(joiner.end().reason), int(EndReason::OtherQuit));
        QVERIFY2(game.host->trace.size() > 6000, std::to_string(game.host->trace.size()).c_str());
        QCOMPARE(game.joiner->trace.size(), game.host->trace.size());
        QVERIFY(game.host->trace == game.joiner->trace);
        game.host->recording.finish();
        game.joiner->recording.finish();
        const std::string recording = game.host->recordingText.str();
        QCOMPARE(game.joiner->recordingText.str(), recording);
        QCOMPARE(replay(recording), joined(game.host->trace));
        // Somebody pressed something, and the match moved.
        QVERIFY(recording.find("down ") != std::string::npos);
        if (delay > 0)
            QVERIFY(host.game()->ticksRunAgain() > 0 && joiner.game()->ticksRunAgain() > 0);
        if (fits) {
            const long long waited = host.counters().waited + joiner.counters().waited - waitedEarly;
            QCOMPARE(waited, 0LL);
        }
    }

    // A save and restore at every tick, going back 1 to 12 ticks and playing
    // them again, leaves every trace line as it was; a restore that forgets
    // what was shown is caught.
    void rollbackAtEveryTick_data()
    {
        QTest::addColumn<QString>("script");
        for (const auto &entry : std::filesystem::directory_iterator(RECORDINGS_DIR))
            QTest::newRow(entry.path().filename().string().c_str()) << QString::fromStdString(entry.path().string());
        for (const auto &entry : std::filesystem::directory_iterator(GOLDEN_DIR))
            if (entry.path().extension() == ".sim")
                QTest::newRow(entry.path().filename().string().c_str())
                    << QString::fromStdString(entry.path().string());
    }
    void rollbackAtEveryTick()
    {
        QFETCH(QString, script);
        std::ifstream file(script.toStdString(), std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        const auto good = [](Session &s, const Session::Snapshot &snap) { s.load(snap); };
        const auto broken = [](Session &s, const Session::Snapshot &snap) { s.match().restore(snap.state); };
        const std::vector<std::string> straight = traceRolledBack(lines, 0, good);
        QVERIFY(straight.size() > 1);
        QVERIFY(traceRolledBack(lines, 12, good) == straight);
        if (script.contains(QStringLiteral("two_player_match")))
            QVERIFY2(traceRolledBack(lines, 12, broken) != straight, "a restore without the view went unseen");
    }

    // Random play, rolled back at every tick from 1 to W ticks through the
    // rollback game itself: each late input forces the match back.
    void lateInputsAtEveryTick()
    {
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            RandomPlayer a(seed);
            // The other player changes keys every tick: nearly every guess is wrong.
            std::mt19937 b(seed + 100);
            Session straight, rolled;
            RollbackGame reference(straight, 0, 20, 0), game(rolled, 0, 20, 0);
            std::vector<std::string> want, got;
            reference.setConfirmedObserver([&](std::int64_t t, const TickInputs &, const Session::Snapshot &after) {
                want.push_back(traceLine(std::uint64_t(t + 1), after.state, after.shown));
            });
            game.setConfirmedObserver([&](std::int64_t t, const TickInputs &, const Session::Snapshot &after) {
                got.push_back(traceLine(std::uint64_t(t + 1), after.state, after.shown));
            });
            std::vector<PlayerInput> remote;
            int delivered = 0;
            for (int t = 0; t < 3000; ++t) {
                const PlayerInput local = a.next();
                remote.push_back(PlayerInput(std::uniform_int_distribution<int>(0, 15)(b)));
                reference.setRemoteInput(t, remote.back());
                reference.advance(local);
                // The other player's inputs come 1 to 12 ticks late, the
                // lateness changing every 50 ticks.
                const int late = 1 + (t / 50) % 12;
                for (; delivered <= t - late; ++delivered)
                    game.setRemoteInput(delivered, remote[std::size_t(delivered)]);
                QVERIFY(game.mayAdvance());
                game.advance(local);
            }
            for (int k = 0; k < 3000; ++k)
                game.setRemoteInput(k, remote[std::size_t(k)]);
            game.catchUp();
            QVERIFY2(game.ticksRunAgain() > 3000 * 5, std::to_string(game.ticksRunAgain()).c_str());
            QCOMPARE(got.size(), want.size());
            QVERIFY(got == want);
        }
    }

    // One side's state changed by a fault: both sides stop, naming the same
    // tick, within a digest's interval, the window and a round trip.
    void outOfStepIsCaughtOnBothSides_data()
    {
        QTest::addColumn<bool>("onHost");
        QTest::newRow("host") << true;
        QTest::newRow("joiner") << false;
    }
    void outOfStepIsCaughtOnBothSides()
    {
        QFETCH(bool, onHost);
        LinkConditions c;
        c.delayMs = 40;
        SimulatedGame game(c, 5);
        while (game.link.now() < 12'345)
            game.step();
        SimulatedSide &faulty = onHost ? *game.host : *game.joiner;
        const std::int64_t at = faulty.peer->game()->confirmed();
        faulty.peer->game()->alterState([](MatchState &s) { s.x[1] += 1; });
        while (game.link.now() < 30'000 && (SimulatedGame::playsOn(*game.host) || SimulatedGame::playsOn(*game.joiner)))
            game.step();
        const PeerEnd &h = game.host->peer->end(), &j = game.joiner->peer->end();
        QCOMPARE(int(h.reason), int(EndReason::OutOfStep));
        QCOMPARE(int(j.reason), int(EndReason::OutOfStep));
        QCOMPARE(h.tick, j.tick);
        QVERIFY(h.tick > at);
        // A digest every 100 ticks; the window and a round trip on top.
        QVERIFY2(h.tick <= at + kDigestEveryTicks, std::to_string(h.tick - at).c_str());
        // Each names both digests of that tick, which differ.
        QVERIFY(h.theirDigest && j.theirDigest);
        QVERIFY(h.ourDigest != *h.theirDigest);
        QCOMPARE(h.ourDigest, *j.theirDigest);
        const std::int64_t stoppedAt = std::max(game.host->peer->game()->tick(), game.joiner->peer->game()->tick());
        QVERIFY2(stoppedAt <= h.tick + kDefaultWindow + 2 * 4 + 20, std::to_string(stoppedAt - h.tick).c_str());
    }

    // Handshakes that cannot succeed, and games that end badly: each ends
    // with its own message, on the side it concerns.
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

    // A network game's recording is on disk as it is played: at every
    // moment each side's file holds all but the last second of its
    // confirmed ticks, replays to the game's own trace with its checks
    // holding, and so does whatever a kill, a lost link or a quit leaves.
    // The two files agree tick for tick; after a quit they are one.
    void recordingsOnDiskAsPlayed_data()
    {
        QTest::addColumn<int>("quitAtMs");
        QTest::addColumn<int>("killJoinerAtMs");
        QTest::addColumn<int>("outageAtMs");
        QTest::addColumn<int>("outageMs");
        QTest::addColumn<bool>("sameBytes");
        QTest::newRow("host quits") << 9000 << -1 << -1 << 0 << true;
        QTest::newRow("joiner killed") << -1 << 6000 << -1 << 0 << false;
        QTest::newRow("link lost") << -1 << -1 << 6000 << 1'000'000 << false;
        QTest::newRow("link interrupted, then a quit") << 9000 << -1 << 6500 << 1500 << true;
    }
    void recordingsOnDiskAsPlayed()
    {
        QFETCH(int, quitAtMs);
        QFETCH(int, killJoinerAtMs);
        QFETCH(int, outageAtMs);
        QFETCH(int, outageMs);
        QFETCH(bool, sameBytes);
        LinkConditions c;
        c.delayMs = 20;
        c.jitterMs = 5;
        c.loss = 0.05;
        c.outageAtMs = outageAtMs;
        c.outageMs = outageMs;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());

        // One side's file as the disk holds it, read whenever it grows.
        struct Side {
            NetworkGame *game = nullptr;
            Session *session = nullptr;
            std::filesystem::path path;
            std::ofstream file;
            std::vector<std::string> trace; // the game's own, tick 0 first
            std::int64_t joinedAtMs = -1;
            std::uintmax_t size = 0;
            std::string onDisk;
            std::int64_t ticksOnDisk = 0;
        };
        // The games write into the files until they are gone.
        Side sides[2];
        FrontEndPair pair(c);
        sides[0].game = pair.host.get();
        sides[0].session = &pair.hostSession;
        sides[1].game = pair.joiner.get();
        sides[1].session = &pair.joinerSession;
        for (int k = 0; k < 2; ++k) {
            Side &side = sides[k];
            side.path = std::filesystem::path(folder.path().toStdString()) / (k == 0 ? "host.rec" : "join.rec");
            side.file.open(side.path, std::ios::binary | std::ios::trunc);
            QVERIFY(side.file.is_open());
            side.game->recordTo(side.file);
            side.game->setEvents([&side, &pair](const NetworkEvent &e) {
                if (e.kind == NetworkEvent::Kind::Joined) {
                    side.joinedAtMs = pair.link.now();
                    side.trace.push_back(traceLine(0, side.session->match().state(), side.session->shown()));
                }
            });
            side.game->setConfirmedObserver(
                [&side](std::int64_t tick, const TickInputs &, const Session::Snapshot &after) {
                    side.trace.push_back(traceLine(static_cast<std::uint64_t>(tick + 1), after.state, after.shown));
                });
        }
        // What a file replays to must be where its game went, tick for tick.
        const auto replaysAsPlayed = [](const std::string &text, const std::vector<std::string> &trace,
                                        std::int64_t &ticks) -> std::string {
            if (!text.empty() && text.back() != '\n')
                return "the file ends inside a line";
            const std::string out = replay(text);
            const auto lines = static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n'));
            if (out.starts_with("runner failed") || lines > trace.size())
                return out;
            if (out != joined({trace.begin(), trace.begin() + static_cast<std::ptrdiff_t>(lines)}))
                return "the replay parts from the game";
            ticks = static_cast<std::int64_t>(lines) - 1;
            return {};
        };
        std::string problem;
        int filesSeen = 0;
        pair.everyMs = [&] {
            const std::int64_t now = pair.link.now();
            // Keys change now and then, between checks too.
            if (now % 370 == 0)
                pair.host->steer({0, Left}, now % 740 == 0);
            if (now % 530 == 0)
                pair.joiner->steer({1, Down}, now % 1060 == 0);
            if (now == killJoinerAtMs)
                pair.joinerKilled = true;
            if (now == quitAtMs)
                pair.host->quit();
            for (Side &side : sides) {
                if (!problem.empty() || (&side == &sides[1] && pair.joinerKilled))
                    continue;
                const std::uintmax_t size = std::filesystem::file_size(side.path);
                if (size != side.size) {
                    side.size = size;
                    std::ifstream in(side.path, std::ios::binary);
                    side.onDisk.assign(std::istreambuf_iterator<char>(in), {});
                    problem = replaysAsPlayed(side.onDisk, side.trace, side.ticksOnDisk);
                    ++filesSeen;
                }
                const std::int64_t confirmed = side.trace.empty() ? 0 : std::int64_t(side.trace.size()) - 1;
                if (problem.empty() && confirmed - side.ticksOnDisk >= kTicksPerSecond)
                    problem = "at " + std::to_string(now) + " ms, " + std::to_string(side.ticksOnDisk) + " of " +
                              std::to_string(confirmed) + " ticks on disk";
                // After N seconds of play, N - 1 of them on disk.
                const std::int64_t played = side.joinedAtMs < 0 ? 0 : now - side.joinedAtMs;
                if (problem.empty() && played > 0 && played <= 5000 && played % 1000 == 0 &&
                    side.ticksOnDisk < (played / 1000 - 1) * kTicksPerSecond)
                    problem = "after " + std::to_string(played) + " ms of play, " + std::to_string(side.ticksOnDisk) +
                              " ticks on disk";
                if (!problem.empty())
                    problem = (&side == &sides[0] ? "host: " : "joiner: ") + problem;
            }
        };
        // Long enough for a side that hears nothing more to give up.
        pair.play(9000 + kGoneAfterMs + kAgreeEndMs + 2000);
        QVERIFY2(problem.empty(), problem.c_str());
        QVERIFY(pair.host->ended());
        // A file for each second or so of play, each a recording cut at a
        // flush: every one replayed above.
        QVERIFY2(filesSeen > 10, std::to_string(filesSeen).c_str());

        std::string finals[2];
        std::int64_t finalTicks[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            std::ifstream in(sides[k].path, std::ios::binary);
            finals[k].assign(std::istreambuf_iterator<char>(in), {});
            const std::string why = replaysAsPlayed(finals[k], sides[k].trace, finalTicks[k]);
            QVERIFY2(why.empty(), why.c_str());
            QVERIFY(finalTicks[k] > 5 * kTicksPerSecond);
        }
        // A side that ended wrote every tick it confirmed, with a last check.
        QCOMPARE(finalTicks[0] + 1, std::int64_t(sides[0].trace.size()));
        QVERIFY(finals[0].ends_with("check " + sides[0].trace.back() + '\n'));
        if (!pair.joinerKilled)
            QCOMPARE(finalTicks[1] + 1, std::int64_t(sides[1].trace.size()));
        const std::size_t shorter = std::size_t(std::min(finalTicks[0], finalTicks[1])) + 1;
        QVERIFY(std::equal(sides[0].trace.begin(), sides[0].trace.begin() + std::ptrdiff_t(shorter),
                           sides[1].trace.begin()));
        if (sameBytes)
            QCOMPARE(finals[1], finals[0]);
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

    void malformedDatagrams_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const auto row = [](const char *name, const Datagram &d) {
            QTest::newRow(name) << QByteArray(reinterpret_cast<const char *>(d.bytes.data()), qsizetype(d.size));
        };
        Play play;
        play.runCount = 1;
        play.runs[0] = {3, 1};
        const Datagram good = encode(play);
        const auto changed = [&good](std::size_t at, int value) {
            Datagram d = good;
            d.bytes[at] = static_cast<std::uint8_t>(value);
            return d;
        };
        // Offsets in a play datagram: 6 header, 4 session, 8 secret, 4 sent,
        // 1 echo flag, 4 echo, 4 tick, 4 held, 4 confirmed, 4 settled, 4
        // first, 1 run count, runs, flag.
        constexpr std::size_t kEchoFlag = 22, kConfirmed = 35, kSettled = 39;
        constexpr std::size_t kRunCount = 47, kRunLength = 48, kRunInput = 49, kDigestFlag = 50;
        row("empty", bytesOf({}));
        row("magic only", bytesOf({'P', 'Y', 'O', 'N'}));
        row("wrong magic", changed(0, 'Q'));
        row("unknown type", changed(5, 9));
        row("other protocol's play", changed(4, kProtocolVersion + 1));
        row("echo flag 2", changed(kEchoFlag, 2));
        row("confirmed past its tick", changed(kConfirmed, 1));
        row("settled past confirmed", changed(kSettled, 1));
        Datagram byeReason = encode(Bye{});
        byeReason.bytes[6 + 4 + 8] = kLastByeReason + 1;
        row("unknown bye reason", byeReason);
        row("no runs but says one", changed(kRunCount, 2));
        row("too many runs", changed(kRunCount, int(kMaxRuns) + 1));
        row("empty run", changed(kRunLength, 0));
        row("unknown input bit", changed(kRunInput, 0x20));
        row("digest flag 2", changed(kDigestFlag, 2));
        Datagram cut = good;
        cut.size -= 1;
        row("cut short", cut);
        Datagram longer = good;
        longer.bytes[longer.size++] = 0;
        row("trailing byte", longer);
        Datagram huge;
        huge.size = kMaxDatagram;
        row("all zeros", huge);
        Hello hello;
        hello.gameVersion = "1.00";
        Datagram control = encode(hello);
        control.bytes[7] = '\n';
        row("control character in a version", control);
        Datagram longText = encode(hello);
        longText.bytes[6] = std::uint8_t(kMaxVersionText + 1);
        row("version longer than allowed", longText);
        Play far;
        far.firstTick = 0xffffff00;
        far.runCount = 2;
        far.runs[0] = {255, 0};
        far.runs[1] = {255, 0};
        row("inputs past the tick counter", encode(far));
    }
    void malformedDatagrams()
    {
        QFETCH(QByteArray, bytes);
        const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                                 std::size_t(bytes.size()));
        QVERIFY(!decode(view).has_value());
        PlayingPair pair;
        Peer &host = *pair.game.host->peer;
        const MatchState before = pair.game.host->session.match().state();
        const long long malformed = host.counters().malformed;
        host.receive(view, "joiner", pair.game.link.now());
        QCOMPARE(host.counters().malformed, malformed + 1);
        QVERIFY(identical(pair.game.host->session.match().state(), before));
        QCOMPARE(int(host.state()), int(PeerState::Playing));
    }

    // Each bound of the wire on both sides of it: the value at the limit is
    // read, one past it is not.
    void wireBounds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("taken");
        const auto row = [](const std::string &name, const Datagram &d, bool taken) {
            QTest::newRow(name.c_str()) << QByteArray(reinterpret_cast<const char *>(d.bytes.data()), qsizetype(d.size))
                                        << taken;
        };
        const auto changed = [](Datagram d, std::size_t at, int value) {
            d.bytes[at] = static_cast<std::uint8_t>(value);
            return d;
        };
        // Offsets as in malformedDatagrams.
        constexpr std::size_t kProtocol = 4, kTextLength = 6, kRunCount = 47;

        Play full;
        full.runCount = kMaxRuns;
        for (std::size_t k = 0; k < kMaxRuns; ++k)
            full.runs[k] = {1, PlayerInput(k % 2)};
        const Datagram mostRuns = encode(full);
        row("48 runs", mostRuns, true);
        // One run more, as a sender that ignored the limit would write it.
        Datagram tooMany = inserted(mostRuns, kRunCount + 1 + 2 * kMaxRuns, {1, 0});
        tooMany.bytes[kRunCount] = std::uint8_t(kMaxRuns + 1);
        row("49 runs", tooMany, false);

        Hello hello;
        hello.gameVersion = std::string(kMaxVersionText, 'v');
        const Datagram longest = encode(hello);
        row("32-character version", longest, true);
        Datagram longer = inserted(longest, kTextLength + 1, {'v'});
        longer.bytes[kTextLength] = std::uint8_t(kMaxVersionText + 1);
        row("33-character version", longer, false);
        hello.gameVersion = "1.00";
        const Datagram plain = encode(hello);
        row("version with a space", changed(plain, kTextLength + 1, 0x20), true);
        row("version with 0x1f", changed(plain, kTextLength + 1, 0x1f), false);
        row("version with a tilde", changed(plain, kTextLength + 1, 0x7e), true);
        row("version with 0x7f", changed(plain, kTextLength + 1, 0x7f), false);
        row("version with 0x80", changed(plain, kTextLength + 1, 0x80), false);

        const Datagram bye = encode(Bye{});
        constexpr std::size_t kByeReason = 6 + 4 + 8;
        row("bye reason 0", changed(bye, kByeReason, 0), false);
        row("bye reason 1", changed(bye, kByeReason, 1), true);
        row("last bye reason", changed(bye, kByeReason, kLastByeReason), true);
        row("bye reason past the last", changed(bye, kByeReason, kLastByeReason + 1), false);

        Refuse refuse;
        refuse.gameVersion = "1.00";
        const Datagram refused = encode(refuse);
        constexpr std::size_t kRefuseReason = 6;
        row("refusal reason 0", changed(refused, kRefuseReason, 0), false);
        row("refusal reason 1", changed(refused, kRefuseReason, int(RefuseReason::Protocol)), true);
        row("refusal reason 4", changed(refused, kRefuseReason, int(RefuseReason::Full)), true);
        row("refusal reason 5", changed(refused, kRefuseReason, int(RefuseReason::Full) + 1), false);

        // A welcome, unlike a hello or a refusal, is only of this protocol.
        const Datagram welcome = encode(Welcome{1, 2, 3});
        row("welcome of this protocol", welcome, true);
        row("welcome of the protocol before", changed(welcome, kProtocol, kProtocolVersion - 1), false);
        row("welcome of the protocol after", changed(welcome, kProtocol, kProtocolVersion + 1), false);
        row("bye of the protocol after", changed(bye, kProtocol, kProtocolVersion + 1), false);

        Play counted;
        counted.tick = 10;
        counted.confirmed = 10;
        counted.settled = 10;
        counted.runCount = 2;
        counted.runs[0] = {255, 0};
        counted.runs[1] = {255, 0};
        counted.firstTick = std::uint32_t(UINT32_MAX - 510);
        row("inputs up to the tick counter's end, all confirmed", encode(counted), true);
        counted.firstTick += 1;
        row("inputs one past the tick counter's end", encode(counted), false);
    }
    void wireBounds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, taken);
        const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                                 std::size_t(bytes.size()));
        QCOMPARE(decode(view).has_value(), taken);
    }

    // The writer keeps to the same bounds: a longer version is cut, and the
    // cut one is read.
    void longVersionIsCutToTheLimit()
    {
        Hello hello;
        hello.gameVersion = std::string(kMaxVersionText + 8, 'w');
        const std::optional<Message> m = decode(encode(hello).view());
        QVERIFY(m && m->type == MessageType::Hello);
        QCOMPARE(m->hello.gameVersion, std::string(kMaxVersionText, 'w'));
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

    void datagramsReadBackAsWritten()
    {
        Play play;
        play.session = 0xdeadbeef;
        play.secret = 0x0102030405060708ULL;
        play.confirmed = 6980;
        play.settled = 6970;
        play.sentAt = 123456;
        play.hasEcho = true;
        play.echo = 654321;
        play.tick = 7000;
        play.inputsHeld = 6990;
        play.firstTick = 6995;
        play.runCount = kMaxRuns;
        for (std::size_t k = 0; k < kMaxRuns; ++k)
            play.runs[k] = {std::uint8_t(k + 1), PlayerInput(k & kInputBits)};
        play.hasDigest = true;
        play.digestTick = 6900;
        play.digest = 0x0123456789abcdefULL;
        const Datagram d = encode(play);
        QVERIFY(d.size <= kMaxDatagram);
        const std::optional<Message> m = decode(d.view());
        QVERIFY(m && m->type == MessageType::Play);
        const Play &p = m->play;
        QCOMPARE(p.session, play.session);
        QCOMPARE(p.echo, play.echo);
        QCOMPARE(p.firstTick, play.firstTick);
        QCOMPARE(p.runCount, play.runCount);
        QCOMPARE(p.runs[kMaxRuns - 1].length, play.runs[kMaxRuns - 1].length);
        QCOMPARE(p.runs[kMaxRuns - 1].input, play.runs[kMaxRuns - 1].input);
        QCOMPARE(p.digest, play.digest);
        QCOMPARE(p.secret, play.secret);
        QCOMPARE(p.confirmed, play.confirmed);
        QCOMPARE(p.settled, play.settled);
        Bye bye;
        bye.session = 5;
        bye.secret = 0xfedcba9876543210ULL;
        bye.reason = ByeReason::UnheardEnded;
        bye.tick = 300;
        const std::optional<Message> b = decode(encode(bye).view());
        QVERIFY(b && b->type == MessageType::Bye);
        QCOMPARE(int(b->bye.reason), int(ByeReason::UnheardEnded));
        QCOMPARE(b->bye.tick, 300u);
        QCOMPARE(b->bye.secret, bye.secret);
        const std::optional<Message> w = decode(encode(Welcome{7, 8, 0x8000000000000001ULL}).view());
        QVERIFY(w && w->type == MessageType::Welcome);
        QCOMPARE(w->welcome.secret, 0x8000000000000001ULL);
    }

    // A link gone silent: the game waits, sending a few datagrams a second,
    // and goes on within a second of the link's return, both recordings the
    // same. Silent past the limit, both sides end at the same tick.
    void dropouts_data()
    {
        QTest::addColumn<int>("outageMs");
        QTest::addColumn<bool>("survived");
        QTest::newRow("3 s") << 3000 << true;
        QTest::newRow("8 s") << 8000 << true;
        QTest::newRow("19 s") << 19'000 << true;
        QTest::newRow("21 s") << 21'000 << false;
    }
    void dropouts()
    {
        QFETCH(int, outageMs);
        QFETCH(bool, survived);
        constexpr int kOutageAt = 5000;
        LinkConditions c;
        c.delayMs = 20;
        c.jitterMs = 5;
        c.loss = 0.02;
        c.outageAtMs = kOutageAt;
        c.outageMs = outageMs;
        SimulatedGame game(c, 13);
        const std::int64_t back = kOutageAt + outageMs;
        const auto step = [&game](std::int64_t untilMs) {
            while (game.link.now() < untilMs &&
                   (SimulatedGame::playsOn(*game.host) || SimulatedGame::playsOn(*game.joiner)))
                game.step();
        };
        // Silent a second and a half: from then on a few datagrams a second.
        step(kOutageAt + 1500);
        const long long sentBefore[2] = {game.link.sent(0), game.link.sent(1)};
        step(back);
        for (int side = 0; side < 2; ++side) {
            const double perSecond = double(game.link.sent(side) - sentBefore[side]) * 1000 / (outageMs - 1500);
            QVERIFY2(perSecond <= 1000.0 / kSlowSendEveryMs + 0.5, std::to_string(perSecond).c_str());
        }
        if (!survived) {
            step(back + 10'000);
            const Peer &host = *game.host->peer, &joiner = *game.joiner->peer;
            QCOMPARE(int(host.end().reason), int(EndReason::Silent));
            QCOMPARE(int(joiner.end().reason), int(EndReason::Silent));
            QCOMPARE(host.end().tick, joiner.end().tick);
            // Named as the state after it: the trace's last line.
            QCOMPARE(std::int64_t(game.host->trace.size()) - 1, host.end().tick);
            QVERIFY(host.end().tick > 400);
            QVERIFY(sameRecordings(game));
            return;
        }
        QVERIFY(game.host->peer->interrupted() && game.joiner->peer->interrupted());
        const std::int64_t confirmedAtReturn[2] = {game.host->peer->game()->confirmed(),
                                                   game.joiner->peer->game()->confirmed()};
        std::int64_t resumedAt[2] = {-1, -1};
        while (game.link.now() < back + 2000) {
            game.step();
            for (int side = 0; side < 2; ++side) {
                const Peer &peer = *(side == 0 ? game.host : game.joiner)->peer;
                if (resumedAt[side] < 0 && peer.game()->confirmed() > confirmedAtReturn[side] + 1)
                    resumedAt[side] = game.link.now();
            }
        }
        for (int side = 0; side < 2; ++side)
            QVERIFY2(resumedAt[side] >= back && resumedAt[side] <= back + 1000,
                     std::to_string(resumedAt[side] - back).c_str());
        // Full rate again at once.
        const long long sentAfter = game.link.sent(0);
        step(back + 3000);
        QVERIFY2(game.link.sent(0) - sentAfter >= 90, std::to_string(game.link.sent(0) - sentAfter).c_str());
        QVERIFY(!game.host->peer->interrupted());
        game.host->peer->quit();
        step(back + 10'000);
        QCOMPARE(int(game.host->peer->end().reason), int(EndReason::LocalQuit));
        QCOMPARE(int(game.joiner->peer->end().reason), int(EndReason::OtherQuit));
        QVERIFY(game.host->trace.size() > std::size_t(back / 10 - outageMs / 10));
        QVERIFY(sameRecordings(game));
        QCOMPARE(replay(game.host->recordingText.str()), joined(game.host->trace));
    }

    // The link gone for good: "interrupted" is told at the first frame past
    // 750 ms of silence, and the game ends by silence at the first frame past
    // 22 s (20 s heard nothing, then 2 s to agree on the end), on both sides.
    // The times are written out: they are what the player sees.
    void silenceIsToldInTime()
    {
        using Kind = NetworkEvent::Kind;
        LinkConditions c;
        // The joiner's datagrams land on the host's frames: the host sees a
        // silence of exactly each limit, which is not yet past it.
        c.delayMs = 17;
        c.outageAtMs = 3000;
        c.outageMs = 1'000'000;
        FrontEndPair pair(c);
        std::map<Kind, std::int64_t> toldAt[2];
        pair.host->setEvents([&](const NetworkEvent &e) { toldAt[0][e.kind] = pair.link.now(); });
        pair.joiner->setEvents([&](const NetworkEvent &e) { toldAt[1][e.kind] = pair.link.now(); });
        pair.play(60'000);
        for (int side = 0; side < 2; ++side) {
            const NetworkGame &game = side == 0 ? *pair.host : *pair.joiner;
            const std::int64_t heard = pair.lastHeard[side];
            QVERIFY2(heard >= c.outageAtMs && heard <= c.outageAtMs + 50, std::to_string(heard).c_str());
            QVERIFY(toldAt[side].count(Kind::Interrupted) && toldAt[side].count(Kind::Ended));
            const std::int64_t interrupted = toldAt[side][Kind::Interrupted] - heard;
            QVERIFY2(interrupted > 750 && interrupted <= 760, std::to_string(interrupted).c_str());
            const std::int64_t ended = toldAt[side][Kind::Ended] - heard;
            QVERIFY2(ended > 22'000 && ended <= 22'010, std::to_string(ended).c_str());
            QCOMPARE(int(game.peer().end().reason), int(EndReason::Silent));
        }
        QCOMPARE(pair.host->peer().end().tick, pair.joiner->peer().end().tick);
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

    // Lockstep (no window): every tick waits for both players' inputs, so
    // the match runs each tick once, never on a guess; and it runs, even
    // with no input delay asked for.
    void lockstepRunsNoTickTwice_data()
    {
        QTest::addColumn<int>("delay");
        QTest::newRow("default delay") << kDefaultInputDelay;
        QTest::newRow("no delay") << 0;
    }
    void lockstepRunsNoTickTwice()
    {
        QFETCH(int, delay);
        struct TickCount final : SessionObserver {
            long long ticks = 0;
            void ticked(long long) override { ++ticks; }
        };
        TickCount counted[2];
        LinkConditions c;
        c.delayMs = 30;
        c.jitterMs = 10;
        c.loss = 0.05;
        PeerSettings s = defaultSettings();
        s.window = 0;
        s.inputDelay = delay;
        SimulatedGame game(c, 21, s);
        game.host->session.addObserver(counted[0]);
        game.joiner->session.addObserver(counted[1]);
        game.play(1000);
        for (int side = 0; side < 2; ++side) {
            const RollbackGame &g = *(side == 0 ? game.host : game.joiner)->peer->game();
            QVERIFY2(g.tick() > 200, std::to_string(g.tick()).c_str());
            QCOMPARE(counted[side].ticks, g.tick());
            QCOMPARE(g.ticksRunAgain(), std::int64_t(0));
        }
        QVERIFY(game.host->trace == game.joiner->trace);
        game.host->session.removeObserver(counted[0]);
        game.joiner->session.removeObserver(counted[1]);
    }

    // Two matches played to their ends, the joiner restarting between them:
    // the restart reaches both sides at the same tick, each recording has a
    // check at each match's end, and no restart runs but a confirmed one
    // (a guess never restarts what the window shows).
    void matchesEndAndTheJoinerRestarts()
    {
        struct Restarts final : SessionObserver {
            std::vector<long long> at;
            void inputApplied(long long gameTime, const Input &input) override
            {
                if (input.kind == Input::Kind::Restart)
                    at.push_back(gameTime);
            }
        };
        Restarts run[2];
        struct Confirmed {
            std::vector<std::int64_t> restarts;
            std::vector<std::string> endChecks;
            bool over = false;
        };
        Confirmed confirmed[2];
        // The games write into these until they are gone.
        std::ostringstream recordings[2];
        LinkConditions c;
        // Longer than the input delay: each side runs the other's inputs on
        // guesses.
        c.delayMs = 50;
        FrontEndPair pair(c);
        pair.hostSession.addObserver(run[0]);
        pair.joinerSession.addObserver(run[1]);
        pair.host->recordTo(recordings[0]);
        pair.joiner->recordTo(recordings[1]);
        // Each body into the walls and into the other.
        pair.host->steer({0, Down}, true);
        pair.host->steer({0, Right}, true);
        pair.joiner->steer({1, Up}, true);
        pair.joiner->steer({1, Left}, true);
        for (int side = 0; side < 2; ++side) {
            Confirmed &seen = confirmed[side];
            (side == 0 ? pair.host : pair.joiner)
                ->setConfirmedObserver([&seen](std::int64_t tick, const TickInputs &in,
                                               const Session::Snapshot &after) {
                    for (int k = 0; k < in.count; ++k)
                        if (in.inputs[std::size_t(k)].kind == Input::Kind::Restart)
                            seen.restarts.push_back(tick);
                    const bool over = after.state.gameOver != 0;
                    if (over && !seen.over)
                        seen.endChecks.push_back("check " +
                                                 traceLine(std::uint64_t(tick + 1), after.state, after.shown) + '\n');
                    seen.over = over;
                });
        }
        bool restarted = false, quit = false;
        pair.everyMs = [&] {
            if (confirmed[1].endChecks.size() == 1 && !restarted) {
                restarted = true;
                pair.joiner->pressRestart();
            }
            if (confirmed[0].endChecks.size() == 2 && !quit) {
                quit = true;
                pair.host->quit();
            }
        };
        pair.play(60'000);
        QVERIFY(pair.host->ended() && pair.joiner->ended());
        QCOMPARE(int(pair.host->peer().end().reason), int(EndReason::LocalQuit));
        QCOMPARE(confirmed[0].restarts.size(), std::size_t(1));
        QVERIFY(confirmed[1].restarts == confirmed[0].restarts);
        QCOMPARE(confirmed[0].endChecks.size(), std::size_t(2));
        QVERIFY(confirmed[1].endChecks == confirmed[0].endChecks);
        pair.hostSession.removeObserver(run[0]);
        pair.joinerSession.removeObserver(run[1]);
        for (int side = 0; side < 2; ++side) {
            for (long long at : run[side].at)
                QVERIFY2(at == confirmed[side].restarts[0], std::to_string(at).c_str());
            QVERIFY(!run[side].at.empty());
            const std::string text = recordings[side].str();
            for (const std::string &check : confirmed[side].endChecks)
                QVERIFY2(text.find(check) != std::string::npos, check.c_str());
        }
        QCOMPARE(recordings[1].str(), recordings[0].str());
    }

    // The rules' fingerprint pinned: a build whose rules play otherwise
    // anywhere is refused by this one. When the rules change on purpose,
    // this fails: put the new number here (a game with a build from before
    // the change is then refused, as it must be).
    void rulesFingerprintIsPinned() { QCOMPARE(rulesFingerprint(), std::uint64_t(0xb586e94136e1ae82)); }

    // The datagram fuzzer's seeds of a play or a goodbye are of its game:
    // each gets past the session's number, its secret and the sender's
    // address, so that what the fuzzer makes of them reaches the game.
    void fuzzSeedsReachTheGame()
    {
        int plays = 0, byes = 0;
        for (const auto &entry : std::filesystem::directory_iterator(FUZZ_DATAGRAMS_DIR)) {
            const std::string name = entry.path().filename().string();
            const bool play = name.starts_with("play"), bye = name.starts_with("bye");
            if (!play && !bye)
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
            const std::unique_ptr<SimulatedGame> game = gameInPlay();
            Peer &host = *game->host->peer;
            const PeerCounters before = host.counters();
            host.receive(bytes, "joiner", game->link.now());
            QVERIFY2(host.counters().malformed == before.malformed, name.c_str());
            QVERIFY2(host.counters().strangers == before.strangers, name.c_str());
            (play ? plays : byes) += 1;
        }
        QVERIFY(plays >= 1 && byes >= 1);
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

private:
    template <typename Restore>
    static std::vector<std::string> traceRolledBack(const std::vector<std::string> &lines, int window, Restore restore)
    {
        std::ostringstream sink;
        ScriptRunner runner(sink, true);
        Session &s = runner.session();
        std::vector<std::string> trace{s.traceLine()};
        // Lines since each of the last ticks, and the state before them.
        struct Step {
            Session::Snapshot before;
            std::vector<std::string> lines;
        };
        std::vector<Step> steps;
        std::vector<std::string> pending;
        std::string error;
        const auto run = [&runner, &error](const std::string &line) {
            if (!runner.runLine(line, error))
                qFatal("script line refused: %s", error.c_str());
        };
        int rolled = 0;
        for (const std::string &raw : lines) {
            ScriptCommand command;
            std::string why;
            if (!readCommand(raw, command, why) || command.kind == ScriptCommand::Kind::None)
                continue;
            if (command.kind == ScriptCommand::Kind::Check)
                continue;
            if (command.kind != ScriptCommand::Kind::Tick) {
                pending.push_back(raw);
                continue;
            }
            for (std::int64_t t = 0; t < command.ticks; ++t) {
                Step step{s.save(), pending};
                pending.clear();
                step.lines.push_back("tick");
                for (const std::string &l : step.lines)
                    run(l);
                steps.push_back(std::move(step));
                if (steps.size() > 64)
                    steps.erase(steps.begin());
                if (window > 0) {
                    const int back = std::min<int>(1 + rolled++ % window, int(steps.size()));
                    restore(s, steps[steps.size() - std::size_t(back)].before);
                    for (std::size_t k = steps.size() - std::size_t(back); k < steps.size(); ++k)
                        for (const std::string &l : steps[k].lines)
                            run(l);
                }
                trace.push_back(s.traceLine());
            }
        }
        return trace;
    }
};

QTEST_GUILESS_MAIN(TestNetwork)
#include "test_network.moc"
