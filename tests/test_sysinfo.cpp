// The System Info launcher and its registry reader, through a scripted
// registry and desktop; then the real desktop's pieces.
#include "registry.h"
#include "sysinfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <cstring>
#include <functional>
#include <stdexcept>

using namespace poyonpa;

namespace {

// The bytes are stored exactly as given, with or without a terminating zero, so readers must cope
// with both.
struct FakeValue {
    std::uint32_t type = kRegSz;
    QByteArray data;
};

struct FakeKey {
    // A key can be made to refuse opening with this code even when it holds values.
    RegResult openResult = kErrorSuccess;
    QMap<QByteArray, FakeValue> values;
};

// A registry that keeps to the documented contract and remembers how it was
// used: which keys were opened, what was asked, what was left open.
class FakeRegistry final : public Registry {
public:
    // Keys are found by the exact bytes of their name and only under kLocalMachine.
    QMap<QByteArray, FakeKey> keys; // below HKEY_LOCAL_MACHINE
    bool throwOnOpen = false;

    // Every name asked for, in order, including opens that fail.
    QList<QByteArray> opened;
    // The buffer size each query offered, checked later against kValueBufferSize.
    QList<std::uint32_t> sizesOffered;
    // Handles opened and not yet closed. It must be empty at the end of every test.
    QMap<RegKey, QByteArray> openHandles;
    // Closes of handles that were not open, such as a double close.
    int strayCloses = 0;

    // The name is recorded before the checks, so refused and missing keys still show in opened.
    // Only a throw skips the recording. Each success hands out a new handle.
    RegResult openKey(RegKey root, const char *subKey, RegKey *key) override
    {
        if (throwOnOpen)
            throw std::runtime_error("registry broke");
        opened.append(subKey);
        const auto it = keys.constFind(subKey);
        if (root != kLocalMachine || it == keys.cend())
            return kErrorFileNotFound;
        if (it->openResult != kErrorSuccess)
            return it->openResult;
        const RegKey handle = nextHandle_++;
        openHandles.insert(handle, subKey);
        *key = handle;
        return kErrorSuccess;
    }

    RegResult queryValue(RegKey key, const char *name, std::uint32_t *type, unsigned char *data,
                         std::uint32_t *size) override
    {
        // An unknown or already closed handle is refused before anything is recorded.
        const auto handle = openHandles.constFind(key);
        if (handle == openHandles.cend())
            return kErrorInvalidHandle;
        sizesOffered.append(*size);
        const FakeKey &k = keys[handle.value()];
        const auto value = k.values.constFind(name);
        if (value == k.values.cend())
            return kErrorFileNotFound;
        // Too large: the buffer is spoiled, the needed size is reported and the type is left
        // unset, so a caller must treat the buffer as holding no value.
        if (std::uint32_t(value->data.size()) > *size) {
            // What the buffer holds after this is not promised: leave rubbish.
            std::memset(data, 'X', *size);
            *size = std::uint32_t(value->data.size());
            return kErrorMoreData;
        }
        // The raw bytes are copied with no zero added. A value stored without one leaves the
        // buffer unterminated.
        std::memcpy(data, value->data.constData(), std::size_t(value->data.size()));
        *type = value->type;
        *size = std::uint32_t(value->data.size());
        return kErrorSuccess;
    }

    void closeKey(RegKey key) override
    {
        // Closing handle 0 is ignored, so a caller may close a key it never opened without
        // counting as a stray close.
        if (key != 0 && openHandles.remove(key) == 0)
            ++strayCloses;
    }

private:
    // Handles start at 100 and count up, so none is ever 0.
    RegKey nextHandle_ = 100;
};

class FakeDesktop final : public Desktop {
public:
    // Paths that fileExists reports present and that startProgram can start. Calls are recorded in
    // checked, attempts and messages in the order they were made.
    QStringList files;
    QStringList startable;
    bool throwOnStart = false;

    QStringList checked;
    QStringList attempts;
    QStringList messages;

    bool fileExists(const QString &path) override
    {
        checked.append(path);
        return files.contains(path);
    }
    bool startProgram(const QString &path) override
    {
        attempts.append(path);
        // The attempt is recorded before the throw, so a start that throws still shows in
        // attempts.
        if (throwOnStart)
            throw std::runtime_error("could not start");
        return startable.contains(path);
    }
    void showMessage(const QString &text) override { messages.append(text); }
};

using Setup = std::function<void(FakeRegistry &, FakeDesktop &)>;

const QByteArray kMsinfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const QByteArray kLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
const QString kFullPath = QStringLiteral("C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo\\msinfo32.exe");
const QString kFolder = QStringLiteral("C:\\WINDOWS\\SYSTEM");
// This is kFolder with "\\MSINFO32.EXE" appended, the path the launcher tries inside the folder.
const QString kFolderProgram = QStringLiteral("C:\\WINDOWS\\SYSTEM\\MSINFO32.EXE");

// Text is stored in the local 8-bit code page with a terminating zero.
FakeValue sz(const QString &text) { return {kRegSz, text.toLocal8Bit() + '\0'}; }
FakeValue typed(std::uint32_t type, const QByteArray &data) { return {type, data}; }
FakeValue dword(std::uint32_t v)
{
    // Little-endian order: 0x12345678 is stored as the bytes 78 56 34 12.
    const char bytes[4] = {char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff), char(v >> 24 & 0xff)};
    return {kRegDword, QByteArray(bytes, 4)};
}
// Exactly kValueBufferSize bytes with no zero: a value that fills the buffer with no terminator.
QByteArray unterminated() { return QByteArray(kValueBufferSize, 'A'); }

// Indexing with [] also creates the key, so setting a value makes its key exist.
void setPath(FakeRegistry &r, const FakeValue &v) { r.keys[kMsinfoKey].values["PATH"] = v; }
void setFolder(FakeRegistry &r, const FakeValue &v) { r.keys[kLocationKey].values["MSINFO"] = v; }

// A second value that would work, to show when it is not consulted.
void workingFolder(FakeRegistry &r, FakeDesktop &d)
{
    setFolder(r, sz(kFolder));
    d.files << kFolderProgram;
    d.startable << kFolderProgram;
}

} // namespace

// Lets Setup be a QTest data column.
Q_DECLARE_METATYPE(Setup)

class TestSysInfo : public QObject {
    Q_OBJECT

private slots:
    void getKeyValue_data();
    void getKeyValue();
    void getKeyValue_unterminatedValueEscapes_data();
    void getKeyValue_unterminatedValueEscapes();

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
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("keyName");
    QTest::addColumn<QString>("valueName");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QString>("expectedValue");

    // An expected value of "as passed" means the call must leave the caller's string untouched.
    const QString key = QString::fromLatin1(kMsinfoKey);
    const QString path = QStringLiteral("PATH");
    auto value = [](const FakeValue &v) { return Setup([v](FakeRegistry &r, FakeDesktop &) { setPath(r, v); }); };

    QTest::newRow("text") << value(sz(kFullPath)) << key << path << true << kFullPath;
    QTest::newRow("empty text") << value(sz(QString())) << key << path << true << QString();
    // Text stored without its zero is still read in full.
    QTest::newRow("text stored without its zero") << value(typed(kRegSz, "C:\\a.exe")) << key << path << true
                                                 << QStringLiteral("C:\\a.exe");
    // The explicit length keeps the bytes after the embedded zero, which a plain C-string
    // constructor would drop.
    QTest::newRow("text ends at its first zero") << value(typed(kRegSz, QByteArray("C:\\a.exe\0junk", 12))) << key
                                                 << path << true << QStringLiteral("C:\\a.exe");
    // 1023 characters plus the zero fit, while the 1025-byte row below does not. Together with the
    // check on offered sizes, these rows only pass if kValueBufferSize is 1024.
    QTest::newRow("1023 characters and the zero") << value(typed(kRegSz, QByteArray(1023, 'p') + '\0')) << key
                                                  << path << true << QString(1023, u'p');
    QTest::newRow("1023 characters without the zero") << value(typed(kRegSz, QByteArray(1023, 'p'))) << key << path
                                                      << true << QString(1023, u'p');
    QTest::newRow("text in the local code page")
        << value(sz(QStringLiteral("D:\\ツール\\MSINFO32.EXE"))) << key << path << true
        << QStringLiteral("D:\\ツール\\MSINFO32.EXE");
    // Key and value names are converted to the local code page, so they match keys stored the same
    // way.
    QTest::newRow("key name in the local code page")
        << Setup([](FakeRegistry &r, FakeDesktop &) {
               r.keys[QStringLiteral("SOFTWARE\\ぽよんぱ").toLocal8Bit()].values["名前"] = sz(QStringLiteral("値"));
           })
        << QStringLiteral("SOFTWARE\\ぽよんぱ") << QStringLiteral("名前") << true << QStringLiteral("値");

    // Other types are read but leave the caller's text as it was.
    QTest::newRow("expandable text (type 2)") << value(typed(kRegExpandSz, "%SystemRoot%\\msinfo32.exe\0")) << key
                                              << path << true << QStringLiteral("as passed");
    QTest::newRow("binary (type 3)") << value(typed(kRegBinary, "\x01\x02")) << key << path << true
                                     << QStringLiteral("as passed");

    // A number is read little-endian and written in decimal. The row 0x100 with a zero low byte
    // gives 256, so the bytes are not read as text that stops at the zero.
    QTest::newRow("number 0x12345678") << value(dword(0x12345678)) << key << path << true
                                       << QStringLiteral("305419896");
    QTest::newRow("number 1") << value(dword(1)) << key << path << true << QStringLiteral("1");
    QTest::newRow("number 0") << value(dword(0)) << key << path << true << QStringLiteral("0");
    QTest::newRow("number with a zero low byte") << value(dword(0x100)) << key << path << true
                                                 << QStringLiteral("256");
    QTest::newRow("largest number") << value(dword(0xffffffffu)) << key << path << true
                                    << QStringLiteral("4294967295");

    // On failure the string is cleared, not left "as passed": the expected value is empty.
    QTest::newRow("value missing") << Setup([](FakeRegistry &r, FakeDesktop &) { r.keys[kMsinfoKey]; }) << key
                                   << path << false << QString();
    // An empty Setup adds nothing, which is why the test checks it before calling.
    QTest::newRow("key missing") << Setup() << key << path << false << QString();
    QTest::newRow("key refused") << Setup([](FakeRegistry &r, FakeDesktop &) {
        r.keys[kMsinfoKey].openResult = kErrorAccessDenied;
        setPath(r, sz(kFullPath));
    }) << key << path << false << QString();
    // Too large counts as a failure, and the spoiled buffer's bytes never reach the string.
    QTest::newRow("value larger than the buffer") << value(typed(kRegSz, QByteArray(2000, 'p') + '\0')) << key
                                                  << path << false << QString();
    QTest::newRow("value of 1025 bytes") << value(typed(kRegSz, QByteArray(1025, 'p'))) << key << path << false
                                         << QString();
}

void TestSysInfo::getKeyValue()
{
    QFETCH(Setup, setup);
    QFETCH(QString, keyName);
    QFETCH(QString, valueName);
    QFETCH(bool, expected);
    QFETCH(QString, expectedValue);

    FakeRegistry registry;
    FakeDesktop desktop;
    if (setup)
        setup(registry, desktop);

    QString value = QStringLiteral("as passed");
    QCOMPARE(GetKeyValue(registry, kLocalMachine, keyName, valueName, value), expected);
    QCOMPARE(value, expectedValue);

    // Every outcome must leave no key open and no stray close, and every query must offer the full
    // buffer.
    QVERIFY2(registry.openHandles.isEmpty(), "a key was left open");
    QCOMPARE(registry.strayCloses, 0);
    for (std::uint32_t offered : registry.sizesOffered)
        QCOMPARE(offered, std::uint32_t(kValueBufferSize));
}

void TestSysInfo::getKeyValue_unterminatedValueEscapes_data()
{
    QTest::addColumn<std::uint32_t>("type");
    QTest::newRow("text") << kRegSz;
    QTest::newRow("expandable text") << kRegExpandSz;
    QTest::newRow("number") << kRegDword;
}

// A value that fills the buffer with no zero ends the call with UnterminatedValue, whatever its
// type, a number included.
void TestSysInfo::getKeyValue_unterminatedValueEscapes()
{
    QFETCH(std::uint32_t, type);
    FakeRegistry registry;
    setPath(registry, typed(type, unterminated()));

    QString value;
    QVERIFY_THROWS_EXCEPTION(UnterminatedValue,
                             GetKeyValue(registry, kLocalMachine, QString::fromLatin1(kMsinfoKey), "PATH", value));
    // The key is closed even though the call left by an exception.
    QVERIFY2(registry.openHandles.isEmpty(), "the key stays open after the escape");
}

void TestSysInfo::startSysInfo_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("attempts");  // what the starter was asked to start
    QTest::addColumn<QStringList>("checked");   // what the file test was asked about
    QTest::addColumn<bool>("message");
    QTest::addColumn<bool>("consultsLocation"); // opened the second key at all

    const QStringList none;

    // A PATH that starts is started directly, without a file check, and the location key is never
    // opened.
    QTest::newRow("PATH starts") << Setup([](FakeRegistry &r, FakeDesktop &d) {
        setPath(r, sz(kFullPath));
        d.startable << kFullPath;
        workingFolder(r, d);
    }) << QStringList{kFullPath} << none << false << false;

    // PATH was read, so the location key is not tried even though it would work. A start that
    // fails only brings the message.
    QTest::newRow("PATH cannot start, location never consulted") << Setup([](FakeRegistry &r, FakeDesktop &d) {
        setPath(r, sz(kFullPath));
        workingFolder(r, d);
    }) << QStringList{kFullPath} << none << true << false;

    // With no PATH value, the folder's program is first checked for, then started.
    QTest::newRow("PATH missing, folder holds the program") << Setup([](FakeRegistry &r, FakeDesktop &d) {
        r.keys[kMsinfoKey];
        workingFolder(r, d);
    }) << QStringList{kFolderProgram} << QStringList{kFolderProgram} << false << true;

    // The folder is joined with "\\MSINFO32.EXE" without trimming, so a trailing backslash
    // doubles.
    QTest::newRow("MSINFO key missing, folder with trailing backslash") << Setup([](FakeRegistry &r, FakeDesktop &d) {
        setFolder(r, sz(QStringLiteral("C:\\Tools\\")));
        d.files << QStringLiteral("C:\\Tools\\\\MSINFO32.EXE");
        d.startable << QStringLiteral("C:\\Tools\\\\MSINFO32.EXE");
    }) << QStringList{QStringLiteral("C:\\Tools\\\\MSINFO32.EXE")}
       << QStringList{QStringLiteral("C:\\Tools\\\\MSINFO32.EXE")} << false << true;

    // A PATH too large for the buffer counts as no PATH, and the folder route is taken.
    QTest::newRow("PATH too large for the buffer, folder used") << Setup([](FakeRegistry &r, FakeDesktop &d) {
        setPath(r, typed(kRegSz, QByteArray(2000, 'p') + '\0'));
        workingFolder(r, d);
    }) << QStringList{kFolderProgram} << QStringList{kFolderProgram} << false << true;

    // A too-large folder is not used either: nothing is checked, even though a file of that name
    // exists.
    QTest::newRow("both values too large for the buffer") << Setup([](FakeRegistry &r, FakeDesktop &d) {
        setPath(r, typed(kRegSz, QByteArray(1500, 'p') + '\0'));
        setFolder(r, typed(kRegSz, QByteArray(1500, 'f') + '\0'));
        d.files << QString(1500, u'f') + QStringLiteral("\\MSINFO32.EXE");
    }) << none << none << true << true;

    QTest::newRow("no keys at all") << Setup() << none << none << true << true;

    QTest::newRow("keys without the values") << Setup([](FakeRegistry &r, FakeDesktop &) {
        r.keys[kMsinfoKey];
        r.keys[kLocationKey];
    }) << none << none << true << true;

    // Refused keys give the message even though both would work.
    QTest::newRow("keys refused") << Setup([](FakeRegistry &r, FakeDesktop &d) {
        setPath(r, sz(kFullPath));
        d.startable << kFullPath;
        workingFolder(r, d);
        r.keys[kMsinfoKey].openResult = kErrorAccessDenied;
        r.keys[kLocationKey].openResult = kErrorAccessDenied;
    }) << none << none << true << true;

    // The program is checked for, not found and never started.
    QTest::newRow("folder without MSINFO32.EXE") << Setup([](FakeRegistry &r, FakeDesktop &d) {
        setFolder(r, sz(kFolder));
        d.startable << kFolderProgram;
    }) << none << QStringList{kFolderProgram} << true << true;

    QTest::newRow("program in the folder cannot start") << Setup([](FakeRegistry &r, FakeDesktop &d) {
        setFolder(r, sz(kFolder));
        d.files << kFolderProgram;
    }) << QStringList{kFolderProgram} << QStringList{kFolderProgram} << true << true;

    // A type-2 PATH reads as success but leaves the path empty. The empty path is tried, fails,
    // and the location key is still not consulted.
    QTest::newRow("PATH of type 2 gives an empty path") << Setup([](FakeRegistry &r, FakeDesktop &d) {
        setPath(r, typed(kRegExpandSz, "%SystemRoot%\\msinfo32.exe\0"));
        d.startable << QStringLiteral("%SystemRoot%\\msinfo32.exe");
        workingFolder(r, d);
    }) << QStringList{QString()} << none << true << false;

    QTest::newRow("PATH empty") << Setup([](FakeRegistry &r, FakeDesktop &d) {
        setPath(r, sz(QString()));
        workingFolder(r, d);
    }) << QStringList{QString()} << none << true << false;

    // The escape ends the search with the message. The working folder is never reached.
    QTest::newRow("PATH fills the buffer with no zero") << Setup([](FakeRegistry &r, FakeDesktop &d) {
        setPath(r, typed(kRegSz, unterminated()));
        workingFolder(r, d);
    }) << none << none << true << false;

    QTest::newRow("MSINFO fills the buffer with no zero") << Setup([](FakeRegistry &r, FakeDesktop &) {
        setFolder(r, typed(kRegSz, unterminated()));
    }) << none << none << true << true;

    // A type-2 folder stays empty, so only "\\MSINFO32.EXE" is checked.
    QTest::newRow("MSINFO of type 2 leaves the path empty") << Setup([](FakeRegistry &r, FakeDesktop &d) {
        setFolder(r, typed(kRegExpandSz, "%SystemRoot%\\system\0"));
        d.files << QStringLiteral("%SystemRoot%\\system\\MSINFO32.EXE");
    }) << none << QStringList{QStringLiteral("\\MSINFO32.EXE")} << true << true;

    QTest::newRow("starter fails by throwing") << Setup([](FakeRegistry &r, FakeDesktop &d) {
        setPath(r, sz(kFullPath));
        d.throwOnStart = true;
    }) << QStringList{kFullPath} << none << true << false;

    // openKey throws before recording, so opened stays empty. That is why the check on the first
    // opened key is skipped for this row.
    QTest::newRow("registry fails by throwing") << Setup([](FakeRegistry &r, FakeDesktop &) {
        r.throwOnOpen = true;
    }) << none << none << true << false;
}

void TestSysInfo::startSysInfo()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, attempts);
    QFETCH(QStringList, checked);
    QFETCH(bool, message);
    QFETCH(bool, consultsLocation);

    FakeRegistry registry;
    FakeDesktop desktop;
    if (setup)
        setup(registry, desktop);

    StartSysInfo(registry, desktop);

    QCOMPARE(desktop.attempts, attempts);
    QCOMPARE(desktop.checked, checked);
    // The expected text is the same as sysInfoUnavailableText, which desktop_messageBox and
    // systemRegistry_hasNothingOffWindows compare against.
    QCOMPARE(desktop.messages, message ? QStringList{QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません")} : QStringList{});
    QCOMPARE(registry.opened.contains(kLocationKey), consultsLocation);
    if (!registry.throwOnOpen)
        QCOMPARE(registry.opened.value(0), kMsinfoKey);
    QVERIFY2(registry.openHandles.isEmpty(), "a key was left open");
    QCOMPARE(registry.strayCloses, 0);
}

// Nothing is remembered between calls: the second call starts the program again.
void TestSysInfo::startSysInfo_twiceStartsTwice()
{
    FakeRegistry registry;
    FakeDesktop desktop;
    setPath(registry, sz(kFullPath));
    desktop.startable << kFullPath;

    StartSysInfo(registry, desktop);
    StartSysInfo(registry, desktop);

    QCOMPARE(desktop.attempts, QStringList({kFullPath, kFullPath}));
    QVERIFY(desktop.messages.isEmpty());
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
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("MSINFO32.EXE")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    QtDesktop desktop;
    // The empty row passes an empty path, not the folder's own path.
    QCOMPARE(desktop.fileExists(name.isEmpty() ? QString() : dir.filePath(name)), expected);
}

void TestSysInfo::desktop_startProgram_failures_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("empty path") << QString();
    QTest::newRow("no such file") << QDir::temp().filePath(QStringLiteral("no such dir/MSINFO32.EXE"));
}

void TestSysInfo::desktop_startProgram_failures()
{
    QFETCH(QString, path);
    QtDesktop desktop;
    QVERIFY(!desktop.startProgram(path));
}

void TestSysInfo::desktop_startProgram_takesThePathAsOneArgument()
{
#ifdef Q_OS_UNIX
    // Through a shell this name would run "sys" with an argument and then a
    // second command; started directly it runs the script, which leaves a mark.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A file name with a space and a semicolon, which a shell would split.
    const QString script = dir.filePath(QStringLiteral("sys info; touch injected"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The script writes a file named after its own path with ".ran" appended.
    file.write("#!/bin/sh\necho ran > \"$0.ran\"\n");
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QtDesktop desktop;
    QVERIFY(desktop.startProgram(script));
    // The wait is needed because startProgram returns before the script has run.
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
        // The icon starts as Warning, so NoIcon can only come from the box itself.
        QMessageBox::Icon icon = QMessageBox::Warning;
        QMessageBox::StandardButtons standard;
        qsizetype buttons = 0;
        bool modal = false;
    } seen;

    // showMessage blocks while its modal box is up. This timer fires inside that box's event loop,
    // records the box and clicks OK to close it.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible())
                continue;
            // Stopped before clicking, so one box is recorded only once.
            poll.stop();
            // The native window's title is compared separately from windowTitle, to see whether
            // the platform added anything to the caption.
            seen = {true,         box->windowTitle(),      box->windowHandle()->title(), box->text(),
                    box->icon(),  box->standardButtons(), box->buttons().size(),       box->isModal()};
            box->button(QMessageBox::Ok)->click();
            return;
        }
    });
    poll.start();

    QtDesktop desktop;
    desktop.showMessage(sysInfoUnavailableText());
    // Stopped again in case no box was ever seen, so it cannot fire after the test.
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
    // Off Windows, systemRegistry finds nothing: the read fails and clears the string, and the
    // launcher starts nothing and shows the message once.
    QString value = QStringLiteral("as passed");
    QVERIFY(!GetKeyValue(systemRegistry(), kLocalMachine, QString::fromLatin1(kMsinfoKey), "PATH", value));
    QCOMPARE(value, QString());

    FakeDesktop desktop;
    StartSysInfo(systemRegistry(), desktop);
    QVERIFY(desktop.attempts.isEmpty());
    QCOMPARE(desktop.messages, QStringList{sysInfoUnavailableText()});
#endif
}

QTEST_MAIN(TestSysInfo)
#include "test_sysinfo.moc"
