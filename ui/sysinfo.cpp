#include "sysinfo.h"

#include <QByteArray>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

#include <algorithm>
#include <array>
#include <optional>

namespace poyonpa {

QString applicationTitle() { return QStringLiteral("ぽよんぱ"); }

QString sysInfoUnavailableText() { return QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません"); }

bool QtDesktop::fileExists(const QString &path)
{
    // A file, not a folder of that name.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool QtDesktop::startProgram(const QString &path)
{
    // The path is the program itself, never a command line: no shell sees
    // it, so nothing stored in the registry can change what runs.
    return QProcess::startDetached(path, {});
}

void QtDesktop::showMessage(const QString &text)
{
    // The title is passed here rather than set as the application's display
    // name, which Qt would append to every window's caption.
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, messageParent_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // Some window managers hand the focus to another window when the box
    // goes, and never to a tool window: give it back to the box's owner.
    if (messageParent_)
        messageParent_->activateWindow();
}

namespace {

// REG_DWORD: nothing reads a number today, so its text is simply the
// unsigned value in decimal, taken from the four little-endian bytes.
QString dwordText(const std::array<unsigned char, kValueBufferSize> &buffer)
{
    const std::uint32_t value = std::uint32_t(buffer[0]) | std::uint32_t(buffer[1]) << 8 |
                                std::uint32_t(buffer[2]) << 16 | std::uint32_t(buffer[3]) << 24;
    return QString::number(value);
}

class KeyCloser {
public:
    KeyCloser(Registry &registry, const RegKey &key) : registry_(registry), key_(key) {}
    ~KeyCloser() { registry_.closeKey(key_); }
    KeyCloser(const KeyCloser &) = delete;
    KeyCloser &operator=(const KeyCloser &) = delete;

private:
    Registry &registry_;
    const RegKey &key_;
};

} // namespace

bool GetKeyValue(Registry &registry, RegKey KeyRoot, const QString &KeyName, const QString &SubKeyRef,
                 QString &KeyVal)
{
    RegKey hKey = 0;
    // Closed on every way out, the thrown one included.
    const KeyCloser closer(registry, hKey);

    if (registry.openKey(KeyRoot, KeyName.toLocal8Bit().constData(), &hKey) != kErrorSuccess) {
        KeyVal.clear();
        return false;
    }

    std::array<unsigned char, kValueBufferSize> buffer{};
    std::uint32_t size = kValueBufferSize;
    std::uint32_t type = 0;
    if (registry.queryValue(hKey, SubKeyRef.toLocal8Bit().constData(), &type, buffer.data(), &size) !=
        kErrorSuccess) {
        KeyVal.clear();
        return false;
    }

    // The size that came back is not trusted: the text ends at the first
    // zero, and there has to be one inside the buffer.
    const auto end = std::find(buffer.begin(), buffer.end(), 0);
    if (end == buffer.end())
        throw UnterminatedValue();
    const QByteArray text(reinterpret_cast<const char *>(buffer.data()), end - buffer.begin());

    switch (type) {
    case kRegSz: KeyVal = QString::fromLocal8Bit(text); break;
    case kRegDword: KeyVal = dwordText(buffer); break;
    default: break;
    }
    return true;
}

namespace {

const QString kMsinfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kProgramFile = QStringLiteral("\\MSINFO32.EXE");

std::optional<QString> findSysInfo(Registry &registry, Desktop &desktop)
{
    QString path;
    // The full path, when it is there, is taken as it stands, untested.
    if (GetKeyValue(registry, kLocalMachine, kMsinfoKey, QStringLiteral("PATH"), path))
        return path;
    if (!GetKeyValue(registry, kLocalMachine, kLocationKey, QStringLiteral("MSINFO"), path))
        return std::nullopt;
    // The separator goes in whether or not the folder already ends in one.
    if (!desktop.fileExists(path + kProgramFile))
        return std::nullopt;
    return path + kProgramFile;
}

} // namespace

void StartSysInfo(Registry &registry, Desktop &desktop)
{
    // Whatever goes wrong on the way, the user gets the same one message.
    try {
        if (const std::optional<QString> path = findSysInfo(registry, desktop); path && desktop.startProgram(*path))
            return;
    } catch (...) {
    }
    desktop.showMessage(sysInfoUnavailableText());
}

void StartSysInfo(QWidget *messageParent)
{
    QtDesktop desktop(messageParent);
    StartSysInfo(systemRegistry(), desktop);
}

} // namespace poyonpa
