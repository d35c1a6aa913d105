// What the whole program shares: the platform it asks for, the name and
// icon every window carries, and its command line.
#include "main_window_fixture.h"
#include "match/match.h"
#include "network/peer.h"
#include "network/play_limits.h"
#include "ui/common/app_identity.h"
#include "ui/game/main_window.h"
#include "ui/startup/application.h"
#include "ui/startup/command_line.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace poyonpa;

// Registering GameOptions as a metatype lets QTest carry it in a data column: options_data adds a
// GameOptions column, and QFETCH reads it back in options.
Q_DECLARE_METATYPE(poyonpa::GameOptions)

namespace {

// Expected options for a --record line. Only record and overwrite differ from a default
// GameOptions, so every other field of the row is compared against its default.
GameOptions recording(const char *file, bool overwrite = false)
{
    GameOptions o;
    o.record = QString::fromLatin1(file);
    o.overwrite = overwrite;
    return o;
}

// Expected options for a --join line. The "join" row passes no delay, and options compares
// inputDelay, so readOptions must leave inputDelay at -1 when --delay is not given.
GameOptions joining(const char *host, quint16 port, int delay = -1)
{
    GameOptions o;
    o.join = net::HostAndPort{host, port};
    o.inputDelay = delay;
    return o;
}

// A host that asks its router (or not) and a STUN server.
GameOptions hosting(bool noPortMapping, const char *stunHost = nullptr, quint16 stunPort = 0)
{
    // When stunHost is null, stun stays empty and stunPort is ignored, so the rows without --stun
    // expect no STUN server at all.
    GameOptions o;
    o.host = true;
    o.noPortMapping = noPortMapping;
    if (stunHost)
        o.stun = net::HostAndPort{stunHost, stunPort};
    return o;
}

// Expected options for the rows that only ask for something. controls defaults to false, so the
// help and version rows need only two arguments.
GameOptions asking(bool help, bool version, bool controls = false)
{
    GameOptions o;
    o.help = help;
    o.version = version;
    o.controls = controls;
    return o;
}

} // namespace

// The fixture is inherited privately and supplies window and loaded(). Of the tests here, only
// applicationIdentity opens a main window.
class TestApplication : public QObject, private testing::MainWindowFixture {
    Q_OBJECT

private slots:
    // Runs once before every test function, so the application-wide name, icon and desktop file
    // name that the later tests read are already set.
    void initTestCase() { configureApplication(); }
    // Runs after each test function and destroys any main window it loaded, so the next function
    // starts without one.
    void cleanup() { window.reset(); }

    // An empty expected value means preferredPlatform names no platform. Only an X display with
    // nothing chosen gives "xcb"; a platform the user chose, or no display at all, gives nothing.
    void platformChoice_data()
    {
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("expected");
#ifdef Q_OS_LINUX
        // This row is compiled only on Linux, so other systems check only the rows that expect no
        // platform.
        QTest::newRow("X server, nothing chosen") << QByteArray() << QByteArray(":0") << QByteArray("xcb");
#endif
        QTest::newRow("user chose wayland") << QByteArray("wayland") << QByteArray(":0") << QByteArray();
        QTest::newRow("user chose offscreen") << QByteArray("offscreen") << QByteArray(":0") << QByteArray();
        QTest::newRow("no X server") << QByteArray() << QByteArray() << QByteArray();
    }

    void platformChoice()
    {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, expected);
        QCOMPARE(preferredPlatform(chosen, display), expected);
    }

    // A non-empty error column means readOptions must fail with exactly that text. In that case
    // the expected options are a default GameOptions and are never compared.
    void options_data()
    {
        QTest::addColumn<QStringList>("args"); // after the program's name
        QTest::addColumn<GameOptions>("expected");
        QTest::addColumn<QString>("error"); // empty: the line is good

        QTest::newRow("none") << QStringList{} << GameOptions{} << QString();
        QTest::newRow("--help") << QStringList{"--help"} << asking(true, false) << QString();
        QTest::newRow("-h") << QStringList{"-h"} << asking(true, false) << QString();
        QTest::newRow("--version") << QStringList{"--version"} << asking(false, true) << QString();
        QTest::newRow("--controls") << QStringList{"--controls"} << asking(false, false, true) << QString();
        QTest::newRow("record") << QStringList{"--record", "a.rec"} << recording("a.rec") << QString();
        QTest::newRow("record=") << QStringList{"--record=a.rec"} << recording("a.rec") << QString();
        // The word after --record is taken as the file name even when it looks like an option.
        // Here "--help" becomes the file to record, and help stays false.
        QTest::newRow("a file named like an option")
            << QStringList{"--record", "--help"} << recording("--help") << QString();
        // --record-overwrite is accepted before --record, so its pairing with --record is checked
        // over the whole line, not at the point where it is read.
        QTest::newRow("overwrite first") << QStringList{"--record-overwrite", "--record", "a.rec"}
                                         << recording("a.rec", true) << QString();
        // Any option the game does not know, long or short, fails with "unknown option:" followed
        // by the option as it was written.
        QTest::newRow("unknown") << QStringList{"--fast"} << GameOptions{} << "unknown option: --fast";
        QTest::newRow("unknown short") << QStringList{"-x"} << GameOptions{} << "unknown option: -x";
        // A bare word is never taken as a file or an address; it is an unexpected argument.
        QTest::newRow("an argument") << QStringList{"a.rec"} << GameOptions{} << "unexpected argument: a.rec";
        QTest::newRow("record without a file")
            << QStringList{"--record"} << GameOptions{} << "--record needs a file name";
        // "--record=" with an empty inline value fails with the same text as --record with no
        // value at all.
        QTest::newRow("record with an empty name")
            << QStringList{"--record="} << GameOptions{} << "--record needs a file name";
        QTest::newRow("a switch with a value")
            << QStringList{"--controls=yes"} << GameOptions{} << "--controls takes no value";
        QTest::newRow("record and replay") << QStringList{"--record", "a", "--replay", "b"} << GameOptions{}
                                           << "--record and --replay cannot go together";
        QTest::newRow("overwrite alone") << QStringList{"--record-overwrite"} << GameOptions{}
                                         << "--record-overwrite goes with --record";
        // Without a port in the address, the join port is net::kDefaultPort.
        QTest::newRow("join") << QStringList{"--join", "example.org"} << joining("example.org", net::kDefaultPort)
                              << QString();
        // A bracketed IPv6 address loses its brackets in the host and gives port 5000. The --delay
        // of 3 that follows sets inputDelay to 3.
        QTest::newRow("join IPv6 with a port")
            << QStringList{"--join=[::1]:5000", "--delay", "3"} << joining("::1", 5000, 3) << QString();
        QTest::newRow("join nothing") << QStringList{"--join", ""} << GameOptions{} << "no address to join";
        // An address made only of blanks counts as no address, just like an empty one.
        QTest::newRow("join a space") << QStringList{"--join", " "} << GameOptions{} << "no address to join";
        // 99999 is above 65535, so the port is refused, and the message states the allowed range.
        QTest::newRow("join a bad port") << QStringList{"--join", "a:99999"} << GameOptions{}
                                         << "not a port (1 to 65535): 99999";
        QTest::newRow("delay alone") << QStringList{"--delay", "3"} << GameOptions{}
                                     << "--delay goes with --host or --join";
        // --network alone does not allow --window, though it does allow --stun and
        // --no-port-mapping, as the rows below show.
        QTest::newRow("window with the network window")
            << QStringList{"--network", "--window", "3"} << GameOptions{} << "--window goes with --host or --join";
        QTest::newRow("host without port mapping")
            << QStringList{"--host", "--no-port-mapping"} << hosting(true) << QString();
        // Without a port, a STUN server gets 3478. Here --stun comes before --host and is still
        // accepted.
        QTest::newRow("STUN on its own port") << QStringList{"--stun", "stun.example.org", "--host"}
                                              << hosting(false, "stun.example.org", 3478) << QString();
        QTest::newRow("STUN on a port given")
            << QStringList{"--host", "--stun=11.0.0.100:4000"} << hosting(false, "11.0.0.100", 4000) << QString();
        // A lambda builds this row's expectation, because no helper sets network together with
        // stun.
        QTest::newRow("STUN with the network window") << QStringList{"--network", "--stun", "[::1]"} << [] {
            GameOptions o;
            o.network = true;
            o.stun = net::HostAndPort{"::1", 3478};
            return o;
        }() << QString();
        // An empty STUN address fails with the same text as an empty --join address.
        QTest::newRow("STUN without an address")
            << QStringList{"--host", "--stun", ""} << GameOptions{} << "no address to join";
        QTest::newRow("no port mapping for a joiner")
            << QStringList{"--join", "a", "--no-port-mapping"} << GameOptions{}
            << "--no-port-mapping goes with --host or --network";
        QTest::newRow("STUN alone") << QStringList{"--stun", "a"} << GameOptions{}
                                    << "--stun goes with --host or --network";
        QTest::newRow("a port that is not one")
            << QStringList{"--host", "5000x"} << GameOptions{} << "unexpected argument: 5000x";
        // A leading plus sign is refused even though 3 lies inside the range from 0 to 10.
        QTest::newRow("delay with a sign")
            << QStringList{"--join", "a", "--delay", "+3"} << GameOptions{} << "--delay needs a number from 0 to 10";
    }

    void options()
    {
        QFETCH(QStringList, args);
        QFETCH(GameOptions, expected);
        QFETCH(QString, error);
        GameOptions read;
        QString why;
        // The program's name is put first, as in argv, so that only the rows' arguments are read
        // as options.
        const bool good = readOptions(QStringList{QStringLiteral("poyonpa")} + args, read, why);
        // The error text is compared before the result flag, so a failing row shows which message
        // actually came out.
        QCOMPARE(why, error);
        QCOMPARE(good, error.isEmpty());
        if (!good)
            return;
        // Each field is compared on its own, so a failure names the field that differs.
        QCOMPARE(read.record, expected.record);
        QCOMPARE(read.overwrite, expected.overwrite);
        QCOMPARE(read.replay, expected.replay);
        QCOMPARE(read.controls, expected.controls);
        QCOMPARE(read.help, expected.help);
        QCOMPARE(read.version, expected.version);
        // QCOMPARE leaves the function on a mismatch. So by the time host and port are read,
        // expected holds a join address too. The same holds for stun below.
        QCOMPARE(read.join.has_value(), expected.join.has_value());
        if (read.join) {
            QCOMPARE(read.join->host, expected.join->host);
            QCOMPARE(read.join->port, expected.join->port);
        }
        QCOMPARE(read.inputDelay, expected.inputDelay);
        QCOMPARE(read.host, expected.host);
        QCOMPARE(read.network, expected.network);
        QCOMPARE(read.noPortMapping, expected.noPortMapping);
        QCOMPARE(read.stun.has_value(), expected.stun.has_value());
        if (read.stun) {
            QCOMPARE(read.stun->host, expected.stun->host);
            QCOMPARE(read.stun->port, expected.stun->port);
        }
    }

    // The toolkit's own options are left to it; what remains is the game's.
    void toolkitOptionsSetApart_data()
    {
        // Each row gives the arguments after the program's name and the ones that must remain once
        // the toolkit's options are taken out.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("none") << QStringList{"--host", "5000"} << QStringList{"--host", "5000"};
        // Toolkit options that take a value, such as -style and -platform, are removed together
        // with the word after them.
        QTest::newRow("with values") << QStringList{"-style", "fusion", "--host", "-platform", "xcb"}
                                     << QStringList{"--host"};
        // Toolkit options are also recognised with the value after "=" and with two dashes. A flag
        // such as -reverse goes alone. --bogus is unknown to the toolkit and stays for the game to
        // reject.
        QTest::newRow("inline and double dash")
            << QStringList{"-platform=offscreen", "--style", "fusion", "-reverse", "--bogus"} << QStringList{"--bogus"};
        // The game's own options, and the file name after --record, pass through unchanged and in
        // order.
        QTest::newRow("a game's option is the game's")
            << QStringList{"--record", "x.rec", "--help"} << QStringList{"--record", "x.rec", "--help"};
    }

    void toolkitOptionsSetApart()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, kept);
        // The program's name must stay first in the result.
        QCOMPARE(withoutToolkitOptions(QStringList{QStringLiteral("poyonpa")} + args),
                 QStringList{QStringLiteral("poyonpa")} + kept);
    }

    // The real program answers --help and --version where there is no
    // display at all, and reads no settings for it: the broken settings
    // file here would say so on the error output.
    // A bad command line is named the same way, with status 2.
    void answeredWithoutDisplay_data()
    {
        // An empty err means the error output must be empty, or at least its first line must be.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out"); // a pattern the whole output matches
        QTest::addColumn<QString>("err"); // the first line of the error output

        // Matches the first line "Usage: poyonpa [OPTION]..." followed by any number of further
        // lines, each ending in a newline.
        const QString usage = QStringLiteral("Usage: poyonpa \\[OPTION\\]\\.\\.\\.\n(.*\n)*");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QString();
        QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << QString();
        // Because the pattern is anchored, the output must be exactly the name, a space, two
        // dot-separated numbers and a newline.
        QTest::newRow("--version") << QStringList{"--version"} << 0 << QStringLiteral("poyonpa \\d+\\.\\d+\n")
                                   << QString();
        QTest::newRow("unknown") << QStringList{"--bogus"} << 2 << QString() << "poyonpa: unknown option: --bogus";
        // The toolkit option and its value are skipped before the game reads the line, so the
        // error names --bogus and not -style.
        QTest::newRow("after a toolkit option")
            << QStringList{"-style", "fusion", "--bogus"} << 2 << QString() << "poyonpa: unknown option: --bogus";
        QTest::newRow("delay too long") << QStringList{"--host", "--delay", "11"} << 2 << QString()
                                        << "poyonpa: --delay needs a number from 0 to 10";
        // --join with nothing after it gives a different message from --join followed by an empty
        // word.
        QTest::newRow("join nothing") << QStringList{"--join"} << 2 << QString()
                                      << "poyonpa: --join needs ADDRESS[:PORT]";
        QTest::newRow("join empty") << QStringList{"--join", ""} << 2 << QString() << "poyonpa: no address to join";
        // A bad option wins over --help: the exit status is 2, and the empty out pattern, once
        // anchored, allows no output at all.
        QTest::newRow("a bad line even with --help")
            << QStringList{"--help", "--bogus"} << 2 << QString() << "poyonpa: unknown option: --bogus";
    }

    void answeredWithoutDisplay()
    {
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // The temporary folder holds poyonpa/controls.ini. If the game read that broken file, it
        // would complain on the error output and change the first line compared below.
        QTemporaryDir config;
        QVERIFY(QDir(config.path()).mkpath(QStringLiteral("poyonpa")));
        QFile settings(config.filePath(QStringLiteral("poyonpa/controls.ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[window]\nzoom=9\n");
        settings.close();
        // Removing DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM leaves the child process with no
        // display. XDG_CONFIG_HOME points its settings lookup at the temporary folder.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        QProcess game;
        game.setProcessEnvironment(env);
        // POYONPA_PATH is a string-literal macro naming the built game.
        game.start(QStringLiteral(POYONPA_PATH), options);
        // The test fails if the game has not finished within 30 seconds.
        QVERIFY(game.waitForFinished(30000));
        const QString printed = QString::fromUtf8(game.readAllStandardOutput());
        const QString complaint = QString::fromUtf8(game.readAllStandardError());
        // Only the first line of the error output is compared, so any text the game prints after
        // the message does not affect the test.
        QCOMPARE(complaint.section(QLatin1Char('\n'), 0, 0), err);
        QCOMPARE(game.exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.exitCode(), status);
        // anchoredPattern makes the pattern match the whole standard output. On a failure the
        // actual output is printed.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(out)).match(printed).hasMatch(),
                 qPrintable(printed));
    }

    // The manual's OPTIONS name every option the game knows, and no other
    // (Qt's own come after them, with one dash).
    void manualListsTheOptions()
    {
        QFile manual(QStringLiteral(POYONPA_MANUAL));
        QVERIFY(manual.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(manual.readAll());
        // The OPTIONS section runs from its ".SH OPTIONS" heading to the next ".SH " heading. from
        // > 0 also fails the test if the section is missing.
        const qsizetype from = text.indexOf(QStringLiteral("\n.SH OPTIONS\n"));
        const qsizetype to = text.indexOf(QStringLiteral("\n.SH "), from + 1);
        QVERIFY(from > 0 && to > from);
        QStringList listed;
        // Each option item is a ".TP" line followed by a ".B", ".BI" or ".BR" line. The capture is
        // the rest of that second line.
        const QRegularExpression item(QStringLiteral("^\\.TP\n\\.B[IR]? (.*)$"), QRegularExpression::MultilineOption);
        // In the roff source a dash is written as backslash-dash. The pattern takes the letters,
        // escaped hyphens and backslashes after "\-\-", and the backslashes are then removed, so
        // "record\-overwrite" gives "record-overwrite". Single-dash toolkit options never match.
        const QRegularExpression name(QStringLiteral("\\\\-\\\\-([a-z\\\\-]+)"));
        for (const auto &entry : item.globalMatch(text.mid(from, to - from))) {
            for (const auto &found : name.globalMatch(entry.captured(1)))
                listed << found.captured(1).remove(QLatin1Char('\\'));
        }
        // Both lists are sorted, so the order of the manual's items does not matter.
        listed.sort();
        QStringList known = optionNames();
        known.sort();
        QCOMPARE(listed, known);
        // Each option the game knows must also appear with two dashes in usage(), the help text.
        for (const QString &option : known)
            QVERIFY2(usage().contains(QStringLiteral("--") + option), qPrintable(option));
    }

    // The manual and the help give an option's limits and default as the
    // game keeps them.
    void manualAndHelpStateLimits_data()
    {
        // The numbers are built from the game's own constants, so changing a limit or a default
        // without changing the manual and the help fails here.
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("inManual");
        QTest::addColumn<QStringList>("inHelp");
        const auto n = [](int value) { return QString::number(value); };
        // The seconds come from integer division, so kGoneAfterMs of 15000 would read "15 s". The
        // "\n" is where the manual's line breaks inside that phrase.
        QTest::newRow("host") << "host"
                              << QStringList{"(" + n(net::kDefaultPort) + " unless given)",
                                             "after\n" + n(int(net::kGoneAfterMs / 1000)) + " s the game ends"}
                              << QStringList{"(" + n(net::kDefaultPort) + " unless given)"};
        // Only the manual states the tick length in milliseconds; the help gives the range and the
        // default.
        QTest::newRow("delay") << "delay"
                               << QStringList{"(0 to " + n(net::kMaxInputDelay) + ", of " + n(kTickMilliseconds) +
                                                  " ms)",
                                              n(net::kDefaultInputDelay) + " unless given"}
                               << QStringList{"(0 to " + n(net::kMaxInputDelay) + ")",
                                              n(net::kDefaultInputDelay) + " unless given"};
        // For --window the help need only contain the default followed by "unless".
        QTest::newRow("window") << "window"
                                << QStringList{"(0 to " + n(net::kMaxWindow) + ")",
                                               n(net::kDefaultWindow) + " unless given"}
                                << QStringList{"(0 to " + n(net::kMaxWindow) + ")", n(net::kDefaultWindow) + " unless"};
    }
    void manualAndHelpStateLimits()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, inManual);
        QFETCH(QStringList, inHelp);
        QFile manual(QStringLiteral(POYONPA_MANUAL));
        QVERIFY(manual.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(manual.readAll());
        // The option's entry: from its item to the next.
        const qsizetype from = text.indexOf(
            QRegularExpression(QStringLiteral("\\n\\.TP\\n\\.B[IR]? \\\\-\\\\-") + option + QStringLiteral("[ \\n]")));
        QVERIFY2(from > 0, qPrintable(option));
        // The entry ends at the next ".TP" item. For the last item, indexOf gives -1, the length
        // becomes negative, and mid then returns the rest of the text.
        const QString entry = text.mid(from, text.indexOf(QStringLiteral("\n.TP\n"), from + 1) - from);
        for (const QString &said : inManual)
            QVERIFY2(entry.contains(said), qPrintable(said + QStringLiteral(" not in: ") + entry));
        // The help, its lines joined again.
        const QString help = usage().simplified();
        const qsizetype at = help.indexOf(QStringLiteral("--") + option);
        // The help entry runs from "--option" to the next " --". Starting the search at at + 2
        // skips past the entry's own dashes.
        const QString helpEntry = help.mid(at, help.indexOf(QStringLiteral(" --"), at + 2) - at);
        for (const QString &said : inHelp)
            QVERIFY2(helpEntry.contains(said), qPrintable(said + QStringLiteral(" not in: ") + helpEntry));
    }

    // Every window carries the program icon, and no caption gets the
    // application's name appended.
    void applicationIdentity()
    {
        // loaded() opens the main window through the fixture; cleanup destroys it afterwards.
        MainWindow &w = loaded();
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        // The icon must yield a full 32x32 pixmap, not a smaller one.
        QCOMPARE(icon.actualSize(QSize(32, 32)), QSize(32, 32));
        QVERIFY(QGuiApplication::applicationDisplayName() == QGuiApplication::applicationName());
        // An equal cacheKey means the window holds the application's own icon, not merely a
        // similar one.
        QCOMPARE(w.windowIcon().cacheKey(), icon.cacheKey());
        // Every size the icon theme has, so that a high scale needs no blow-up.
        const QList<QSize> sizes = icon.availableSizes();
        for (int size : {32, 64, 128, 256})
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    }

    // Docks and task bars match a running game with its menu entry: by the
    // entry's file name (Wayland's app id) or by the window's X class, which
    // Qt takes from the application's name.
    void menuEntryMatchesTheRunningGame()
    {
        QFile entry(QStringLiteral(POYONPA_DESKTOP_ENTRY));
        QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
        QMap<QString, QString> keys;
        while (!entry.atEnd()) {
            // eq > 0 skips lines without "=", lines starting with "=", and group headings. Keys
            // from every group go into one map, and a later duplicate replaces an earlier one.
            const QString line = QString::fromUtf8(entry.readLine()).trimmed();
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0)
                keys.insert(line.left(eq), line.mid(eq + 1));
        }
        // desktopFileName carries no ".desktop" suffix, so the suffix is added before comparing
        // with the entry's file name.
        QCOMPARE(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"), QFileInfo(entry).fileName());
        QCOMPARE(keys.value(QStringLiteral("StartupWMClass")), QGuiApplication::applicationName());
        QCOMPARE(keys.value(QStringLiteral("Icon")), QGuiApplication::desktopFileName());
    }
};

// QTEST_MAIN creates the QApplication and runs the private slots in order. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestApplication)
#include "test_application.moc"
