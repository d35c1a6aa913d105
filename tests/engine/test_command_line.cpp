// The command lines of the game and the runner, read by their one reader:
// each option taken the same way by both programs, and refused the same
// way where it cannot count.
#include "options/command_line.h"

#include <QStringList>
#include <QtTest>

#include <string>
#include <vector>

using namespace poyonpa;
using options::Problem;

namespace {

// Maps the test's program column to a program: "game" gets the game, and any other name gets the
// runner, with network play only for exactly "runner", so "plain runner" reads without it.
const options::Program &programNamed(const QString &name)
{
    if (name == u"game")
        return options::game();
    return options::runner(name == u"runner");
}

// Turns each refusal kind into words, so the expected strings in the table read plainly; a value
// that no case names prints "?".
QString kindName(Problem::Kind kind)
{
    switch (kind) {
    case Problem::Kind::UnknownOption: return QStringLiteral("unknown option");
    case Problem::Kind::UnexpectedArgument: return QStringLiteral("unexpected argument");
    case Problem::Kind::OneScript: return QStringLiteral("one script");
    case Problem::Kind::NeedsValue: return QStringLiteral("needs a value");
    case Problem::Kind::NeedsFileName: return QStringLiteral("needs a file name");
    case Problem::Kind::TakesNoValue: return QStringLiteral("takes no value");
    case Problem::Kind::NotANumber: return QStringLiteral("not a number");
    case Problem::Kind::BadAddress: return QStringLiteral("bad address");
    case Problem::Kind::NotTogether: return QStringLiteral("not together");
    case Problem::Kind::NeedsNetworkGame: return QStringLiteral("needs a network game");
    case Problem::Kind::NeedsHosting: return QStringLiteral("needs hosting");
    case Problem::Kind::NeedsRecord: return QStringLiteral("needs --record");
    case Problem::Kind::ReplayInNetworkGame: return QStringLiteral("replay in a network game");
    }
    return QStringLiteral("?");
}

QString text(const std::string &s) { return QString::fromStdString(s); }

// What was read, in one line: the options given, in a fixed order, or the
// refusal with what it names.
QString described(const std::optional<options::CommandLine> &line, const Problem &problem)
{
    // A refusal is printed as its kind, then the option with "--", any other option involved, the
    // offending word as typed, and the allowed range for a bad number. For example, "--delay 11"
    // gives "refused: not a number --delay 0-10".
    if (!line) {
        QString said = QStringLiteral("refused: ") + kindName(problem.kind);
        // An option name gets "--" put in front of it, so "unknown option -x" can only come from
        // the word field, which is printed exactly as typed.
        if (!problem.option.empty())
            said +=
                QStringLiteral(" --") + QString::fromLatin1(problem.option.data(), qsizetype(problem.option.size()));
        if (!problem.other.empty())
            said += QStringLiteral(" --") + QString::fromLatin1(problem.other.data(), qsizetype(problem.other.size()));
        if (!problem.word.empty())
            said += QLatin1Char(' ') + text(problem.word);
        if (problem.kind == Problem::Kind::NotANumber)
            said += QStringLiteral(" %1-%2").arg(problem.low).arg(problem.high);
        return said;
    }
    // An accepted line lists its options in this fixed order, whatever order they were typed in.
    // For example, "--host --record --help" comes out as "record=--help host", because record is
    // listed before host.
    QStringList said;
    auto flag = [&](bool on, const char *name) {
        if (on)
            said << QString::fromLatin1(name);
    };
    flag(line->help, "help");
    flag(line->version, "version");
    flag(line->quiet, "quiet");
    flag(line->controls, "controls");
    flag(line->network, "network");
    if (line->record)
        said << QStringLiteral("record=") + text(*line->record);
    flag(line->overwrite, "overwrite");
    if (line->replay)
        said << QStringLiteral("replay=") + text(*line->replay);
    flag(line->host, "host");
    if (line->port)
        said << QStringLiteral("port=%1").arg(*line->port);
    // The host is printed without brackets, so "[::1]:5000" reads back as "::1 5000".
    if (line->join)
        said << QStringLiteral("join=%1 %2").arg(text(line->join->host)).arg(line->join->port);
    if (line->inputDelay)
        said << QStringLiteral("delay=%1").arg(*line->inputDelay);
    if (line->window)
        said << QStringLiteral("window=%1").arg(*line->window);
    if (line->waitSeconds)
        said << QStringLiteral("wait=%1").arg(*line->waitSeconds);
    flag(line->noPortMapping, "no-port-mapping");
    if (line->stun)
        said << QStringLiteral("stun=%1 %2").arg(text(line->stun->host)).arg(line->stun->port);
    if (line->script)
        said << QStringLiteral("script=") + text(*line->script);
    return said.join(QLatin1Char(' '));
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void read_data()
    {
        // The program column chooses between the game, the runner with network play, and the
        // runner without it, as programNamed maps them.
        QTest::addColumn<QString>("program"); // game, runner, or plain runner (without network play)
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");

        // One rule for both programs: each case read by the game and by the
        // runner with network play.
        struct Both {
            const char *name;
            QStringList args;
            QString expected;
        };
        // These cases cover a value written after "=" or as the next word, --host with and without
        // a port, default ports when none is given, a word starting with "--" taken as --record's
        // file name, options that cannot go together, ranges, and "--hos" refused rather than
        // matched as a prefix.
        const Both both[] = {
            {"nothing", {}, ""},
            {"a value after =", {"--join=[::1]:5000", "--delay=3"}, "join=::1 5000 delay=3"},
            {"a value after the option", {"--join", "example.org", "--window", "0"}, "join=example.org 47099 window=0"},
            {"a port after --host", {"--host", "5000"}, "host port=5000"},
            {"a port after --host=", {"--host=5000"}, "host port=5000"},
            {"--host without a port", {"--host", "--delay", "10"}, "host delay=10"},
            {"--host with too big a port", {"--host", "99999"}, "refused: bad address --host"},
            {"--host= with no port", {"--host="}, "refused: bad address --host"},
            {"a STUN server on its own port", {"--host", "--stun", "192.0.2.9"}, "host stun=192.0.2.9 3478"},
            {"a STUN server after =", {"--host", "--stun=[2001:db8::1]:4000"}, "host stun=2001:db8::1 4000"},
            {"no port mapping", {"--host", "--no-port-mapping"}, "host no-port-mapping"},
            {"a value that looks like an option", {"--host", "--record", "--help"}, "record=--help host"},
            {"host and join", {"--host", "--join", "a"}, "refused: not together --host --join"},
            {"STUN for a joiner", {"--join", "a", "--stun", "b"}, "refused: needs hosting --stun"},
            {"no port mapping for a joiner",
             {"--join", "a", "--no-port-mapping"},
             "refused: needs hosting --no-port-mapping"},
            {"STUN alone", {"--stun", "b"}, "refused: needs hosting --stun"},
            {"delay without a network game", {"--delay", "3"}, "refused: needs a network game --delay"},
            {"delay too long", {"--join", "a", "--delay", "11"}, "refused: not a number --delay 0-10"},
            {"delay with a sign", {"--join", "a", "--delay", "+3"}, "refused: not a number --delay 0-10"},
            {"delay with a blank", {"--join", "a", "--delay", " 3"}, "refused: not a number --delay 0-10"},
            {"window too long", {"--join", "a", "--window=41"}, "refused: not a number --window 0-40"},
            {"delay without its value", {"--join", "a", "--delay"}, "refused: needs a value --delay"},
            {"join without its value", {"--join"}, "refused: needs a value --join"},
            {"join an empty address", {"--join", ""}, "refused: bad address --join"},
            {"record without a file", {"--host", "--record"}, "refused: needs a file name --record"},
            {"record an empty name", {"--host", "--record="}, "refused: needs a file name --record"},
            {"a switch with a value", {"--help=yes"}, "refused: takes no value --help"},
            {"unknown", {"--fast"}, "refused: unknown option --fast"},
            {"unknown short", {"-x"}, "refused: unknown option -x"},
            {"a bad line refused even with --help", {"--help", "--fast"}, "refused: unknown option --fast"},
            {"-h", {"-h"}, "help"},
            {"--version", {"--version"}, "version"},
            {"an option's name only begun", {"--hos"}, "refused: unknown option --hos"},
        };
        // Each shared case becomes two rows, with the program's name put before the case name to
        // keep the rows apart.
        for (const Both &row : both)
            for (const char *program : {"game", "runner"})
                QTest::addRow("%s: %s", program, row.name) << QString::fromLatin1(program) << row.args << row.expected;

        // What each program takes of its own.
        QTest::newRow("game: the network window hosts")
            << "game" << QStringList{"--network", "--stun", "b"} << "network stun=b 3478";
        QTest::newRow("game: records a match") << "game" << QStringList{"--record", "a.rec"} << "record=a.rec";
        QTest::newRow("game: record and replay")
            << "game" << QStringList{"--record", "a", "--replay", "b"} << "refused: not together --record --replay";
        QTest::newRow("game: overwrite alone")
            << "game" << QStringList{"--record-overwrite"} << "refused: needs --record --record-overwrite";
        QTest::newRow("game: replay a network game")
            << "game" << QStringList{"--replay", "b", "--network"} << "refused: replay in a network game";
        // The game takes no script, so "5000x" after --host is neither a port nor a script; the
        // runner case below reads the same words as a script.
        QTest::newRow("game: no script") << "game" << QStringList{"--host", "5000x"}
                                         << "refused: unexpected argument 5000x";
        // A lone "-" is refused by the game; the runner takes it as its script name.
        QTest::newRow("game: no standard input") << "game" << QStringList{"-"} << "refused: unexpected argument -";
        QTest::newRow("game: no --wait") << "game" << QStringList{"--host", "--wait", "5"}
                                         << "refused: unknown option --wait";
        QTest::newRow("runner: a script after --host")
            << "runner" << QStringList{"--host", "5000x"} << "host script=5000x";
        QTest::newRow("runner: standard input") << "runner" << QStringList{"--quiet", "-"} << "quiet script=-";
        // A second script is refused, and the refusal names the extra word.
        QTest::newRow("runner: two scripts") << "runner" << QStringList{"a", "b"} << "refused: one script b";
        QTest::newRow("runner: records a network game only")
            << "runner" << QStringList{"--record", "a.rec", "a.sim"} << "refused: needs a network game --record";
        QTest::newRow("runner: a host waits") << "runner" << QStringList{"--host", "--wait=5"} << "host wait=5";
        QTest::newRow("runner: a joiner does not wait")
            << "runner" << QStringList{"--join", "a", "--wait", "5"} << "refused: needs hosting --wait";
        // The range in the message comes from the problem's low and high bounds, which the reader
        // sets for --wait.
        QTest::newRow("runner: no wait of 0")
            << "runner" << QStringList{"--host", "--wait", "0"} << "refused: not a number --wait 1-86400";
        QTest::newRow("runner: no network window")
            << "runner" << QStringList{"--network"} << "refused: unknown option --network";
        // The runner without network play does not list the network options at all, so --host is
        // unknown rather than refused for some other reason.
        QTest::newRow("plain runner: no network play")
            << "plain runner" << QStringList{"--host"} << "refused: unknown option --host";
        QTest::newRow("plain runner: a script") << "plain runner" << QStringList{"a.sim"} << "script=a.sim";
    }

    void read()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        std::vector<std::string> words;
        for (const QString &arg : args)
            words.push_back(arg.toStdString());
        Problem problem;
        // The problem is read only when no line comes back, so a case that is accepted ignores
        // whatever it holds.
        const auto line = options::readCommandLine(words, programNamed(program), problem);
        QCOMPARE(described(line, problem), expected);
    }

    // Every option either program lists is found by its own name, and with
    // a value after "=" when it takes one.
    void everyOptionNamed()
    {
        // The checks compare addresses: optionNamed must return the very spec listed in
        // allOptions, not just an equal one.
        for (const options::OptionSpec &option : options::allOptions()) {
            const std::string name = "--" + std::string(option.name);
            QCOMPARE(options::optionNamed(name), &option);
            QCOMPARE(options::optionNamed(name + "=x"), &option);
            // One extra letter after the full name gives no match, so a name is found only when it
            // is exact.
            QCOMPARE(options::optionNamed(name + "x"), nullptr);
        }
        // The short "-h" must lead to the same spec as "--help".
        QCOMPARE(options::optionNamed("-h"), options::optionNamed("--help"));
    }
};

// The tests need no GUI, so a GUI-less main runs them.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
