// The settings file: what the game reads from it, what it makes of broken
// values, and that without one the game writes nothing.
#include "application.h"
#include "gamepads.h"
#include "main_window.h"
#include "settings.h"
#include "splash.h"

#include <QApplication>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace poyonpa;

// Registers Controls with Qt's meta-type system so it can be a QTest data column and be fetched
// with QFETCH.
Q_DECLARE_METATYPE(poyonpa::Controls)

namespace {

// Starts from default Controls and applies one change, so each data row states only how it differs
// from the defaults. The lambdas passed here must capture nothing, or they would not convert to
// the function pointer.
Controls with(void (*change)(Controls &))
{
    Controls c;
    change(c);
    return c;
}

// Lists every entry under dir at any depth, hidden ones and folders included, but not "." or "..".
// An empty list proves nothing was written there. Entries come in QDirIterator's order, which the
// later comparison relies on: the folder before the file inside it.
QStringList filesIn(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

    QTemporaryDir home;

    // A file of its own for each case: QSettings keeps what it read of a
    // path, and a file rewritten in the same second at the same size looks
    // unchanged to it.
    QString write(const QByteArray &text)
    {
        // Naming the file after the current data tag gives every row its own path. Truncate makes
        // a rerun start from the row's text alone.
        const QString path = home.filePath(QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(".ini"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        file.write(text);
        return path;
    }

private slots:
    // Runs once before any other slot. Every later path is built inside home, so a temporary
    // folder that could not be made fails the whole run here.
    void initTestCase()
    {
        QVERIFY(home.isValid());
        configureApplication();
    }

    // The folder "none" does not exist either. Reading must give the defaults and no problem
    // lines, and must not create the file.
    void fileAbsent()
    {
        QStringList problems;
        const QString path = home.filePath(QStringLiteral("none/controls.ini"));
        QCOMPARE(readControls(path, &problems), Controls{});
        QVERIFY(problems.isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    // Each row gives the file's text, the Controls it should yield, and at most one problem line,
    // without its path prefix.
    void values_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Controls>("expected");
        QTest::addColumn<QString>("problem"); // empty: none expected

        QTest::newRow("empty file") << QByteArray() << Controls{} << QString();
        // The codes stand for I, K, J and L, in the order up, down, left, right of player 1.
        QTest::newRow("own keys") << QByteArray("[player1]\nup=I\ndown=K\nleft=J\nright=L\n") << with([](Controls &c) {
            c.keys[0] = {73, 75, 74, 76};
        }) << QString();
        // Lowercase "num+8" and "space" are still recognised. The comma operator makes the lambda
        // set both keys.
        QTest::newRow("names in any case")
            << QByteArray("[player2]\nup=num+8\nleft=space\n")
            << with([](Controls &c) { c.keys[1][Up] = 104, c.keys[1][Left] = 32; }) << QString();
        // The comma is quoted because a bare comma in an INI value is read as a list separator.
        QTest::newRow("the comma key") << QByteArray("[player2]\ndown=\",\"\n")
                                       << with([](Controls &c) { c.keys[1][Down] = 188; }) << QString();
        // "first" becomes pad index 0 and "none" becomes kNoPad.
        QTest::newRow("pads") << QByteArray("[player1]\npad=first\n[player2]\npad=none\n") << with([](Controls &c) {
            c.pad = {0, kNoPad};
        }) << QString();
        QTest::newRow("no pad for either")
            << QByteArray("[player1]\npad=none\n[player2]\npad=none\n") << with([](Controls &c) {
                   c.pad = {kNoPad, kNoPad};
               })
            << QString();
        // Only 1, 2 and 3 are valid zooms. Here 3 replaces the default.
        QTest::newRow("zoom 3") << QByteArray("[window]\nzoom=3\n") << with([](Controls &c) { c.zoom = 3; })
                                << QString();

        QTest::newRow("language") << QByteArray("[window]\nlanguage=English\n")
                                  << with([](Controls &c) { c.language = Language::English; }) << QString();

        // One bad value does not spoil the section: zoom=2 in the same section is still used.
        QTest::newRow("no such language")
            << QByteArray("[window]\nlanguage=french\nzoom=2\n") << with([](Controls &c) { c.zoom = 2; })
            << "window/language=french is not system, japanese or english; using system";
        // Out of range and not whole both fall back to zoom 1 and give the same kind of message.
        QTest::newRow("zoom out of range")
            << QByteArray("[window]\nzoom=4\n") << Controls{} << "window/zoom=4 is not 1, 2 or 3; using 1";
        QTest::newRow("zoom not whole") << QByteArray("[window]\nzoom=1.5\n") << Controls{}
                                        << "window/zoom=1.5 is not 1, 2 or 3; using 1";
        // Only the bad key falls back to its default. right=L is still kept as code 76.
        QTest::newRow("not a key, the rest kept")
            << QByteArray("[player2]\nleft=Lefty\nright=L\n") << with([](Controls &c) { c.keys[1][Right] = 76; })
            << "player2/left=Lefty is not a key; using Left";
        // A key reserved for the menus is refused like an unknown one. The message names W as
        // player 1's default up.
        QTest::newRow("a menu key") << QByteArray("[player1]\nup=Alt\n") << Controls{}
                                    << "player1/up=Alt is kept for the menus; using W";
        // A key given twice resets all the keys to their defaults, while other sections, here
        // zoom=2, still count.
        QTest::newRow("a key twice") << QByteArray("[player1]\nup=Up\n[window]\nzoom=2\n")
                                     << with([](Controls &c) { c.zoom = 2; })
                                     << "a key is given twice; using the default keys";
        // According to the messages, player 1's pad falls back to the second pad. The next row
        // shows player 2's default is the first pad, so giving player 1 "first" clashes with it.
        QTest::newRow("no such pad") << QByteArray("[player1]\npad=third\n") << Controls{}
                                     << "player1/pad=third is not first, second or none; using second";
        QTest::newRow("one pad for both") << QByteArray("[player1]\npad=first\n") << Controls{}
                                          << "both players have the first pad; using the default pads";
    }

    // Each broken value: one line naming the file, the value and what is used
    // instead; everything else in the file still counts. The file stays as it was.
    void values()
    {
        // The fixed file is read, compared with the expected Controls, and then re-read to prove
        // that reading left it unchanged byte for byte.
        QFETCH(QByteArray, text);
        QFETCH(Controls, expected);
        QFETCH(QString, problem);
        const QString path = write(text);
        QStringList problems;
        QCOMPARE(readControls(path, &problems), expected);
        if (problem.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(problems.size(), 1);
            // Each problem line starts with the file's path in native separators and ": ", so on
            // Windows the path shows backslashes.
            QCOMPARE(problems.first(), QDir::toNativeSeparators(path) + QStringLiteral(": ") + problem);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), text);
    }

    // A folder at the path cannot be read as a file. The result is the defaults and exactly one
    // line saying so.
    void unreadable()
    {
        const QString path = home.filePath(QStringLiteral("a folder"));
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("a folder")));
        QStringList problems;
        QCOMPARE(readControls(path, &problems), Controls{});
        QCOMPARE(problems, QStringList{QDir::toNativeSeparators(path) +
                                       QStringLiteral(": cannot read the file; using the default controls")});
    }

    // An empty userFactor means the user set no factor. Zoom 1 leaves the variable empty, 2 and 3
    // write their digit, and a factor the user already set is kept over the zoom.
    void zoomAsScaleFactor_data()
    {
        QTest::addColumn<QByteArray>("userFactor");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QByteArray>("factor");

        QTest::newRow("1x leaves Qt alone") << QByteArray() << 1 << QByteArray();
        QTest::newRow("2x") << QByteArray() << 2 << QByteArray("2");
        QTest::newRow("3x") << QByteArray() << 3 << QByteArray("3");
        QTest::newRow("the user's own factor wins") << QByteArray("1.5") << 3 << QByteArray("1.5");
    }

    void zoomAsScaleFactor()
    {
        QFETCH(QByteArray, userFactor);
        QFETCH(int, zoom);
        QFETCH(QByteArray, factor);
        // The variable is restored before QCOMPARE, because a failing QCOMPARE returns from the
        // slot and would skip the restore.
        const QByteArray saved = qgetenv("QT_SCALE_FACTOR");
        qputenv("QT_SCALE_FACTOR", userFactor);
        applyZoom(zoom);
        const QByteArray applied = qgetenv("QT_SCALE_FACTOR");
        qputenv("QT_SCALE_FACTOR", saved);
        QCOMPARE(applied, factor);
    }

    // What the controls window writes, the game reads back.
    void writtenAndReadBack()
    {
        // Every field gets a value other than its default, so a field the writer dropped would
        // show up as a difference. The codes 188 and 186 are the comma and semicolon keys.
        Controls c;
        c.keys = {{{73, 75, 74, 188}, {104, 98, 100, 186}}}; // "," and ";" mean something in INI files
        c.pad = {kNoPad, 1};
        c.zoom = 2;
        c.language = Language::Japanese;
        // The folder "written" does not exist yet, so writeControls has to create it.
        const QString path = home.filePath(QStringLiteral("written/controls.ini"));
        writeControls(path, c);
        QStringList problems;
        QCOMPARE(readControls(path, &problems), c);
        QVERIFY(problems.isEmpty());
    }

    // The file lives in the user's configuration folder.
    void pathFollowsTheConfigurationFolder()
    {
        // Saved and restored around the call, before any comparison, for the same reason as in
        // zoomAsScaleFactor.
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        const QString path = controlsPath();
        qputenv("XDG_CONFIG_HOME", saved);
#ifdef Q_OS_LINUX
        // On Linux the path is exactly the poyonpa folder under XDG_CONFIG_HOME. Elsewhere only
        // its tail is checked.
        QCOMPARE(path, home.filePath(QStringLiteral("poyonpa/controls.ini")));
#else
        QVERIFY(path.endsWith(QStringLiteral("/poyonpa/controls.ini")));
#endif
    }

#ifdef Q_OS_LINUX
    // Without a settings file the game, pads and all, plays and ends without
    // writing a file into the configuration folder.
    void noSettingsNoFileWritten()
    {
        // A fresh, empty folder stands in for the configuration folder, so any file found in it
        // afterwards was written by the game.
        QTemporaryDir config;
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        {
            // Everything made in this block is destroyed at its closing brace, before the folder
            // is listed, so a write made on shutdown would also be caught.
            const Controls controls = loadControls();
            QCOMPARE(controls, Controls{});
            const std::unique_ptr<MainWindow> window = startWindows();
            // Pads are created with the window's session and a check of whether the window takes
            // player input, as the game itself does.
            Gamepads pads(
                window->session(), [&window] { return window->takesPlayerInput(); }, controls.pad);
            QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 30000); // after the splash
            // A key press and a short wait give the game a chance to act, and so to save, before
            // it is torn down.
            QTest::keyClick(window->client(), Qt::Key_Left);
            QTest::qWait(100);
        }
        qputenv("XDG_CONFIG_HOME", saved);
        QCOMPARE(filesIn(config.path()), QStringList());
    }

    // The real program: a broken value gives its one line on the error
    // output, before any window; no file, no line.
    void programReportsOnTheErrorOutput_data()
    {
        // Empty text means no file is created at all.
        QTest::addColumn<QByteArray>("text"); // empty: no file
        QTest::addColumn<QString>("expected");

        QTest::newRow("no file") << QByteArray() << QString();
        QTest::newRow("good file") << QByteArray("[window]\nzoom=2\n") << QString();
        // %1 is filled in with the file's path. Every line of the program's own carries the
        // "poyonpa: " prefix.
        QTest::newRow("broken zoom") << QByteArray("[window]\nzoom=9\n")
                                     << "poyonpa: %1: window/zoom=9 is not 1, 2 or 3; using 1\n";
    }

    void programReportsOnTheErrorOutput()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        QTemporaryDir config;
        // This is where controlsPath puts the file when XDG_CONFIG_HOME points at config, as
        // pathFollowsTheConfigurationFolder checks.
        const QString path = config.filePath(QStringLiteral("poyonpa/controls.ini"));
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
        // With no platform forced and no Wayland display, the X display named in DISPLAY is the
        // one the program tries to reach.
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4711"));
        QProcess game;
        game.setProcessEnvironment(env);
        game.start(QStringLiteral(POYONPA_PATH), {});
        QVERIFY(game.waitForFinished(30000));
        const QString errors = QString::fromLocal8Bit(game.readAllStandardError());
        // Only lines with the "poyonpa: " prefix count. Qt's own complaint about the display is
        // ignored.
        const QStringList ours =
            errors.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^poyonpa: ")));
        if (expected.isEmpty()) {
            QVERIFY2(ours.isEmpty(), qPrintable(errors));
        } else {
            // startsWith checks that the settings line comes first on the error output, before
            // anything about the display.
            QVERIFY2(errors.startsWith(expected.arg(path)), qPrintable(errors));
            QCOMPARE(ours.size(), 1);
        }
        // The only entries allowed are those the test made itself: the poyonpa folder and the
        // file, and none at all when no file was written.
        const QStringList before =
            text.isEmpty() ? QStringList() : QStringList{config.filePath(QStringLiteral("poyonpa")), path};
        QCOMPARE(filesIn(config.path()), before);
        if (!text.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), text);
        }
    }
#endif
};

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
