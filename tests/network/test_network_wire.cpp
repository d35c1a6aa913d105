// The datagrams on the wire: each bound on both sides of it, whatever is
// malformed refused without moving a side, what is written read back, the
// rules' fingerprint pinned, and the fuzzer's seeds of its game.
#include "network/wire.h"
#include "network_pair.h"

#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace poyonpa;
using namespace poyonpa::net;

namespace {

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
    // The tail from `at` to the end moves right by the number of new bytes, copied from its last
    // byte backwards because source and target overlap: with size 10, `at` 4 and two bytes, bytes
    // 4..9 land on 6..11 before the new bytes fill 4 and 5.
    std::copy_backward(d.bytes.begin() + std::ptrdiff_t(at), d.bytes.begin() + std::ptrdiff_t(d.size),
                       d.bytes.begin() + std::ptrdiff_t(d.size + bytes.size()));
    for (int b : bytes)
        d.bytes[at++] = static_cast<std::uint8_t>(b);
    // Only the size grows here; any count or length field that the insertion makes wrong is set by
    // the caller, as the 49-run and 33-character rows do.
    d.size += bytes.size();
    return d;
}

} // namespace

class TestNetworkWire : public QObject {
    Q_OBJECT

private slots:
    void malformedDatagrams_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Each row carries the datagram's first `size` bytes as raw bytes, so the test slot can
        // hand them to `decode` and to a peer unchanged.
        const auto row = [](const char *name, const Datagram &d) {
            QTest::newRow(name) << QByteArray(reinterpret_cast<const char *>(d.bytes.data()), qsizetype(d.size));
        };
        // A readable play with one run of length 3 and input 1; each row below spoils it, or
        // another freshly encoded message, in one place.
        Play play;
        play.runCount = 1;
        play.runs[0] = {3, 1};
        const Datagram good = encode(play);
        // Copies the good play and overwrites a single byte, so the row differs from a readable
        // datagram only there.
        const auto changed = [&good](std::size_t at, int value) {
            Datagram d = good;
            d.bytes[at] = static_cast<std::uint8_t>(value);
            return d;
        };
        // Offsets in a play datagram: 6 header, 4 session, 8 secret, 4 sent,
        // 1 echo flag, 4 echo, 4 tick, 4 held, 4 confirmed, 4 settled, 4
        // first, 1 run count, runs, flag.
        constexpr std::size_t kEchoFlag = 22, kConfirmed = 35, kSettled = 39;
        // The offsets add up from the comment above: 6+4+8+4 puts the echo flag at 22, then
        // 23+4+4+4 puts confirmed at 35 and settled at 39, and first runs to 47. The one run's
        // length and input are at 48 and 49, so the digest flag is at 50.
        constexpr std::size_t kRunCount = 47, kRunLength = 48, kRunInput = 49, kDigestFlag = 50;
        // A size of zero: nothing at all to read.
        row("empty", bytesOf({}));
        row("magic only", bytesOf({'P', 'Y', 'O', 'N'}));
        row("wrong magic", changed(0, 'Q'));
        // Byte 5 is the message type, and byte 4 is the protocol version, as `kProtocol` in
        // `wireBounds_data` names it.
        row("unknown type", changed(5, 9));
        row("other protocol's play", changed(4, kProtocolVersion + 1));
        // The echo flag takes only 0 or 1.
        row("echo flag 2", changed(kEchoFlag, 2));
        // Confirmed must not pass the play's tick, nor settled pass confirmed; one byte set to 1
        // in either breaks that here.
        row("confirmed past its tick", changed(kConfirmed, 1));
        row("settled past confirmed", changed(kSettled, 1));
        Datagram byeReason = encode(Bye{});
        // The bye's reason follows the 6-byte header, 4-byte session and 8-byte secret, at 18.
        byeReason.bytes[6 + 4 + 8] = kLastByeReason + 1;
        row("unknown bye reason", byeReason);
        // A count of 2 with only one run's two bytes after it.
        row("no runs but says one", changed(kRunCount, 2));
        row("too many runs", changed(kRunCount, int(kMaxRuns) + 1));
        row("empty run", changed(kRunLength, 0));
        row("unknown input bit", changed(kRunInput, 0x20));
        row("digest flag 2", changed(kDigestFlag, 2));
        // Dropping the last byte takes away the digest flag.
        Datagram cut = good;
        cut.size -= 1;
        row("cut short", cut);
        Datagram longer = good;
        // One zero after the digest flag: a datagram has to end where its content does.
        longer.bytes[longer.size++] = 0;
        row("trailing byte", longer);
        // A datagram of the largest size `kMaxDatagram` allows.
        Datagram huge;
        huge.size = kMaxDatagram;
        row("all zeros", huge);
        Hello hello;
        hello.gameVersion = "1.00";
        Datagram control = encode(hello);
        // Byte 6 holds the version text's length and byte 7 its first character; a newline is not
        // printable.
        control.bytes[7] = '\n';
        row("control character in a version", control);
        Datagram longText = encode(hello);
        // The length byte claims more characters than the limit.
        longText.bytes[6] = std::uint8_t(kMaxVersionText + 1);
        row("version longer than allowed", longText);
        // Two full runs are 510 inputs from 0xffffff00, which would reach 4294967550, past the
        // 32-bit counter's 4294967295.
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
        // `decode` has to refuse the bytes on its own before they reach a peer.
        QVERIFY(!decode(view).has_value());
        PlayingPair pair;
        Peer &host = *pair.game.host->peer;
        // The match state and the malformed count are taken before, so the comparisons below show
        // that the refused datagram changed nothing else.
        const MatchState before = pair.game.host->session.match().state();
        const long long malformed = host.counters().malformed;
        // Given as if from the joiner, the peer the host is playing with.
        host.receive(view, "joiner", pair.game.link.now());
        QCOMPARE(host.counters().malformed, malformed + 1);
        QVERIFY(identical(pair.game.host->session.match().state(), before));
        // Still playing: a malformed datagram does not end the game.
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
        // The most runs allowed, each one tick long, with inputs alternating 0 and 1.
        full.runCount = kMaxRuns;
        for (std::size_t k = 0; k < kMaxRuns; ++k)
            full.runs[k] = {1, PlayerInput(k % 2)};
        const Datagram mostRuns = encode(full);
        row("48 runs", mostRuns, true);
        // One run more, as a sender that ignored the limit would write it.
        Datagram tooMany = inserted(mostRuns, kRunCount + 1 + 2 * kMaxRuns, {1, 0});
        // The inserted run sits just past the last one, at 47 + 1 + 2 × kMaxRuns, before the
        // digest flag, and the count byte is raised to match.
        tooMany.bytes[kRunCount] = std::uint8_t(kMaxRuns + 1);
        row("49 runs", tooMany, false);

        Hello hello;
        hello.gameVersion = std::string(kMaxVersionText, 'v');
        const Datagram longest = encode(hello);
        row("32-character version", longest, true);
        // One more character right after the length byte, which is then raised by one.
        Datagram longer = inserted(longest, kTextLength + 1, {'v'});
        longer.bytes[kTextLength] = std::uint8_t(kMaxVersionText + 1);
        row("33-character version", longer, false);
        hello.gameVersion = "1.00";
        const Datagram plain = encode(hello);
        // Only printable ASCII is read: 0x20 through 0x7e pass, while 0x1f just below, 0x7f just
        // above and 0x80 do not.
        row("version with a space", changed(plain, kTextLength + 1, 0x20), true);
        row("version with 0x1f", changed(plain, kTextLength + 1, 0x1f), false);
        row("version with a tilde", changed(plain, kTextLength + 1, 0x7e), true);
        row("version with 0x7f", changed(plain, kTextLength + 1, 0x7f), false);
        row("version with 0x80", changed(plain, kTextLength + 1, 0x80), false);

        const Datagram bye = encode(Bye{});
        // As in `malformedDatagrams_data`: after header, session and secret. Reason 0 is refused.
        constexpr std::size_t kByeReason = 6 + 4 + 8;
        row("bye reason 0", changed(bye, kByeReason, 0), false);
        row("bye reason 1", changed(bye, kByeReason, 1), true);
        row("last bye reason", changed(bye, kByeReason, kLastByeReason), true);
        row("bye reason past the last", changed(bye, kByeReason, kLastByeReason + 1), false);

        Refuse refuse;
        refuse.gameVersion = "1.00";
        const Datagram refused = encode(refuse);
        // A refusal's reason comes straight after the 6-byte header.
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
        // A bye, like a welcome, has to be of this protocol.
        row("bye of the protocol after", changed(bye, kProtocol, kProtocolVersion + 1), false);

        Play counted;
        counted.tick = 10;
        counted.confirmed = 10;
        counted.settled = 10;
        counted.runCount = 2;
        counted.runs[0] = {255, 0};
        counted.runs[1] = {255, 0};
        // Two runs of 255 are 510 inputs. A first tick of UINT32_MAX - 510 ends them with the
        // counter's end still in reach and is read; one more is refused.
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
        // Only `decode` is asked here; no peer takes part.
        QCOMPARE(decode(view).has_value(), taken);
    }

    // The writer keeps to the same bounds: a longer version is cut, and the
    // cut one is read.
    void longVersionIsCutToTheLimit()
    {
        Hello hello;
        // Eight characters over the limit; `encode` keeps the first `kMaxVersionText` of them.
        hello.gameVersion = std::string(kMaxVersionText + 8, 'w');
        const std::optional<Message> m = decode(encode(hello).view());
        QVERIFY(m && m->type == MessageType::Hello);
        QCOMPARE(m->hello.gameVersion, std::string(kMaxVersionText, 'w'));
    }

    void datagramsReadBackAsWritten()
    {
        // Every field gets a value of its own, and the runs are as many and as long as allowed, so
        // this is the longest play datagram and it must still fit.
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
        // The last run is compared, the one the reader reaches only after all the others.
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
        // A secret with both its highest and lowest bit set checks that both ends of the 64-bit
        // field come back.
        const std::optional<Message> w = decode(encode(Welcome{7, 8, 0x8000000000000001ULL}).view());
        QVERIFY(w && w->type == MessageType::Welcome);
        QCOMPARE(w->welcome.secret, 0x8000000000000001ULL);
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
        // `FUZZ_DATAGRAMS_DIR` is the seeds' folder, given to the build; files not named play… or
        // bye… are skipped.
        for (const auto &entry : std::filesystem::directory_iterator(FUZZ_DATAGRAMS_DIR)) {
            const std::string name = entry.path().filename().string();
            const bool play = name.starts_with("play"), bye = name.starts_with("bye");
            if (!play && !bye)
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
            // A fresh game in play for each seed, so that what one seed does never carries over to
            // the next.
            const std::unique_ptr<SimulatedGame> game = gameInPlay();
            Peer &host = *game->host->peer;
            const PeerCounters before = host.counters();
            host.receive(bytes, "joiner", game->link.now());
            // Neither counter may rise: a seed that the host counts as malformed, or as from a
            // stranger, never gets as far as the game.
            QVERIFY2(host.counters().malformed == before.malformed, name.c_str());
            QVERIFY2(host.counters().strangers == before.strangers, name.c_str());
            (play ? plays : byes) += 1;
        }
        // At least one seed of each kind, so that a missing or emptied folder fails rather than
        // passing with nothing checked.
        QVERIFY(plays >= 1 && byes >= 1);
    }
};

// Runs the test slots without a GUI.
QTEST_GUILESS_MAIN(TestNetworkWire)
#include "test_network_wire.moc"
