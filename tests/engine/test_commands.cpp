// The lines a recording writes for the inputs, and the inputs the runner
// reads back from them: a recording replays only if the two agree exactly.
// The writer's rules: ticks between inputs, checks once a second, at a
// match's end and where the recording ends.
#include "script/commands.h"
#include "script/recording_writer.h"

#include <QTest>

#include <functional>

using namespace poyonpa;

Q_DECLARE_METATYPE(poyonpa::Input)

namespace {

// Drives a writer as a game would; `over` is the match's end as its ticks see it.
struct WriterRun {
    QByteArray text;
    MatchState state;
    ViewMirror shown;
    // Declared after text, so text is already built before the writer's constructor runs, in case
    // the writer writes through the lambda during construction.
    RecordingWriter writer;
    explicit WriterRun(RecordingWriter::Checks checks)
        : writer([this](std::string_view line) { text.append(line.data(), qsizetype(line.size())); }, checks)
    {}
    // Calls the writer once for every tick from `from` to `to`, both included. For example,
    // ticks(57, 120, true) reports 64 ticks, and every one of them sees the match as over.
    void ticks(long long from, long long to, bool over = false)
    {
        // Set once before the loop, so the whole range shares one gameOver value. A row changes it
        // only by starting a new range.
        state.gameOver = over ? 1 : 0;
        for (long long t = from; t <= to; ++t)
            writer.ticked(t, state, shown);
    }
    // Each check cut to its game time: the rest is the trace line's.
    QByteArray written() const
    {
        // The text ends in a newline, so the split gives an empty last element and the join puts
        // the final newline back. For example, "tick 3\n" comes back as "tick 3\n".
        QList<QByteArray> lines = text.split('\n');
        for (QByteArray &line : lines)
            if (line.startsWith("check "))
                line.truncate(line.indexOf(' ', 6));
        return lines.join('\n');
    }
};

} // namespace

using WriterSteps = std::function<void(WriterRun &)>;
// Registering the function type lets a lambda travel through a QTest data column like any other
// value.
Q_DECLARE_METATYPE(WriterSteps)

class TestCommands : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs an input with its exact line. Kinds that carry no number (restart, vscp,
    // vsman) hold 0, and their text has no number after the word.
    void inputWrittenAndReadBack_data()
    {
        QTest::addColumn<Input>("input");
        QTest::addColumn<QByteArray>("text");

        using K = Input::Kind;
        QTest::newRow("key down 0") << Input{K::KeyDown, 0} << QByteArray("down 0");
        QTest::newRow("key down 500") << Input{K::KeyDown, 500} << QByteArray("down 500");
        QTest::newRow("key up 0") << Input{K::KeyUp, 0} << QByteArray("up 0");
        QTest::newRow("key up 500") << Input{K::KeyUp, 500} << QByteArray("up 500");
        QTest::newRow("restart") << Input{K::Restart, 0} << QByteArray("restart");
        QTest::newRow("one player") << Input{K::OnePlayer, 0} << QByteArray("vscp");
        QTest::newRow("two players") << Input{K::TwoPlayers, 0} << QByteArray("vsman");
        QTest::newRow("level 0") << Input{K::Level, 0} << QByteArray("level 0");
        QTest::newRow("level 2") << Input{K::Level, 2} << QByteArray("level 2");
        // No option selected and the lowest level are two different OKs.
        QTest::newRow("ok with no level") << Input{K::LevelOk, -1} << QByteArray("ok");
        QTest::newRow("ok 0") << Input{K::LevelOk, 0} << QByteArray("ok 0");
        QTest::newRow("ok 2") << Input{K::LevelOk, 2} << QByteArray("ok 2");
        QTest::newRow("dblclick 0") << Input{K::DoubleClick, 0} << QByteArray("dblclick 0");
        QTest::newRow("dblclick 9") << Input{K::DoubleClick, 9} << QByteArray("dblclick 9");
    }

    void inputWrittenAndReadBack()
    {
        QFETCH(Input, input);
        QFETCH(QByteArray, text);

        // Writing first: commandText must give exactly the row's bytes.
        QCOMPARE(QByteArray::fromStdString(commandText(input)), text);

        ScriptCommand command;
        std::string error;
        // Then reading back: on failure, readCommand's message goes into the test output.
        QVERIFY2(readCommand(text.toStdString(), command, error), error.c_str());
        // The enum class values are compared as ints, which QCOMPARE can print.
        QCOMPARE(int(command.kind), int(ScriptCommand::Kind::Input));
        QCOMPARE(int(command.input.kind), int(input.kind));
        QCOMPARE(command.input.value, input.value);
    }

    void writerRules_data()
    {
        QTest::addColumn<bool>("checks");
        QTest::addColumn<WriterSteps>("steps");
        QTest::addColumn<QByteArray>("written");

        // The header comes first. The input at tick 0 comes before any tick, so no tick line
        // precedes it. The two inputs at tick 3 share one "tick 3". Ticks 4 to 6 close with a
        // second "tick 3". No tick reaches 100, so no check is written.
        QTest::newRow("inputs at the ticks they took effect") << true << WriterSteps([](WriterRun &r) {
            r.writer.header("1.00");
            r.writer.input(0, {Input::Kind::KeyDown, 37});
            r.ticks(1, 3);
            r.writer.input(3, {Input::Kind::KeyUp, 37});
            r.writer.input(3, {Input::Kind::Restart, 0});
            r.ticks(4, 4);
            r.writer.ticksUpTo(6);
        }) << QByteArray("# poyonpa recording format 1 game 1.00\ndown 37\ntick 3\nup 37\nrestart\ntick 3\n");
        // Ticks 1 to 100 end on the first mark. The jump to 350 is 250 ticks and passes the marks
        // 200 and 300, yet writes only one check, at 350. Ticks 351 to 400 add 50 more and end on
        // a mark.
        QTest::newRow("a check a second; a rest over two marks checks once") << true << WriterSteps([](WriterRun &r) {
            r.ticks(1, 100);
            r.ticks(350, 350);
            r.ticks(351, 400);
        }) << QByteArray("tick 100\ncheck tick=100\ntick 250\ncheck tick=350\ntick 50\ncheck tick=400\n");
        // The match is seen over at tick 57 and checked there. The mark at 100 checks again. Ticks
        // 101 to 120 stay over with no new check. Tick 121 is not over, and tick 122 is over
        // again, so "tick 22" (101 to 122) ends in a check.
        QTest::newRow("a match's end checks once, in the middle of a second") << true << WriterSteps([](WriterRun &r) {
            r.ticks(1, 56);
            r.ticks(57, 120, true);
            r.ticks(121, 121);
            r.ticks(122, 122, true);
        }) << QByteArray("tick 57\ncheck tick=57\ntick 43\ncheck tick=100\ntick 22\ncheck tick=122\n");
        // Counting starts at 250, so ticks 251 to 300 are 50 and end on a mark. finish at 305 adds
        // 5 ticks and a last check.
        QTest::newRow("started in a running game") << true << WriterSteps([](WriterRun &r) {
            r.writer.start(250);
            r.ticks(251, 300);
            r.writer.finish(305, r.state, r.shown);
        }) << QByteArray("tick 50\ncheck tick=300\ntick 5\ncheck tick=305\n");
        QTest::newRow("a rest longer than one tick line holds")
            << true << WriterSteps([](WriterRun &r) { r.writer.ticksUpTo(2 * kMaxTickCount + 1); })
            << QByteArray("tick 1000000000\ntick 1000000000\ntick\n");
        QTest::newRow("checks off: no check, not even at the end") << false << WriterSteps([](WriterRun &r) {
            // Without checks, nothing marks the second at tick 100, the match's end at 150 or the
            // finish at 160.
            r.ticks(1, 150, true);
            r.writer.input(150, {Input::Kind::OnePlayer, 0});
            r.writer.finish(160, r.state, r.shown);
        }) << QByteArray("tick 150\nvscp\ntick 10\n");
    }
    void writerRules()
    {
        QFETCH(bool, checks);
        QFETCH(WriterSteps, steps);
        QFETCH(QByteArray, written);
        // A fresh run for each row, so no text or state carries over from another row.
        WriterRun run(checks ? RecordingWriter::Checks::On : RecordingWriter::Checks::Off);
        steps(run);
        QCOMPARE(run.written(), written);
    }
};

QTEST_APPLESS_MAIN(TestCommands)
#include "test_commands.moc"
