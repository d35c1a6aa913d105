// What the headless runner does with input nobody should write: endless or
// very long lines, binary junk, counts and sizes past what makes sense, and
// the numbers the engine must still round in a defined way.
#include "resident_memory.h"
#include "script/commands.h"
#include "script/script_runner.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <sstream>
#include <streambuf>
#include <vector>

using namespace poyonpa;

namespace {

const QString kSim = QStringLiteral(POYONPA_SIM_PATH);

struct Result {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// In process, with a cap on ticks far above what any script here asks for,
// so that a count wrongly accepted cannot run for minutes.
Result run(std::istream &in)
{
    std::ostringstream out, err;
    Result r;
    r.status = runScript(in, out, err, false, 100'000);
    r.out = QByteArray::fromStdString(out.str());
    r.err = QByteArray::fromStdString(err.str());
    return r;
}

Result run(const QByteArray &script)
{
    std::istringstream in(script.toStdString());
    return run(in);
}

int lineCount(const QByteArray &text) { return int(text.count('\n')); }

// An endless stream of zero bytes that counts what it hands out, and dries
// up after `cap` bytes so that a reader without a bound still ends.
class EndlessZeros final : public std::streambuf {
public:
    explicit EndlessZeros(std::size_t cap) : cap_(cap) {}
    std::size_t served() const { return served_; }

protected:
    int_type underflow() override
    {
        if (served_ >= cap_)
            return traits_type::eof();
        served_ += sizeof chunk_;
        setg(chunk_, chunk_, chunk_ + sizeof chunk_);
        return 0;
    }

private:
    char chunk_[4096]{};
    std::size_t cap_;
    std::size_t served_ = 0;
};

const QByteArray kComplaint = "poyonpa-sim: line ";

} // namespace

class TestRunnerLimits : public QObject {
    Q_OBJECT

private slots:
    void lineLength_data();
    void lineLength();
    void endlessLineIsNotHeldInMemory();
    void readsNoFurtherThanItPlays();
    void devZeroStopsAtOnce();
    void badLineEcho_data();
    void badLineEcho();
    void tickCount_data();
    void tickCount();
    void largestTickCountIsAccepted();
    void arenaSize_data();
    void arenaSize();
    void toSingle_data();
    void toSingle();
    void outOfRangeStateStillTicks();
    void commentAfterCommand_data();
    void commentAfterCommand();
    void byteOrderMark_data();
    void byteOrderMark();
    void commandLine_data();
    void commandLine();
    void networkRecordingIsNotOverwritten();
};

void TestRunnerLimits::lineLength_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("accepted");
    const auto comment = [](qsizetype length) { return "#" + QByteArray(length - 1, 'x'); };
    const qsizetype max = qsizetype(kMaxLineLength);
    QTest::newRow("longest line") << "tick\n" + comment(max) + "\ntick\n" << true;
    QTest::newRow("longest line, CR LF") << "tick\r\n" + comment(max) + "\r\ntick\r\n" << true;
    QTest::newRow("longest line, last") << "tick\n" + comment(max) << true;
    QTest::newRow("one byte more") << "tick\n" + comment(max + 1) + "\ntick\n" << false;
    QTest::newRow("one byte more, last") << "tick\n" + comment(max + 1) << false;
    QTest::newRow("a megabyte, no line end") << "tick\n" + QByteArray(1 << 20, 'a') << false;
}

// Past the longest line the run stops there: message, exit 2, and the trace
// printed so far kept.
void TestRunnerLimits::lineLength()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, accepted);
    const Result r = run(script);
    if (accepted) {
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        QCOMPARE(lineCount(r.out), script.count("tick") + 1);
        return;
    }
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.startsWith(kComplaint + "2: line longer than 65536 bytes: "), r.err.left(200).constData());
    QCOMPARE(lineCount(r.err), 1);
    QVERIFY(r.err.size() < 200);
    QCOMPARE(lineCount(r.out), 2);
    QVERIFY(r.out.startsWith("tick=0 "));
}

// Memory stays bounded however long the line is: the reader stops taking
// bytes soon after the longest line allowed.
void TestRunnerLimits::endlessLineIsNotHeldInMemory()
{
    EndlessZeros zeros(std::size_t(64) << 20);
    std::istream in(&zeros);
    const Result r = run(in);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.startsWith(kComplaint + "1: line longer than"), r.err.left(200).constData());
    QVERIFY2(zeros.served() <= kMaxLineLength + 8192, QByteArray::number(qulonglong(zeros.served())).constData());
}

// A trace line is written before the line after its tick is read: a
// script piped in is played as it comes, and never held whole.
void TestRunnerLimits::readsNoFurtherThanItPlays()
{
    // Notes how far the script had been read as each trace line ends.
    class ReadPositions final : public std::streambuf {
    public:
        explicit ReadPositions(std::istream &in) : in_(in) {}
        std::vector<long long> atLineEnds;

    protected:
        int_type overflow(int_type c) override
        {
            if (c == '\n')
                atLineEnds.push_back(static_cast<long long>(in_.tellg()));
            return c;
        }

    private:
        std::istream &in_;
    };
    const std::string script = "tick\ndown 39\ntick 2\n# a comment\ncheck tick=3\nbad line\n";
    std::istringstream in(script);
    ReadPositions positions(in);
    std::ostream out(&positions);
    std::ostringstream err;
    QCOMPARE(runScript(in, out, err, false), 2);
    const auto endOf = [&](std::string_view line) {
        return static_cast<long long>(script.find(line) + line.size() + 1);
    };
    // The first line before any is read; then each tick's as soon as its line is.
    const std::vector<long long> expected{0, endOf("tick"), endOf("tick 2"), endOf("tick 2")};
    QCOMPARE(positions.atLineEnds, expected);
    QCOMPARE(QByteArray::fromStdString(err.str()), QByteArray("poyonpa-sim: line 6: unknown command: bad line\n"));
}

// The real binary on /dev/zero. The test bounds the read itself: a runner
// that kept reading is stopped by time or by memory.
void TestRunnerLimits::devZeroStopsAtOnce()
{
#ifndef Q_OS_LINUX
    QSKIP("needs /dev/zero and /proc");
#else
    QProcess p;
    p.start(kSim, {QStringLiteral("/dev/zero")});
    QVERIFY(p.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    long peakKb = 0;
    while (!p.waitForFinished(20)) {
        peakKb = std::max(peakKb, testing::residentKb(QString::number(p.processId())));
        if (clock.elapsed() > 20000 || peakKb > 512 * 1024) {
            p.kill();
            p.waitForFinished();
            QFAIL(qPrintable(
                QStringLiteral("still reading after %1 ms, %2 kB resident").arg(clock.elapsed()).arg(peakKb)));
        }
    }
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    const QByteArray err = p.readAllStandardError();
    QVERIFY2(err.startsWith(kComplaint + "1: line longer than 65536 bytes: \\x00\\x00"), err.left(200).constData());
    QCOMPARE(lineCount(err), 1);
    QCOMPARE(lineCount(p.readAllStandardOutput()), 1);
#endif
}

void TestRunnerLimits::badLineEcho_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("echo");
    const QByteArray jp = "\xE3\x81\xBD"; // ぽ, 3 bytes
    QTest::newRow("plain") << QByteArray("jump 3") << QByteArray("jump 3");
    QTest::newRow("80 characters") << QByteArray(80, 'a') << QByteArray(80, 'a');
    QTest::newRow("81 characters") << QByteArray(81, 'a') << QByteArray(80, 'a') + "...";
    QTest::newRow("ten thousand") << QByteArray(10000, 'a') << QByteArray(80, 'a') + "...";
    QTest::newRow("escape sequence and bell")
        << QByteArray("jump \x1B[31mred\x07") << QByteArray("jump \\x1B[31mred\\x07");
    QTest::newRow("NUL, DEL, CR inside") << QByteArray("a\0b\x7F"
                                                       "c\rd",
                                                       7)
                                         << QByteArray("a\\x00b\\x7Fc\\x0Dd");
    QTest::newRow("backslash stays readable") << QByteArray("jump \\x41") << QByteArray("jump \\\\x41");
    QTest::newRow("UTF-8 shown") << "jump " + jp << "jump " + jp;
    QTest::newRow("UTF-8 counted by character") << jp.repeated(81) << jp.repeated(80) + "...";
    QTest::newRow("not UTF-8") << QByteArray("jump \xFF\xFE") << QByteArray("jump \\xFF\\xFE");
    QTest::newRow("cut UTF-8") << QByteArray("jump \xE3\x81") << QByteArray("jump \\xE3\\x81");
    QTest::newRow("overlong slash") << QByteArray("jump \xC0\xAF") << QByteArray("jump \\xC0\\xAF");
    QTest::newRow("surrogate") << QByteArray("jump \xED\xA0\x80") << QByteArray("jump \\xED\\xA0\\x80");
    QTest::newRow("C1 control") << QByteArray("jump \xC2\x9B"
                                              "2J")
                                << QByteArray("jump \\xC2\\x9B2J");
    QTest::newRow("right-to-left override") << QByteArray("jump \xE2\x80\xAE"
                                                          "cba")
                                            << QByteArray("jump \\xE2\\x80\\xAEcba");
    QTest::newRow("byte-order mark") << QByteArray("jump \xEF\xBB\xBF") << QByteArray("jump \\xEF\\xBB\\xBF");
    QTest::newRow("escapes count as one character")
        << QByteArray(100, '\x1B') << QByteArray("\\x1B").repeated(80) + "...";
}

// A bad line is echoed short and harmless: no terminal control reaches the
// error output, whatever the script holds.
void TestRunnerLimits::badLineEcho()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, echo);
    QCOMPARE(QByteArray::fromStdString(echoLine(line.toStdString())), echo);

    // "jump" and every junk line is an unknown command.
    const QByteArray junk = line.startsWith("jump") ? line : "jump " + line;
    const Result r = run("tick\n" + junk + "\ntick\n");
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err,
             kComplaint + "2: unknown command: " + QByteArray::fromStdString(echoLine(junk.toStdString())) + "\n");
    QCOMPARE(lineCount(r.out), 2);
}

void TestRunnerLimits::tickCount_data()
{
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<QByteArray>("message");
    const QByteArray tooLarge = "tick count is too large: the largest is 1000000000";
    QTest::newRow("largest plus one") << QByteArray("1000000001") << tooLarge;
    QTest::newRow("past 64 bits") << QByteArray("99999999999999999999") << tooLarge;
    QTest::newRow("a thousand digits") << QByteArray(1000, '9') << tooLarge;
    QTest::newRow("not a number") << QByteArray("lots") << QByteArray("tick count must be a whole number");
    QTest::newRow("negative") << QByteArray("-1") << QByteArray("tick count must be a whole number");
}

void TestRunnerLimits::tickCount()
{
    QFETCH(QByteArray, count);
    QFETCH(QByteArray, message);
    const Result r = run("tick " + count + "\n");
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.startsWith(kComplaint + "1: " + message + ": "), r.err.constData());
    QCOMPARE(lineCount(r.out), 1);
}

// Accepting the largest count is the point; running 10^9 ticks is not.
void TestRunnerLimits::largestTickCountIsAccepted()
{
    std::ostringstream out;
    ScriptRunner runner(out, true);
    runner.setTickLimit(7);
    std::string error;
    QVERIFY2(runner.runLine("tick 1000000000", error), error.c_str());
    QCOMPARE(runner.ticks(), std::uint64_t(7));
}

void TestRunnerLimits::arenaSize_data()
{
    QTest::addColumn<QByteArray>("size");
    QTest::addColumn<bool>("accepted");
    const QByteArray largest = "340282346638528859811704183484516925440"; // the largest float
    QTest::newRow("largest float wide") << largest + " 433" << true;
    QTest::newRow("largest float high, fraction") << "705 " + largest + ".0" << true;
    QTest::newRow("1 and 40 zeros wide") << "1" + QByteArray(40, '0') + " 433" << false;
    QTest::newRow("one double past the largest float")
        << QByteArray("705 340282346638528897590636046441678635008") << false;
    // Digits past the largest float that still read as it are the largest float.
    QTest::newRow("reads as the largest float") << QByteArray("705 340282346638528859811704183484516925441") << true;
    QTest::newRow("a double's range") << "1" + QByteArray(308, '0') + " 1" << false;
}

// A float holds the view's sizes: a larger one is refused, not rounded to
// infinity.
void TestRunnerLimits::arenaSize()
{
    QFETCH(QByteArray, size);
    QFETCH(bool, accepted);
    const Result r = run("arena " + size + "\nrestart\ntick 3\n");
    if (accepted) {
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.status, 0);
        QCOMPARE(lineCount(r.out), 4);
        return;
    }
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.startsWith(kComplaint + "1: arena size is too large: the largest is "
                                           "340282346638528859811704183484516925440: "),
             r.err.constData());
}

void TestRunnerLimits::toSingle_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<float>("single");
    constexpr double fmax = std::numeric_limits<float>::max();
    constexpr float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("in range") << 1.5 << 1.5f;
    QTest::newRow("rounded") << 0.1 << 0.1f;
    QTest::newRow("largest float") << fmax << float(fmax);
    QTest::newRow("past it, rounds down") << 0x1.fffffefffffffp127 << float(fmax);
    QTest::newRow("the tie rounds up") << 0x1.ffffffp127 << inf;
    QTest::newRow("1e39") << 1e39 << inf;
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << inf;
    QTest::newRow("-1e308") << -1e308 << -inf;
    QTest::newRow("negative, rounds up") << -0x1.fffffefffffffp127 << -float(fmax);
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << inf;
    QTest::newRow("tiny") << 1e-300 << 0.0f;
}

void TestRunnerLimits::toSingle()
{
    QFETCH(double, value);
    QFETCH(float, single);
    // The rounding the tick uses and the portable one behind it agree.
    for (const float got : {poyonpa::toSingle(value), poyonpa::toSingleChecked(value)})
        QVERIFY2(got == single && std::signbit(got) == std::signbit(single),
                 qPrintable(QStringLiteral("%1 gave %2, expected %3").arg(value).arg(got).arg(single)));
    QVERIFY(std::isnan(poyonpa::toSingle(std::numeric_limits<double>::quiet_NaN())));
    QVERIFY(std::isnan(poyonpa::toSingleChecked(std::numeric_limits<double>::quiet_NaN())));
}

// Power set past the single range still ticks, and the bars the view gets
// are infinities of the right sign.
void TestRunnerLimits::outOfRangeStateStillTicks()
{
    const QByteArray huge = "1" + QByteArray(300, '0');
    const Result r = run("set power 0 -" + huge + "\nset power 1 " + huge + "\ntick\n");
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    const QByteArray last = r.out.split('\n').at(1);
    QVERIFY2(last.contains(" bar0=-inf "), last.constData());
    QVERIFY2(last.endsWith(" bar1=inf"), last.constData());
}

void TestRunnerLimits::commentAfterCommand_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QByteArray>("plain"); // empty: the script is bad
    QTest::newRow("after a count") << QByteArray("down 39\ntick 2 # note\n") << QByteArray("down 39\ntick 2\n");
    QTest::newRow("no space after #") << QByteArray("down 39 #push\ntick 2\n") << QByteArray("down 39\ntick 2\n");
    QTest::newRow("after a bare command") << QByteArray("tick\t# one\nvscp # mode\n") << QByteArray("tick\nvscp\n");
    QTest::newRow("hides what follows") << QByteArray("tick # 2 3\n") << QByteArray("tick\n");
    QTest::newRow("glued to a word") << QByteArray("tick 2#note\n") << QByteArray();
}

void TestRunnerLimits::commentAfterCommand()
{
    QFETCH(QByteArray, script);
    QFETCH(QByteArray, plain);
    const Result r = run(script);
    if (plain.isEmpty()) {
        QCOMPARE(r.status, 2);
        return;
    }
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, run(plain).out);
}

void TestRunnerLimits::byteOrderMark_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("before a command") << QByteArray("\xEF\xBB\xBFtick 2\n") << true;
    QTest::newRow("before a comment") << QByteArray("\xEF\xBB\xBF# saved by an editor\ntick 2\n") << true;
    QTest::newRow("alone on the first line") << QByteArray("\xEF\xBB\xBF\r\ntick 2\r\n") << true;
    QTest::newRow("on the second line") << QByteArray("tick\n\xEF\xBB\xBFtick\n") << false;
    QTest::newRow("twice") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFtick 2\n") << false;
}

// Only the very start of a script may carry a byte-order mark.
void TestRunnerLimits::byteOrderMark()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, accepted);
    const Result r = run(script);
    if (!accepted) {
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(": unknown command: \\xEF\\xBB\\xBF"), r.err.constData());
        return;
    }
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, run("tick 2\n").out);
}

// The program's own options: answers on standard output, complaints on the
// error output with the usage, and scripts that are not options.
void TestRunnerLimits::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // a pattern the whole output matches
    QTest::addColumn<QByteArray>("err");

    const QString usage = QStringLiteral("Usage: poyonpa-sim \\[OPTION\\]\\.\\.\\. \\[SCRIPT\\]\n(.*\n)*");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QByteArray();
    QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << QByteArray();
    QTest::newRow("help after --quiet") << QStringList{"--quiet", "--help"} << 0 << usage << QByteArray();
    QTest::newRow("--version") << QStringList{"--version"} << 0 << QStringLiteral("poyonpa-sim \\d+\\.\\d+\n")
                               << QByteArray();
    QTest::newRow("unknown option") << QStringList{"--fast"} << 2 << QString()
                                    << QByteArray("poyonpa-sim: unknown option --fast\nUsage: poyonpa-sim ");
    QTest::newRow("two scripts") << QStringList{"a.sim", "b.sim"} << 2 << QString()
                                 << QByteArray("poyonpa-sim: one script at a time\nUsage: poyonpa-sim ");
    // The game's rules: a value after "=", host-only options refused with
    // --join, and the whole line read before --help counts.
    QTest::newRow("a value after =") << QStringList{"--join=192.0.2.1"} << 2 << QString()
                                     << QByteArray("poyonpa-sim: a network game needs a script (- for standard "
                                                   "input)\nUsage: poyonpa-sim ");
    QTest::newRow("STUN for a joiner") << QStringList{"--join", "192.0.2.1", "--stun", "192.0.2.2", "-"} << 2
                                       << QString()
                                       << QByteArray("poyonpa-sim: --stun goes with --host\nUsage: poyonpa-sim ");
    QTest::newRow("no port mapping for a joiner")
        << QStringList{"--join", "192.0.2.1", "--no-port-mapping", "-"} << 2 << QString()
        << QByteArray("poyonpa-sim: --no-port-mapping goes with --host\nUsage: poyonpa-sim ");
    QTest::newRow("a joiner does not wait") << QStringList{"--join", "192.0.2.1", "--wait", "5", "-"} << 2 << QString()
                                            << QByteArray("poyonpa-sim: --wait goes with --host\nUsage: poyonpa-sim ");
    QTest::newRow("a bad line even with --help")
        << QStringList{"--help", "--fast"} << 2 << QString()
        << QByteArray("poyonpa-sim: unknown option --fast\nUsage: poyonpa-sim ");
}

void TestRunnerLimits::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QByteArray, err);
    QProcess p;
    p.start(kSim, args);
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), status);
    const QString printed = QString::fromUtf8(p.readAllStandardOutput());
    const QByteArray complained = p.readAllStandardError();
    if (out.isEmpty())
        QCOMPARE(printed, QString());
    else
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(out)).match(printed).hasMatch(),
                 qPrintable(printed));
    if (err.isEmpty())
        QCOMPARE(complained, QByteArray());
    else
        QVERIFY2(complained.startsWith(err), complained.constData());
}

// A network side writes over an existing recording only when told, as
// the game does.
void TestRunnerLimits::networkRecordingIsNotOverwritten()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("game.rec"));
    {
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("kept\n");
    }
    QProcess p;
    p.start(kSim, {"--join", "127.0.0.1:9", "--record", file, "-"});
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 2);
    const QByteArray complained = p.readAllStandardError();
    QVERIFY2(complained.startsWith("poyonpa-sim: " + file.toUtf8() + " exists: give --record-overwrite to replace it"),
             complained.constData());
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("kept\n"));
}

QTEST_GUILESS_MAIN(TestRunnerLimits)
#include "test_runner_limits.moc"
