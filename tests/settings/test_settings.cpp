// The settings file: what the game reads from it, what it makes of broken
// values, and that without one the game writes nothing.
#include "main_window_fixture.h"
#include "ui/common/app_identity.h"
#include "ui/game/main_window.h"
#include "ui/game/splash.h"
#include "ui/input/gamepads.h"
#include "ui/settings/settings.h"
#include "ui/startup/application.h"

#include <QApplication>
#include <QDirIterator>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace poyonpa;

// Tests, with Qt Test, how the controls settings file is read, checked, written and followed, and
// registers Controls as a metatype so it can serve as a data column. Most rows write INI text to a
// file of their own in one shared temporary folder. They call readControls and compare the
// resulting Controls, the single problem line expected, and the file's bytes, which must be
// unchanged. Other cases cover writeControls and its failure reasons, applyZoom's effect on
// QT_SCALE_FACTOR, a running MainWindow taking up changes through followControls, and where
// controlsPath points. On Linux they also check that the game writes nothing without a file and
// that the real program reports on standard error. initTestCase, which Qt Test runs before the
// other slots, checks the shared folder and calls configureApplication.
Q_DECLARE_METATYPE(poyonpa::Controls)

namespace {

// Starts from default Controls and applies one change, so each data row states only how it differs
// from the defaults; the captureless lambdas in the rows convert to this function pointer.
Controls with(void (*change)(Controls &))
{
    Controls c;
    change(c);
    return c;
}

// Lists every entry below dir, hidden ones and those in subfolders included, as full paths, so a
// stray file left anywhere makes two listings of a folder differ.
QStringList filesIn(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

// Slots run in the order declared; every case that writes a file does so under its own path or in
// its own QTemporaryDir, so cases do not see one another's files.
class TestSettings : public QObject {
    Q_OBJECT

    QTemporaryDir home;

    // A file of its own for each case: QSettings keeps what it read of a
    // path, and a file rewritten in the same second at the same size looks
    // unchanged to it.
    QString write(const QByteArray &text)
    {
        // The data tag names the file, so each row of a data-driven case gets its own path in
        // home.
        const QString path = home.filePath(QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(".ini"));
        QFile file(path);
        // A fatal error rather than QVERIFY, since QVERIFY can only be used in functions returning
        // void.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        file.write(text);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // Called once, before any case reads or writes settings.
        configureApplication();
    }

    void fileAbsent()
    {
        QStringList problems;
        // The folder "none" does not exist either; the check below shows that reading creates
        // neither it nor the file.
        const QString path = home.filePath(QStringLiteral("none/controls.ini"));
        QCOMPARE(readControls(path, &problems), Controls{});
        QVERIFY(problems.isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    void values_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Controls>("expected");
        // A row with an empty problem expects no lines at all; otherwise exactly one line is
        // expected, which ends with this text after the path.
        QTest::addColumn<QString>("problem"); // empty: none expected

        QTest::newRow("empty file") << QByteArray() << Controls{} << QString();
        QTest::newRow("own keys") << QByteArray("[player1]\nup=I\ndown=K\nleft=J\nright=L\n") << with([](Controls &c) {
            c.keys[0] = {73, 75, 74, 76};
        }) << QString();
        // Key names are matched regardless of case, e.g. "num+8" reads as 104 and "space" as 32.
        QTest::newRow("names in any case")
            << QByteArray("[player2]\nup=num+8\nleft=space\n")
            << with([](Controls &c) { c.keys[1][Up] = 104, c.keys[1][Left] = 32; }) << QString();
        // Quoted because QSettings reads a bare comma in an INI value as a list separator.
        QTest::newRow("the comma key") << QByteArray("[player2]\ndown=\",\"\n")
                                       << with([](Controls &c) { c.keys[1][Down] = 188; }) << QString();
        // "first" is read as pad 0 and "none" as kNoPad; the defaults differ, since player1
        // defaults to the second pad (see the rows below).
        QTest::newRow("pads") << QByteArray("[player1]\npad=first\n[player2]\npad=none\n") << with([](Controls &c) {
            c.pad = {0, kNoPad};
        }) << QString();
        QTest::newRow("no pad for either")
            << QByteArray("[player1]\npad=none\n[player2]\npad=none\n") << with([](Controls &c) {
                   c.pad = {kNoPad, kNoPad};
               })
            << QString();
        QTest::newRow("zoom 3") << QByteArray("[window]\nzoom=3\n") << with([](Controls &c) { c.zoom = 3; })
                                << QString();

        QTest::newRow("language") << QByteArray("[window]\nlanguage=English\n")
                                  << with([](Controls &c) { c.language = Language::English; }) << QString();

        // The yes/no value is matched regardless of case; "No" turns off asking the router.
        QTest::newRow("no port mapping, a STUN server")
            << QByteArray("[network]\nport_mapping=No\nstun=stun.example.org:3479\n")
            << with([](Controls &c) { c.askRouter = false, c.stunServer = QStringLiteral("stun.example.org:3479"); })
            << QString();
        QTest::newRow("port mapping neither yes nor no") << QByteArray("[network]\nport_mapping=maybe\n") << Controls{}
                                                         << "network/port_mapping=maybe is not yes or no; using yes";
        QTest::newRow("STUN server not an address")
            << QByteArray("[network]\nstun=[::1\n") << Controls{} << "network/stun=[::1 is not an address; using none";
        // A bad value falls back alone: zoom=2 in the same section is still taken.
        QTest::newRow("no such language")
            << QByteArray("[window]\nlanguage=french\nzoom=2\n") << with([](Controls &c) { c.zoom = 2; })
            << "window/language=french is not system, japanese or english; using system";
        QTest::newRow("zoom out of range")
            << QByteArray("[window]\nzoom=4\n") << Controls{} << "window/zoom=4 is not 1, 2 or 3; using 1";
        // Zoom must be a whole number; 1.5 is rejected just as 4 is.
        QTest::newRow("zoom not whole") << QByteArray("[window]\nzoom=1.5\n") << Controls{}
                                        << "window/zoom=1.5 is not 1, 2 or 3; using 1";
        QTest::newRow("not a key, the rest kept")
            << QByteArray("[player2]\nleft=Lefty\nright=L\n") << with([](Controls &c) { c.keys[1][Right] = 76; })
            << "player2/left=Lefty is not a key; using Left";
        // Player1's default up is W, so a rejected player1/up falls back to W.
        QTest::newRow("a menu key") << QByteArray("[player1]\nup=Alt\n") << Controls{}
                                    << "player1/up=Alt is kept for the menus; using W";
        // A key or pad given twice: only the entry that lost it plays with
        // another, and the line names both entries.
        QTest::newRow("another player's default key")
            << QByteArray("[player1]\nup=Up\n[window]\nzoom=2\n")
            << with([](Controls &c) { c.keys[0][Up] = 38, c.keys[1][Up] = 87, c.zoom = 2; })
            << "player1/up=Up takes the default of player2/up, which uses W instead";
        // Both entries are written; player2's entry loses, keeps its default Down, and the later
        // left=J still counts.
        QTest::newRow("a key written twice") << QByteArray("[player1]\nup=I\n[player2]\ndown=I\nleft=J\n")
                                             << with([](Controls &c) { c.keys[0][Up] = 73, c.keys[1][Left] = 74; })
                                             << "player2/down=I is also given to player1/up; using Down";
        // Player2's down loses I, and its default Down is held by player1/left, so it gets A (65),
        // the default player1/left gave up.
        QTest::newRow("the loser's default taken too")
            << QByteArray("[player1]\nup=I\nleft=Down\n[player2]\ndown=I\n")
            << with([](Controls &c) { c.keys[0][Up] = 73, c.keys[0][Left] = 40, c.keys[1][Down] = 65; })
            << "player2/down=I is also given to player1/up; using A";
        // Each player takes the other's default, and neither is left without a key, so no line is
        // given.
        QTest::newRow("keys swapped") << QByteArray("[player1]\nup=Up\n[player2]\nup=W\n")
                                      << with([](Controls &c) { c.keys[0][Up] = 38, c.keys[1][Up] = 87; }) << QString();
        // The pause key is never a player's: it keeps its key, and a player
        // who asks for it plays with another.
        QTest::newRow("own pause key") << QByteArray("[game]\npause=P\n") << with([](Controls &c) { c.pauseKey = 80; })
                                       << QString();
        // The pause default is Pause, and player1's right falls back to its default D.
        QTest::newRow("Pause asked for by a player") << QByteArray("[player1]\nright=Pause\n") << Controls{}
                                                     << "player1/right=Pause is also given to game/pause; using D";
        // The pause key wins over player1's default W, and player1/up takes the freed Pause (19).
        QTest::newRow("the pause key on a player's default")
            << QByteArray("[game]\npause=W\n") << with([](Controls &c) { c.pauseKey = 87, c.keys[0][Up] = 19; })
            << "game/pause=W takes the default of player1/up, which uses Pause instead";
        QTest::newRow("a menu key to pause")
            << QByteArray("[game]\npause=F10\n") << Controls{} << "game/pause=F10 is kept for the menus; using Pause";
        // Player1's default pad is the second, hence "using second".
        QTest::newRow("no such pad") << QByteArray("[player1]\npad=third\n") << Controls{}
                                     << "player1/pad=third is not first, second or none; using second";
        // Player1 takes the first pad, which is player2's default, so player2 gets the second
        // (result {0, 1}).
        QTest::newRow("the other player's default pad")
            << QByteArray("[player1]\npad=first\n") << with([](Controls &c) {
                   c.pad = {0, 1};
               })
            << "player1/pad=first takes the default of player2/pad, which uses second instead";
        QTest::newRow("a pad written twice")
            << QByteArray("[player1]\npad=first\n[player2]\npad=first\n") << with([](Controls &c) {
                   c.pad = {0, 1};
               })
            << "player2/pad=first is also given to player1/pad; using second";

        // Spelled as the controls window's writer spells it, or by hand.
        QTest::newRow("quoted, with a comment") << QByteArray("[player1]\nup = \"I\" ; mine\n")
                                                << with([](Controls &c) { c.keys[0][Up] = 73; }) << QString();
        QTest::newRow("escapes") << QByteArray("[player1]\nup=\\x49\ndown=\\113\n")
                                 << with([](Controls &c) { c.keys[0][Up] = 73, c.keys[0][Down] = 75; }) << QString();
        // QSettings spells characters of section and key names by their codes; "%31" and "%U0075"
        // make the names player1 and up.
        QTest::newRow("names spelled by their codes")
            << QByteArray("[player%31]\n%U0075p=I\n") << with([](Controls &c) { c.keys[0][Up] = 73; }) << QString();
        // Unquoted, QSettings reads the comma as a list; the reader must still take it as the
        // comma key, 188.
        QTest::newRow("the comma key unquoted")
            << QByteArray("[player2]\ndown=,\n") << with([](Controls &c) { c.keys[1][Down] = 188; }) << QString();
        // The section appears twice; the later zoom=3 wins, with no problem line.
        QTest::newRow("a value given twice, the last counts")
            << QByteArray("[window]\nzoom=2\n[window]\nzoom=3\n") << with([](Controls &c) { c.zoom = 3; }) << QString();
        QTest::newRow("a comment line") << QByteArray("# mine\n[window]\nzoom=2\n")
                                        << with([](Controls &c) { c.zoom = 2; }) << QString();

        // Text that is not UTF-8 is shown by its bytes.
        QTest::newRow("not UTF-8") << QByteArray("[player1]\nup=\xFF\xFE"
                                                 "A\nleft=J\n")
                                   << with([](Controls &c) { c.keys[0][Left] = 74; })
                                   << "player1/up=\\xFF\\xFEA is not a key; using W";
        // A UTF-16 byte-order mark rejects the whole file: defaults and one line, not a line per
        // setting.
        QTest::newRow("UTF-16, little end first")
            << QByteArray("\xFF\xFE[\0p\0]\0", 8) << Controls{}
            << "the file is UTF-16 text, and only UTF-8 is read; using the default controls";
        QTest::newRow("UTF-16, big end first")
            << QByteArray("\xFE\xFF\0[\0p\0]", 8) << Controls{}
            << "the file is UTF-16 text, and only UTF-8 is read; using the default controls";
        // The UTF-8 byte-order mark is skipped, so "[player1]" is still a section header.
        QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF[player1]\nup=I\n")
                                               << with([](Controls &c) { c.keys[0][Up] = 73; }) << QString();
        // A line without "=" is reported by its number and skipped; later lines still count.
        QTest::newRow("a stray line, the rest kept")
            << QByteArray("[player1]\nnonsense\nup=I\n") << with([](Controls &c) { c.keys[0][Up] = 73; })
            << "line 2 is not a setting and is skipped: nonsense";
        QTest::newRow("a stray line not UTF-8")
            << QByteArray("\x80\x81\n") << Controls{} << "line 1 is not a setting and is skipped: \\x80\\x81";
    }

    // Each broken value: one line naming the file, the value and what is used
    // instead; everything else in the file still counts. The file stays as it was.
    void values()
    {
        QFETCH(QByteArray, text);
        QFETCH(Controls, expected);
        QFETCH(QString, problem);
        const QString path = write(text);
        QStringList problems;
        // The file's values, after every fallback, must equal the expected controls exactly.
        QCOMPARE(readControls(path, &problems), expected);
        if (problem.isEmpty()) {
            // On failure the unexpected lines are shown.
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(problems.size(), 1);
            // Each line starts with the path in the platform's own separators, then ": ".
            QCOMPARE(problems.first(), QDir::toNativeSeparators(path) + QStringLiteral(": ") + problem);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Reading never rewrites the file, even when values were rejected.
        QCOMPARE(file.readAll(), text);
    }

    void unreadable()
    {
        // A folder at the file's path exists but cannot be read as a file: defaults and one line.
        const QString path = home.filePath(QStringLiteral("a folder"));
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("a folder")));
        QStringList problems;
        QCOMPARE(readControls(path, &problems), Controls{});
        QCOMPARE(problems, QStringList{QDir::toNativeSeparators(path) +
                                       QStringLiteral(": cannot read the file; using the default controls")});
    }

    void zoomAsScaleFactor_data()
    {
        QTest::addColumn<QByteArray>("userFactor");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QByteArray>("factor");

        // Zoom 1 leaves the variable empty, so Qt uses its own scaling.
        QTest::newRow("1x leaves Qt alone") << QByteArray() << 1 << QByteArray();
        QTest::newRow("2x") << QByteArray() << 2 << QByteArray("2");
        QTest::newRow("3x") << QByteArray() << 3 << QByteArray("3");
        // A factor the user has already set is kept, whatever the zoom.
        QTest::newRow("the user's own factor wins") << QByteArray("1.5") << 3 << QByteArray("1.5");
    }

    void zoomAsScaleFactor()
    {
        QFETCH(QByteArray, userFactor);
        QFETCH(int, zoom);
        QFETCH(QByteArray, factor);
        // The variable is saved and restored around applyZoom so later cases are not affected.
        const QByteArray saved = qgetenv("QT_SCALE_FACTOR");
        qputenv("QT_SCALE_FACTOR", userFactor);
        applyZoom(zoom);
        const QByteArray applied = qgetenv("QT_SCALE_FACTOR");
        // Restored before the comparison, since a failing QCOMPARE returns from the function at
        // once.
        qputenv("QT_SCALE_FACTOR", saved);
        QCOMPARE(applied, factor);
    }

    // What the controls window writes, the game reads back.
    void writtenAndReadBack()
    {
        Controls c;
        // Player1 ends on the comma (188) and player2 on 186, so both INI separators go through
        // writing and reading.
        c.keys = {{{73, 75, 74, 188}, {104, 98, 100, 186}}}; // "," and ";" mean something in INI files
        c.pad = {kNoPad, 1};
        c.zoom = 2;
        c.language = Language::Japanese;
        // The folder "written" does not exist yet; reading back the same controls shows that
        // writeControls created it.
        const QString path = home.filePath(QStringLiteral("written/controls.ini"));
        writeControls(path, c);
        QStringList problems;
        QCOMPARE(readControls(path, &problems), c);
        QVERIFY(problems.isEmpty());
    }

    // Every key a player can take, as the writer spells its name, reads back
    // as that key: quotes, escapes and all.
    void everyKeyReadBackAsWritten()
    {
        // Codes whose name would clash with a default or a reserved key are skipped; those cases
        // give a problem line and are tested in values().
        const Controls defaults;
        int tried = 0;
        for (int code = 0; code < kVirtualKeyCount; ++code) {
            const QString name = keyName(code);
            // Qt names a few keys with half a character, which no file can hold.
            if (name.isEmpty() || QString::fromUtf8(name.toUtf8()) != name || keptForMenus(code) ||
                code == defaults.pauseKey ||
                std::find(defaults.keys[1].begin(), defaults.keys[1].end(), code) != defaults.keys[1].end() ||
                std::find(defaults.keys[0].begin() + 1, defaults.keys[0].end(), code) != defaults.keys[0].end())
                continue;
            const QString path = home.filePath(QStringLiteral("key%1.ini").arg(code));
            {
                QSettings settings(path, QSettings::IniFormat);
                settings.setValue(QStringLiteral("player1/up"), name);
            }
            QStringList problems;
            const Controls read = readControls(path, &problems);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
            QVERIFY2(read.keys[0][Up] == code, qPrintable(name));
            ++tried;
        }
        // Guards against the filter skipping nearly every key and the test passing while trying
        // almost nothing.
        QVERIFY(tried > 50);
    }

    // A file that cannot be written says why, and nothing is changed.
    void writeFailures_data()
    {
        QTest::addColumn<QString>("path"); // below a fresh folder
        QTest::addColumn<QString>("error");
        // False for the permission rows, which cannot fail for root.
        QTest::addColumn<bool>("evenAsRoot");

        QTest::newRow("a folder") << "folder"
                                  << "%1/folder is a folder" << true;
        // "file" is made as a regular file, so the folder of the same name cannot be made.
        QTest::newRow("a file where its folder would be") << "file/controls.ini"
                                                          << "the folder %1/file cannot be made" << true;
        QTest::newRow("a file without write permission") << "locked.ini"
                                                         << "there is no permission to write %1/locked.ini" << false;
        QTest::newRow("a folder without write permission") << "locked/controls.ini"
                                                           << "there is no permission to write in %1/locked" << false;
    }

    void writeFailures()
    {
        QFETCH(QString, path);
        QFETCH(QString, error);
        QFETCH(bool, evenAsRoot);
#ifdef Q_OS_UNIX
        // With an effective user id of 0, permission bits do not stop writing, so those rows would
        // not fail.
        if (!evenAsRoot && ::geteuid() == 0)
            QSKIP("root writes whatever the permissions say");
#else
        Q_UNUSED(evenAsRoot);
#endif
        // A fresh folder per row, so each row starts from the same files.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("locked")));
        const QString locked = dir.filePath(QStringLiteral("locked.ini"));
        // "file" blocks the folder path, and locked.ini is later made read-only; both hold the
        // same text, checked at the end.
        for (const QString &name : {dir.filePath(QStringLiteral("file")), locked}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[window]\nzoom=2\n");
        }
        QFile::setPermissions(locked, QFile::ReadOwner);
        // Without write permission on "locked", no file can be made in it.
        QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner);
        // The listing before writing; a failed write must leave it unchanged.
        const auto before = filesIn(dir.path());
        QString why;
        const bool written = writeControls(dir.filePath(path), Controls{}, &why);
        // Write permission is given back before any check, since a failed check returns early and
        // the temporary folder must still be removable.
        QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!written);
        // The reason names the real path, with the placeholder replaced by the folder in native
        // separators.
        QCOMPARE(why, error.arg(QDir::toNativeSeparators(dir.path())));
        // A failed write leaves no new file behind, not even a temporary one.
        QCOMPARE(filesIn(dir.path()), before);
        QFile file(locked);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The read-only file keeps its old text.
        QCOMPARE(file.readAll(), QByteArray("[window]\nzoom=2\n"));
    }

    // A running game takes up keys and pads as soon as the file changes,
    // however it changes; a key held meanwhile is let go, not left stuck.
    void runningGameFollowsTheFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the file replaced") << "replace";
        QTest::newRow("the file written over") << "overwrite";
        QTest::newRow("folder and file made later") << "later";
        QTest::newRow("two folders and the file made later") << "much later";
    }

    void runningGameFollowsTheFile()
    {
        QFETCH(QString, how);
        QTemporaryDir config;
        // "much later" puts two missing folders between the configuration folder and the file.
        const QString folder =
            config.filePath(how == u"much later" ? QStringLiteral("config/poyonpa") : QStringLiteral("poyonpa"));
        const QString path = folder + QStringLiteral("/controls.ini");
        // "replace" writes through QSaveFile, which commits by renaming a new file over the path;
        // the other ways truncate and rewrite the same file. Each way must be noticed.
        auto writeFile = [&](const QByteArray &text) {
            QVERIFY(QDir().mkpath(folder));
            if (how == u"replace") {
                QSaveFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(text);
                QVERIFY(file.commit());
            } else {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(text);
            }
        };
        // In the "later" rows neither the file nor its folder exists when the game starts.
        if (!how.endsWith(u"later"))
            writeFile("[window]\nzoom=2\n");
        const std::unique_ptr<MainWindow> window = testing::loadedMainWindow();
        Gamepads pads(
            window->session(), [] { return true; }, Controls{}.pad);
        QStringList problems;
        // Starts following the path, from the controls read now.
        followControls(path, readControls(path, &problems), *window, pads);
        QTest::keyPress(window->client(), Qt::Key_W);
        // Player1's default up is W; holding it sets slot 87.
        QCOMPARE(window->match().keyHeld[87], 1);

        const QByteArray text = "[player1]\nup=I\n[player2]\npad=none\n";
        writeFile(text);
        // Up to ten seconds for the change to be noticed and applied.
        QTRY_COMPARE_WITH_TIMEOUT(window->keyboard().bindings().keys()[0][Up], 73, 10000);
        // Player1 keeps its default second pad; player2 now has none.
        QCOMPARE(pads.padForBody(), (std::array<int, 2>{1, kNoPad}));
        // The W held across the change was let go when the bindings changed.
        QCOMPARE(window->match().keyHeld[87], 0);
        QTest::keyRelease(window->client(), Qt::Key_W);
        QTest::keyPress(window->client(), Qt::Key_I);
        QCOMPARE(window->match().keyHeld[87], 1);
        QTest::keyRelease(window->client(), Qt::Key_I);
        QCOMPARE(window->match().keyHeld[87], 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Following the file never rewrites it.
        QCOMPARE(file.readAll(), text);
    }

    // The file lives in the user's configuration folder.
    void pathFollowsTheConfigurationFolder()
    {
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        // The configuration folder is pointed at home just for this call, then restored.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        const QString path = controlsPath();
        qputenv("XDG_CONFIG_HOME", saved);
#ifdef Q_OS_LINUX
        QCOMPARE(path, home.filePath(QStringLiteral("poyonpa/controls.ini")));
#else
        // Elsewhere the configuration folder may not follow XDG_CONFIG_HOME, so only the ending is
        // checked.
        QVERIFY(path.endsWith(QStringLiteral("/poyonpa/controls.ini")));
#endif
    }

#ifdef Q_OS_LINUX
    // Without a settings file the game, pads and all, plays and ends without
    // writing a file into the configuration folder.
    void noSettingsNoFileWritten()
    {
        // An empty configuration folder, so there is no settings file.
        QTemporaryDir config;
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        {
            const Controls controls = loadControls();
            QCOMPARE(controls, Controls{});
            const std::unique_ptr<MainWindow> window = startWindows();
            Gamepads pads(
                window->session(), [&window] { return window->takesPlayerInput(); }, controls.pad);
            // Follows a path that does not exist; following must not create it.
            followControls(controlsPath(), controls, *window, pads);
            QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 30000); // after the splash
            QTest::keyClick(window->client(), Qt::Key_Left);
            // Lets the key and pad events be handled before the window closes.
            QTest::qWait(100);
        }
        qputenv("XDG_CONFIG_HOME", saved);
        // Still empty: no folder, file or lock file was made.
        QCOMPARE(filesIn(config.path()), QStringList());
    }

    // The real program: a broken value gives its one line on the error
    // output, before any window; no file, no line.
    void programReportsOnTheErrorOutput_data()
    {
        QTest::addColumn<QByteArray>("text"); // empty: no file
        QTest::addColumn<QString>("expected");

        QTest::newRow("no file") << QByteArray() << QString();
        QTest::newRow("good file") << QByteArray("[window]\nzoom=2\n") << QString();
        QTest::newRow("broken zoom") << QByteArray("[window]\nzoom=9\n")
                                     << "poyonpa: %1: window/zoom=9 is not 1, 2 or 3; using 1\n";
    }

    void programReportsOnTheErrorOutput()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        QTemporaryDir config;
        const QString path = config.filePath(QStringLiteral("poyonpa/controls.ini"));
        // Without text, neither the folder nor the file is made.
        if (!text.isEmpty()) {
            QVERIFY(QDir(config.path()).mkpath(QStringLiteral("poyonpa")));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        // An X server that is not there ends the program right after it has
        // read its settings.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4711"));
        QProcess game;
        game.setProcessEnvironment(env);
        // POYONPA_PATH is given by the build as the program's path.
        game.start(QStringLiteral(POYONPA_PATH), {});
        QVERIFY(game.waitForFinished(30000));
        // Standard error is decoded with the local 8-bit encoding.
        const QString errors = QString::fromLocal8Bit(game.readAllStandardError());
        // Only the program's own lines, which start with "poyonpa: "; display errors from Qt are
        // filtered out.
        const QStringList ours =
            errors.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^poyonpa: ")));
        if (expected.isEmpty()) {
            QVERIFY2(ours.isEmpty(), qPrintable(errors));
        } else {
            // The expected line must be the very first output, before any message about the
            // display.
            QVERIFY2(errors.startsWith(expected.arg(path)), qPrintable(errors));
            // Only one line of the program's own.
            QCOMPARE(ours.size(), 1);
        }
        // With a file, the folder and the file are all that may exist; without one, nothing, so
        // the program created nothing.
        const QStringList before =
            text.isEmpty() ? QStringList() : QStringList{config.filePath(QStringLiteral("poyonpa")), path};
        QCOMPARE(filesIn(config.path()), before);
        if (!text.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The program leaves the file's bytes as they were.
            QCOMPARE(file.readAll(), text);
        }
    }
#endif
};

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
