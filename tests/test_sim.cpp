// The headless runner as a user runs it: the real binary, its scripts, its
// traces and its complaints about bad input.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// The path of the runner binary and the folder of golden scripts and traces both come from
// build-time macros.
const QString kSim = QStringLiteral(POYONPA_SIM_PATH);
const QDir kGolden(QStringLiteral(GOLDEN_DIR));

// A status of -1 marks a runner that could not start, timed out or crashed. Any other value is its
// exit code.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the runner with `args`, feeding `input` on standard input.
Run runSim(const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(kSim, args);
    Run r;
    if (!p.waitForStarted()) {
        r.err = "cannot start " + kSim.toUtf8();
        return r;
    }
    // Closing the write channel gives the runner end-of-file on standard input. Without it, a
    // script read from there would never end and would run into the 60 second timeout.
    p.write(input);
    p.closeWriteChannel();
    // A runner that times out is killed and reaped, so no process outlives the test.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.err = "timed out";
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Splits on newlines and drops the one empty piece left by a final newline. "a\nb\n" gives [a, b],
// "a\n\n" gives [a, ""], and empty text gives [].
QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A file that cannot be opened reads as empty. Callers check for emptiness so that a missing file
// cannot pass as a match.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Empty when the two traces agree; otherwise where and how they part.
QString traceDifference(const QByteArray &actual, const QByteArray &expected)
{
    // Compares the shared lines first and reports the first that differs, counting from 1. Only
    // then are the lengths compared. For 3 actual lines against 2 equal expected ones the result
    // is "3 lines, expected 2; first unmatched line: " followed by the third actual line.
    const QList<QByteArray> a = linesOf(actual), e = linesOf(expected);
    for (qsizetype n = 0; n < qMin(a.size(), e.size()); ++n)
        if (a[n] != e[n])
            return QStringLiteral("line %1 differs\n  expected: %2\n  actual:   %3")
                .arg(n + 1)
                .arg(QString::fromUtf8(e[n]), QString::fromUtf8(a[n]));
    if (a.size() != e.size())
        return QStringLiteral("%1 lines, expected %2; first unmatched line: %3")
            .arg(a.size())
            .arg(e.size())
            .arg(QString::fromUtf8(a.size() > e.size() ? a[e.size()] : e[a.size()]));
    return {};
}

} // namespace

class TestSim : public QObject {
    Q_OBJECT

private slots:
    void golden_data();
    void golden();
    void scriptFromStandardInput();
    void quietPrintsOnlyTheLastLine();
    void commentsAndBlankLinesAreIgnored();
    void goodLine_data();
    void goodLine();
    void badLine_data();
    void badLine();
    void unreadableScript_data();
    void unreadableScript();
};

// Each name pairs the script name.sim with its expected trace name.trace in the golden folder.
void TestSim::golden_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("two players to the end") << "two_player_match";
    QTest::newRow("one player, level 0") << "one_player_level0";
    QTest::newRow("one player, level 1") << "one_player_level1";
    QTest::newRow("one player, level 2, to the end") << "one_player_level2";
    QTest::newRow("restart mid-match") << "restart_mid_match";
    QTest::newRow("secret faces and levels") << "secret_faces";
}

// A golden run must write nothing to the error output, exit with 0 and reproduce the trace line
// for line.
void TestSim::golden()
{
    QFETCH(QString, name);
    const QString script = kGolden.filePath(name + ".sim");
    const QByteArray expected = readFile(kGolden.filePath(name + ".trace"));
    QVERIFY2(!expected.isEmpty(), qPrintable("no trace for " + name));

    const Run r = runSim({script});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    const QString diff = traceDifference(r.out, expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// No argument and "-" must both read the script from standard input and give the same trace as
// running the file.
void TestSim::scriptFromStandardInput()
{
    const QByteArray script = readFile(kGolden.filePath(QStringLiteral("restart_mid_match.sim")));
    const QByteArray expected = readFile(kGolden.filePath(QStringLiteral("restart_mid_match.trace")));
    QVERIFY(!script.isEmpty());

    for (const QStringList &args : {QStringList{}, QStringList{QStringLiteral("-")}}) {
        const Run r = runSim(args, script);
        QCOMPARE(r.status, 0);
        const QString diff = traceDifference(r.out, expected);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
}

// The last line of the full trace is the final state, which is what --quiet alone must print.
void TestSim::quietPrintsOnlyTheLastLine()
{
    const QList<QByteArray> full = linesOf(readFile(kGolden.filePath(QStringLiteral("two_player_match.trace"))));
    QVERIFY(full.size() > 1);

    const Run r = runSim({QStringLiteral("--quiet"), kGolden.filePath(QStringLiteral("two_player_match.sim"))});
    QCOMPARE(r.status, 0);
    QCOMPARE(linesOf(r.out), QList<QByteArray>{full.last()});

    // With no tick at all the last line is the one for tick 0.
    const Run none = runSim({QStringLiteral("--quiet")}, "restart\n");
    QCOMPARE(none.status, 0);
    QCOMPARE(linesOf(none.out), QList<QByteArray>{full.first()});
}

void TestSim::commentsAndBlankLinesAreIgnored()
{
    // The runner prints one line for tick 0 and then one line per tick, so 2 ticks plus 1 tick
    // gives 4 lines.
    const QByteArray plain = "down 39\ntick 2\nup 39\ntick\n";
    // The same script with comments, blank and whitespace-only lines, a CRLF ending, tabs, extra
    // spaces and no final newline. "#tick 50" is a comment, not 50 ticks.
    const QByteArray decorated = "# a comment\n"
                                 "\n"
                                 "   \t \n"
                                 "  # an indented comment\n"
                                 "down 39\r\n"
                                 "#tick 50\n"
                                 "\ttick   2  \n"
                                 "up 39\n"
                                 "tick";
    const Run a = runSim({}, plain);
    const Run b = runSim({}, decorated);
    QCOMPARE(a.status, 0);
    QCOMPARE(b.status, 0);
    QCOMPARE(linesOf(a.out).size(), 4);
    QCOMPARE(b.out, a.out);
}

// Lines at the edges of what the runner takes, and what the trace's last
// line then says.
void TestSim::goodLine_data()
{
    // Each row gives a script and the field=value its trace's last line must hold.
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("value");

    // A body at rest pushed back off the right wall: its velocity is -0.
    QTest::newRow("wall bounce at rest prints 0") << QByteArray("set x 0 700\ntick\n") << QByteArray("vx0")
                                                  << QByteArray("0");
    // 0 and 500 are the key codes at both ends of the accepted range. 501 and -1 are refused in
    // badLine_data.
    QTest::newRow("key code 500") << QByteArray("down 500\ntick\nup 500\n") << QByteArray("pl") << QByteArray("1");
    QTest::newRow("key code 0") << QByteArray("down 0\ntick\n") << QByteArray("pl") << QByteArray("1");
}

void TestSim::goodLine()
{
    QFETCH(QByteArray, script);
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, value);
    const Run r = runSim({}, script);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    const QList<QByteArray> out = linesOf(r.out);
    QVERIFY(!out.isEmpty());
    // Padding with spaces makes field=value match only as a whole space-separated token. "vx0=0"
    // will not match inside "vx0=0.5".
    QVERIFY2((out.last() + ' ').contains(' ' + field + '=' + value + ' '), out.last().constData());
}

void TestSim::badLine_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("badLine");
    // printed counts the tick-0 line too. "tick\njump 3" prints the lines for ticks 0 and 1, so 2.
    QTest::addColumn<int>("printed"); // trace lines written before it

    QTest::newRow("unknown command") << QByteArray("tick\njump 3\ntick\n") << 2 << 2;
    QTest::newRow("command in capitals") << QByteArray("TICK\n") << 1 << 1;
    QTest::newRow("down without a code") << QByteArray("down\n") << 1 << 1;
    QTest::newRow("set without a value") << QByteArray("set x 0\n") << 1 << 1;
    QTest::newRow("arena with one size") << QByteArray("arena 705\n") << 1 << 1;
    QTest::newRow("restart with an argument") << QByteArray("tick 2\nrestart now\n") << 2 << 3;
    QTest::newRow("tick with two counts") << QByteArray("tick 2 3\n") << 1 << 1;
    QTest::newRow("two key codes") << QByteArray("down 37 38\n") << 1 << 1;
    QTest::newRow("tick count not a number") << QByteArray("tick x\n") << 1 << 1;
    QTest::newRow("negative tick count") << QByteArray("tick -1\n") << 1 << 1;
    QTest::newRow("fractional key code") << QByteArray("down 3.5\n") << 1 << 1;
    QTest::newRow("value with two points") << QByteArray("set vx 0 1.2.3\n") << 1 << 1;
    QTest::newRow("value with an exponent") << QByteArray("set x 0 1e3\n") << 1 << 1;
    QTest::newRow("value not a number") << QByteArray("set power 1 lots\n") << 1 << 1;
    QTest::newRow("negative arena") << QByteArray("arena 705 -1\n") << 1 << 1;
    QTest::newRow("unknown state name") << QByteArray("set speed 0 1\n") << 1 << 1;
    QTest::newRow("body 2") << QByteArray("set x 2 10\n") << 1 << 1;
    QTest::newRow("body -1") << QByteArray("set vy -1 10\n") << 1 << 1;
    QTest::newRow("key code 501") << QByteArray("down 501\n") << 1 << 1;
    QTest::newRow("key code -1") << QByteArray("up -1\n") << 1 << 1;
    QTest::newRow("slot 10") << QByteArray("dblclick 10\n") << 1 << 1;
    QTest::newRow("slot -1") << QByteArray("dblclick -1\n") << 1 << 1;
    QTest::newRow("level 3") << QByteArray("level 3\n") << 1 << 1;
    QTest::newRow("level -1") << QByteArray("level -1\n") << 1 << 1;
    QTest::newRow("comments and blank lines are counted")
        << QByteArray("# setup\n\ndown 39\ntick 3\n\nlevel 7\ntick 5\n") << 6 << 4;
}

void TestSim::badLine()
{
    QFETCH(QByteArray, script);
    QFETCH(int, badLine);
    QFETCH(int, printed);

    // badLine counts from 1, so the text of the refused line is at index badLine - 1.
    const QByteArray line = script.split('\n').at(badLine - 1);
    const Run r = runSim({}, script);

    // A bad line ends the run with status 2 and a single error line that names the line number and
    // repeats its text.
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains("line " + QByteArray::number(badLine)), r.err.constData());
    QVERIFY2(r.err.contains(line), r.err.constData());
    QCOMPARE(linesOf(r.err).size(), 1);

    // What came before stays; nothing after the bad line runs.
    const QList<QByteArray> out = linesOf(r.out);
    QCOMPARE(out.size(), printed);
    // The last line printed is for tick printed - 1, so no tick after the bad line ran.
    QVERIFY(out.last().startsWith("tick=" + QByteArray::number(printed - 1) + ' '));

    // The same script cut before the bad line prints exactly that.
    const QByteArray before = script.split('\n').mid(0, badLine - 1).join('\n');
    QCOMPARE(runSim({}, before).out, r.out);
}

void TestSim::unreadableScript_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing file") << kGolden.filePath(QStringLiteral("no_such_script.sim"));
    // A missing file and a folder must both end with status 2 and some error text.
    QTest::newRow("a directory") << kGolden.path();
}

void TestSim::unreadableScript()
{
    QFETCH(QString, path);
    const Run r = runSim({path});
    QCOMPARE(r.status, 2);
    QVERIFY(!r.err.isEmpty());
}

// No QApplication is needed, because the tests only start processes.
QTEST_GUILESS_MAIN(TestSim)
#include "test_sim.moc"
