// The headless runner as a user runs it: the real binary, its scripts, its
// traces and its complaints about bad input.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "sim_process.h"

namespace {

// These paths come from build-time macros, so the tests find the built runner binary and their
// data files wherever the build put them.
const QString kSim = QStringLiteral(POYONPA_SIM_PATH);
const QDir kGolden(QStringLiteral(GOLDEN_DIR));
const QDir kRecordings(QStringLiteral(RECORDINGS_DIR));

// Empty when the two traces agree; otherwise where and how they part.
QString traceDifference(const QByteArray &actual, const QByteArray &expected)
{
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

// Drives the runner binary as a separate process through runSim and checks its exit status, stdout
// trace and stderr. Most tests are data-driven pairs: each *_data slot adds rows, and QTest runs
// the matching slot once per row, fetching columns by name.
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
    void check_data();
    void check();
    void recordingsReplay_data();
    void recordingsReplay();
    void editedRecordingFailsItsCheck_data();
    void editedRecordingFailsItsCheck();
    void damagedRecordingIsRefused_data();
    void damagedRecordingIsRefused();
};

namespace {

const QString kRecording = QStringLiteral("one_player_match.rec");

// The tick named by the first check after line `after` (0-based).
QByteArray tickOfCheckAfter(const QList<QByteArray> &lines, qsizetype after)
{
    // Scans forward from the line after `after` and returns the text between "check tick=" (11
    // bytes) and the next space, so "check tick=120 go=0" gives "120". An empty result means no
    // check follows.
    for (qsizetype n = after + 1; n < lines.size(); ++n)
        if (lines[n].startsWith("check tick="))
            return lines[n].mid(11, lines[n].indexOf(' ', 11) - 11);
    return {};
}

} // namespace

void TestSim::golden_data()
{
    // Each name stands for a pair of files in the golden directory: name.sim is run and name.trace
    // holds the expected output.
    QTest::addColumn<QString>("name");
    QTest::newRow("two players to the end") << "two_player_match";
    QTest::newRow("one player, level 0") << "one_player_level0";
    QTest::newRow("one player, level 1") << "one_player_level1";
    QTest::newRow("one player, level 2, to the end") << "one_player_level2";
    QTest::newRow("restart mid-match") << "restart_mid_match";
    QTest::newRow("secret faces and levels") << "secret_faces";
}

void TestSim::golden()
{
    QFETCH(QString, name);
    const QString script = kGolden.filePath(name + ".sim");
    const QByteArray expected = readFile(kGolden.filePath(name + ".trace"));
    // An empty expected trace fails here, naming the row, before the binary is run.
    QVERIFY2(!expected.isEmpty(), qPrintable("no trace for " + name));

    const SimRun r = runSim(kSim, {script});
    // Stderr is compared first, so any complaint from the runner shows up in the failure message
    // rather than as a trace mismatch.
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
    const QString diff = traceDifference(r.out, expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestSim::scriptFromStandardInput()
{
    const QByteArray script = readFile(kGolden.filePath(QStringLiteral("restart_mid_match.sim")));
    const QByteArray expected = readFile(kGolden.filePath(QStringLiteral("restart_mid_match.trace")));
    QVERIFY(!script.isEmpty());

    // Both an empty argument list and a lone "-" must read the script from standard input and give
    // the same trace as the golden file.
    for (const QStringList &args : {QStringList{}, QStringList{QStringLiteral("-")}}) {
        const SimRun r = runSim(kSim, args, script);
        QCOMPARE(r.status, 0);
        const QString diff = traceDifference(r.out, expected);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
}

void TestSim::quietPrintsOnlyTheLastLine()
{
    const QList<QByteArray> full = linesOf(readFile(kGolden.filePath(QStringLiteral("two_player_match.trace"))));
    QVERIFY(full.size() > 1);

    const SimRun r =
        runSim(kSim, {QStringLiteral("--quiet"), kGolden.filePath(QStringLiteral("two_player_match.sim"))});
    QCOMPARE(r.status, 0);
    // In quiet mode the runner's whole output must equal the last line of the full trace.
    QCOMPARE(linesOf(r.out), QList<QByteArray>{full.last()});

    // With no tick at all the last line is the one for tick 0.
    const SimRun none = runSim(kSim, {QStringLiteral("--quiet")}, "restart\n");
    QCOMPARE(none.status, 0);
    // A restart without a tick must print the same tick-0 line that the golden match starts with.
    QCOMPARE(linesOf(none.out), QList<QByteArray>{full.first()});
}

void TestSim::commentsAndBlankLinesAreIgnored()
{
    // Two ticks plus one give three ticks, and with the tick-0 line that makes the four trace
    // lines checked below.
    const QByteArray plain = "down 39\ntick 2\nup 39\ntick\n";
    // It adds comments, whitespace-only lines, a CRLF ending, tabs and extra spaces, a
    // commented-out tick, and no final newline, yet it must give byte-identical output.
    const QByteArray decorated = "# a comment\n"
                                 "\n"
                                 "   \t \n"
                                 "  # an indented comment\n"
                                 "down 39\r\n"
                                 "#tick 50\n"
                                 "\ttick   2  \n"
                                 "up 39\n"
                                 "tick";
    const SimRun a = runSim(kSim, {}, plain);
    const SimRun b = runSim(kSim, {}, decorated);
    QCOMPARE(a.status, 0);
    QCOMPARE(b.status, 0);
    QCOMPARE(linesOf(a.out).size(), 4);
    QCOMPARE(b.out, a.out);
}

// Lines at the edges of what the runner takes, and what the trace's last
// line then says.
void TestSim::goodLine_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("value");

    // A body at rest pushed back off the right wall: its velocity is -0.
    QTest::newRow("wall bounce at rest prints 0")
        << QByteArray("set x 0 700\ntick\n") << QByteArray("vx0") << QByteArray("0");
    // Key code 500 is accepted here, while badLine refuses 501 and -1, so 0 through 500 is the
    // range that is tested.
    QTest::newRow("key code 500") << QByteArray("down 500\ntick\nup 500\n") << QByteArray("pl") << QByteArray("1");
    QTest::newRow("key code 0") << QByteArray("down 0\ntick\n") << QByteArray("pl") << QByteArray("1");
}

void TestSim::goodLine()
{
    QFETCH(QByteArray, script);
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, value);
    const SimRun r = runSim(kSim, {}, script);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QByteArray());
    const QList<QByteArray> out = linesOf(r.out);
    QVERIFY(!out.isEmpty());
    // A space is added at the end and the pattern is wrapped in spaces, so "pl=1" cannot match
    // inside "pl=10" or inside another field's name; because of the leading space, the first field
    // of a line cannot be checked this way.
    QVERIFY2((out.last() + ' ').contains(' ' + field + '=' + value + ' '), out.last().constData());
}

void TestSim::badLine_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("badLine");
    // The count is the tick-0 line plus one line for each tick run before the bad line; for
    // example, "tick 2" followed by a bad line gives 1 + 2 = 3.
    QTest::addColumn<int>("printed"); // trace lines written before it

    QTest::newRow("unknown command") << QByteArray("tick\njump 3\ntick\n") << 2 << 2;
    // Commands are case-sensitive.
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
    // Levels 0 to 2 are accepted elsewhere, so 3 and -1 sit just outside that range.
    QTest::newRow("level 3") << QByteArray("level 3\n") << 1 << 1;
    QTest::newRow("level -1") << QByteArray("level -1\n") << 1 << 1;
    QTest::newRow("ok 3") << QByteArray("ok 3\n") << 1 << 1;
    QTest::newRow("ok with two levels") << QByteArray("ok 1 2\n") << 1 << 1;
    QTest::newRow("check without fields") << QByteArray("tick\ncheck\n") << 2 << 2;
    QTest::newRow("check of a field no trace has") << QByteArray("check tick=0 speed=3\n") << 1 << 1;
    QTest::newRow("check without its tick first") << QByteArray("check go=0 tick=0\n") << 1 << 1;
    QTest::newRow("check word without =") << QByteArray("check tick=0 go\n") << 1 << 1;
    QTest::newRow("check naming a field twice") << QByteArray("check tick=0 go=0 go=0\n") << 1 << 1;
    QTest::newRow("comments and blank lines are counted")
        << QByteArray("# setup\n\ndown 39\ntick 3\n\nlevel 7\ntick 5\n") << 6 << 4;
}

void TestSim::badLine()
{
    QFETCH(QByteArray, script);
    QFETCH(int, badLine);
    QFETCH(int, printed);

    // badLine is 1-based, so the index is badLine - 1.
    const QByteArray line = script.split('\n').at(badLine - 1);
    const SimRun r = runSim(kSim, {}, script);

    // Status 2 marks input the runner refuses.
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains("line " + QByteArray::number(badLine)), r.err.constData());
    QVERIFY2(r.err.contains(line), r.err.constData());
    // The complaint must be exactly one stderr line.
    QCOMPARE(linesOf(r.err).size(), 1);

    // What came before stays; nothing after the bad line runs.
    const QList<QByteArray> out = linesOf(r.out);
    QCOMPARE(out.size(), printed);
    // Trace lines count ticks from 0, so the last one printed is for tick printed - 1.
    QVERIFY(out.last().startsWith("tick=" + QByteArray::number(printed - 1) + ' '));

    // The same script cut before the bad line prints exactly that.
    const QByteArray before = script.split('\n').mid(0, badLine - 1).join('\n');
    QCOMPARE(runSim(kSim, {}, before).out, r.out);
}

void TestSim::unreadableScript_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing file") << kGolden.filePath(QStringLiteral("no_such_script.sim"));
    // Passing a directory as the script must be refused with the same status as a missing file.
    QTest::newRow("a directory") << kGolden.path();
}

void TestSim::unreadableScript()
{
    QFETCH(QString, path);
    const SimRun r = runSim(kSim, {path});
    QCOMPARE(r.status, 2);
    QVERIFY(!r.err.isEmpty());
}

// A check holds a trace line's fields, or some of them: the match must be so
// now. A difference stops the run with status 3, naming the tick and field.
void TestSim::check_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("complaint");

    // An empty script in quiet mode prints only the tick-0 line; value(0) gives an empty array if
    // nothing was printed.
    const QByteArray start = linesOf(runSim(kSim, {QStringLiteral("--quiet")}, "").out).value(0);
    // A whole trace line already begins with tick=, so it is also a valid check.
    QTest::newRow("a whole trace line") << "check " + start + "\n" << 0 << QByteArray();
    QTest::newRow("some fields") << QByteArray("down 39\ntick 2\ncheck tick=2 vx1=3.4 pl=1\n") << 0 << QByteArray();
    QTest::newRow("a comment after it") << QByteArray("check tick=0 go=0 # start\n") << 0 << QByteArray();
    QTest::newRow("a body's speed") << QByteArray("down 39\ntick 2\ncheck tick=2 vx1=3.5\n") << 3
                                    << QByteArray("line 3: check failed at tick 2: vx1 is 3.4, the check says 3.5");
    // Both fields differ, but only the first one in the check is reported.
    QTest::newRow("the first of two differing fields")
        << QByteArray("tick 2\ncheck tick=2 pw0=999 pw1=999\n") << 3
        << QByteArray("check failed at tick 2: pw0 is 1000, the check says 999");
    // The tick field is checked too: a check naming tick 2 that runs at tick 3 fails on the tick
    // itself.
    QTest::newRow("the tick itself") << QByteArray("tick 3\ncheck tick=2 go=0\n") << 3
                                     << QByteArray("check failed at tick 2: tick is 3, the check says 2");
    QTest::newRow("a face") << QByteArray("check tick=0 f0=blue\n") << 3
                            << QByteArray("f0 is red, the check says blue");
}

void TestSim::check()
{
    QFETCH(QByteArray, script);
    QFETCH(int, status);
    QFETCH(QByteArray, complaint);

    const SimRun r = runSim(kSim, {QStringLiteral("--quiet")}, script);
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(complaint), r.err.constData());
    // A failed check must give exactly one stderr line and a passing run must give none.
    QCOMPARE(linesOf(r.err).size(), status == 0 ? 0 : 1);
}

void TestSim::recordingsReplay_data()
{
    QTest::addColumn<QString>("name");
    // One row per .rec file present; an empty directory fails in the data slot.
    const QStringList names = kRecordings.entryList({QStringLiteral("*.rec")}, QDir::Files);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

void TestSim::recordingsReplay()
{
    QFETCH(QString, name);
    const QByteArray recording = readFile(kRecordings.filePath(name));
    // Each recording must start with the format header and hold at least two checks, so a status
    // of 0 means its own checks were met during replay.
    QVERIFY(recording.startsWith("# poyonpa recording format 1 game "));
    QVERIFY(recording.count("\ncheck tick=") >= 2);
    const SimRun r = runSim(kSim, {QStringLiteral("--quiet"), kRecordings.filePath(name)});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, 0);
}

// One byte changed in a recording shows at the first check after it.
void TestSim::editedRecordingFailsItsCheck_data()
{
    QTest::addColumn<QByteArray>("from");  // the first line that starts so
    QTest::addColumn<QByteArray>("to");    // is edited so
    QTest::addColumn<QByteArray>("field"); // and this field differs first

    // The computer steers body 0 after body 1, and body 0's fields come
    // first in a trace line.
    QTest::newRow("key code: left becomes right") << QByteArray("down 37") << QByteArray("down 39") << QByteArray("x0");
    QTest::newRow("key code: up becomes down") << QByteArray("down 38") << QByteArray("down 40") << QByteArray("y0");
    QTest::newRow("tick count one more") << QByteArray("tick 37") << QByteArray("tick 38") << QByteArray("tick");
    QTest::newRow("tick count one less") << QByteArray("tick 56") << QByteArray("tick 55") << QByteArray("tick");
}

void TestSim::editedRecordingFailsItsCheck()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QByteArray, field);

    QList<QByteArray> lines = linesOf(readFile(kRecordings.filePath(kRecording)));
    // indexOf on the list matches a whole line equal to `from`, and at > 0 also rules out the
    // header line.
    const qsizetype at = lines.indexOf(from);
    QVERIFY2(at > 0, from.constData());
    lines[at] = to;
    // The failure must be reported at the first check after the edited line, so that check's tick
    // is what the message has to name.
    const QByteArray tick = tickOfCheckAfter(lines, at);
    QVERIFY(!tick.isEmpty());

    // The newline is added back at the end so that only the edited line differs from the file.
    const SimRun r = runSim(kSim, {QStringLiteral("--quiet")}, lines.join('\n') + '\n');
    // Status 3 is the failed-check status, distinct from 2 for refused input.
    QCOMPARE(r.status, 3);
    QVERIFY2(r.err.contains("check failed at tick " + tick + ": " + field + " is "), r.err.constData());
}

// Damaged files and files of another kind: a clear message, status 2.
void TestSim::damagedRecordingIsRefused_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<QByteArray>("complaint");

    // The enum values 0 to 6 are what the switch below matches on.
    enum { NewerFormat, NoFormat, CutMidLine, LastLineUnended, OtherProgram, LongLine, TooManyTicks };
    QTest::newRow("a newer format") << int(NewerFormat) << QByteArray("line 1: recording format 2 is newer than");
    QTest::newRow("a header without its format")
        << int(NoFormat) << QByteArray("line 1: a recording's first line names its format");
    QTest::newRow("cut within a line") << int(CutMidLine) << QByteArray("cut short");
    QTest::newRow("last line end missing") << int(LastLineUnended) << QByteArray("cut short");
    QTest::newRow("a picture, not a recording") << int(OtherProgram) << QByteArray("line 1: unknown command: \\x89PNG");
    QTest::newRow("an over-long line") << int(LongLine) << QByteArray("line longer than 65536 bytes");
    QTest::newRow("a tick count past the limit") << int(TooManyTicks) << QByteArray("tick count is too large");
}

void TestSim::damagedRecordingIsRefused()
{
    QFETCH(int, damage);
    QFETCH(QByteArray, complaint);

    QByteArray file = readFile(kRecordings.filePath(kRecording));
    // Damage is placed just after the header line, or replaces that line.
    const qsizetype firstEnd = file.indexOf('\n');
    switch (damage) {
    case 0: file.replace("format 1", "format 2"); break;
    case 1: file.replace(0, firstEnd, "# poyonpa recording"); break;
    // The file then ends partway through its last tick line, with no line end.
    case 2: file.truncate(file.lastIndexOf("\ntick ") + 6); break; // "tick 36" read as "tick 3"
    // Drops the file's final byte, which must give the same "cut short" complaint as a cut within
    // a line.
    case 3: file.chop(1); break;
    // The explicit length of 16 is needed because the literal holds NUL bytes, where a plain
    // string constructor would stop.
    case 4: file = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + file; break;
    // A 70000-byte line exceeds the 65536-byte limit named in the expected complaint.
    case 5: file.insert(firstEnd + 1, QByteArray(70000, 'x') + '\n'); break;
    // A tick line with a count the runner refuses is placed right after the header.
    case 6: file.insert(firstEnd + 1, "tick 1000000001\n"); break;
    }
    const SimRun r = runSim(kSim, {QStringLiteral("--quiet")}, file);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(complaint), r.err.constData());
    // Every kind of damage must give status 2 and a single stderr line.
    QCOMPARE(linesOf(r.err).size(), 1);
}

// Builds main around a QCoreApplication, with no GUI, and runs every slot of TestSim.
QTEST_GUILESS_MAIN(TestSim)
#include "test_sim.moc"
