// The System Info launcher and its registry reader, through the fake
// registry and desktop (the table is shared with the Windows launcher test,
// which also runs it against the real registry); then the Qt desktop.
#include "launcher_cases.h"
#include "ui/dialogs/sysinfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using namespace poyonpa;
using namespace poyonpa::testing;

// Both case types go through QTest data columns, and addColumn and QFETCH accept only types
// declared as metatypes, so these declarations must come before the slots that use them.
Q_DECLARE_METATYPE(GetKeyValueCase)
Q_DECLARE_METATYPE(StartSysInfoCase)

class TestSysInfo : public QObject {
    Q_OBJECT

private slots:
    void getKeyValue_data();
    void getKeyValue();

    void startSysInfo_data();
    void startSysInfo();
    void startSysInfo_twiceStartsTwice();

    void desktop_fileExists_data();
    void desktop_fileExists();
    void desktop_startProgram_failures_data();
    void desktop_startProgram_failures();
    void desktop_startProgram_takesThePathAsOneArgument();
    void desktop_messageBox();

    void systemRegistry_hasNothingOffWindows();
};

void TestSysInfo::getKeyValue_data()
{
    // Each case of the shared table becomes one row under the case's own name, so a failure report
    // names the case as the table does.
    QTest::addColumn<GetKeyValueCase>("c");
    for (const GetKeyValueCase &c : getKeyValueCases())
        QTest::newRow(c.name.c_str()) << c;
}

void TestSysInfo::getKeyValue()
{
    QFETCH(GetKeyValueCase, c);
    FakeRegistry registry(c.registry);
    // runCase gathers every mismatch as text in faults, so an empty string is the only pass, and
    // the same text becomes the failure message.
    const Outcome o = runCase(c, registry);
    QVERIFY2(o.faults.empty(), o.faults.c_str());
}

void TestSysInfo::startSysInfo_data()
{
    QTest::addColumn<StartSysInfoCase>("c");
    for (const StartSysInfoCase &c : startSysInfoCases())
        QTest::newRow(c.name.c_str()) << c;
}

void TestSysInfo::startSysInfo()
{
    QFETCH(StartSysInfoCase, c);
    FakeRegistry registry(c.registry);
    const Outcome o = runCase(c, registry);
    QVERIFY2(o.faults.empty(), o.faults.c_str());
}

void TestSysInfo::startSysInfo_twiceStartsTwice()
{
    // The stored path ends in a zero byte, the usual ending of a registry string, and the fake
    // desktop is built so that this path can be started.
    const std::string path = "C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo\\msinfo32.exe";
    RegistryContents contents;
    contents.keys["SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"]["PATH"] = {kRegSz, path + '\0'};
    FakeRegistry registry(contents);
    FakeDesktop desktop({{}, {path}, false});

    // A second call on the same registry and desktop must try the program again rather than stop
    // because the first call already started it.
    StartSysInfo(registry, desktop);
    StartSysInfo(registry, desktop);

    // Both tries are recorded in order with the same path, and the empty messages list shows that
    // neither call reported the program as unavailable.
    QCOMPARE(desktop.attempts, std::vector<std::string>({path, path}));
    QVERIFY(desktop.messages.empty());
}

void TestSysInfo::desktop_fileExists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");
    QTest::newRow("file") << QStringLiteral("MSINFO32.EXE") << true;
    QTest::newRow("folder of that name") << QStringLiteral("folder") << false;
    QTest::newRow("missing") << QStringLiteral("nothing.exe") << false;
    QTest::newRow("empty path") << QString() << false;
}

void TestSysInfo::desktop_fileExists()
{
    QFETCH(QString, name);
    QFETCH(bool, expected);
    // A real temporary folder holds one file and one folder, so fileExists must be true for the
    // file only; the folder, a missing name and an empty path all give false.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("MSINFO32.EXE")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    QtDesktop desktop;
    // An empty name stays an empty string, because joining it to the folder would point at the
    // folder itself; every other path goes through the local 8-bit encoding the launcher's
    // std::string paths use.
    QCOMPARE(desktop.fileExists(name.isEmpty() ? std::string() : dir.filePath(name).toLocal8Bit().toStdString()),
             expected);
}

void TestSysInfo::desktop_startProgram_failures_data()
{
    QTest::addColumn<QString>("path");
    // Neither an empty path nor a file inside a folder that does not exist may be reported as
    // started.
    QTest::newRow("empty path") << QString();
    QTest::newRow("no such file") << QDir::temp().filePath(QStringLiteral("no such dir/MSINFO32.EXE"));
}

void TestSysInfo::desktop_startProgram_failures()
{
    QFETCH(QString, path);
    QtDesktop desktop;
    QVERIFY(!desktop.startProgram(path.toLocal8Bit().toStdString()));
}

void TestSysInfo::desktop_startProgram_takesThePathAsOneArgument()
{
#ifdef Q_OS_UNIX
    // Through a shell this name would run "sys" with an argument and then a
    // second command; started directly it runs the script, which leaves a mark.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("sys info; touch injected"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // $0 is the script's own path, so the mark is written beside it as its name plus .ran,
    // whatever characters that name holds.
    file.write("#!/bin/sh\necho ran > \"$0.ran\"\n");
    file.close();
    // The owner needs execute permission, or the script could not be started directly by its path.
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QtDesktop desktop;
    QVERIFY(desktop.startProgram(script.toLocal8Bit().toStdString()));
    // The script runs in a process of its own, so its mark is waited for, for up to 20 seconds,
    // instead of being checked at once.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(script + QStringLiteral(".ran")), 20000);
#else
    QSKIP("needs a shell script to start");
#endif
}

void TestSysInfo::desktop_messageBox()
{
    struct Seen {
        bool shown = false;
        QString title, caption, text;
        QMessageBox::Icon icon = QMessageBox::Warning;
        QMessageBox::StandardButtons standard;
        qsizetype buttons = 0;
        bool modal = false;
    } seen;

    // The box is on screen only while showMessage runs, so a timer firing every 10 ms inside that
    // call finds it among the top-level widgets, records it, and clicks Ok so that showMessage can
    // return.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible())
                continue;
            poll.stop();
            // windowTitle is the widget's own title and the window handle's title is the caption
            // the platform shows, so both are recorded to compare them.
            seen = {true,        box->windowTitle(),     box->windowHandle()->title(), box->text(),
                    box->icon(), box->standardButtons(), box->buttons().size(),        box->isModal()};
            box->button(QMessageBox::Ok)->click();
            return;
        }
    });
    poll.start();

    QtDesktop desktop;
    desktop.showMessage(sysInfoUnavailableText());
    poll.stop();

    QVERIFY2(seen.shown, "no message box was on screen while showMessage ran");
    QCOMPARE(seen.text, QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません"));
    QCOMPARE(seen.title, QStringLiteral("ぽよんぱ"));
    QCOMPARE(seen.caption, QStringLiteral("ぽよんぱ")); // nothing appended by the platform layer
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.standard, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen.buttons, 1);
    QVERIFY(seen.modal);
}

void TestSysInfo::systemRegistry_hasNothingOffWindows()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has a registry");
#else
    // value starts out non-empty, so the comparison below shows that a failed read empties it and
    // does not leave the caller's text in place.
    std::string value = "as passed";
    QVERIFY(!GetKeyValue(systemRegistry(), kLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", value));
    QCOMPARE(value, std::string());

    FakeDesktop desktop;
    // With no registry, StartSysInfo must start nothing and show the unavailable text exactly
    // once.
    StartSysInfo(systemRegistry(), desktop);
    QVERIFY(desktop.attempts.empty());
    QCOMPARE(desktop.messages, std::vector<std::string>{std::string(sysInfoUnavailableText())});
#endif
}

// QTEST_MAIN creates the QApplication that the message box test needs for its widgets.
QTEST_MAIN(TestSysInfo)
#include "test_sysinfo.moc"
