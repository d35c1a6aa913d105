#include "ui/dialogs/sysinfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

namespace poyonpa {

namespace {

// The About box's texts, the launcher's message among them: lupdate finds the
// message's words here, as launcher/sysinfo.cpp writes them.
constexpr char kContext[] = "poyonpa::AboutBox";
[[maybe_unused]] constexpr const char *kLauncherMessage =
    QT_TRANSLATE_NOOP("poyonpa::AboutBox", "現時点ではｼｽﾃﾑ情報を使用できません");

QString translated(std::string_view text) { return QCoreApplication::translate(kContext, std::string(text).c_str()); }

} // namespace

QString applicationTitle() { return QCoreApplication::translate("poyonpa::AboutBox", "ぽよんぱ"); }

bool QtDesktop::fileExists(const std::string &path)
{
    // A file, not a folder of that name.
    return !path.empty() && QFileInfo(QString::fromLocal8Bit(path)).isFile();
}

bool QtDesktop::startProgram(const std::string &path)
{
    // The path is the program itself, never a command line: no shell sees
    // it, so nothing stored in the registry can change what runs.
    return QProcess::startDetached(QString::fromLocal8Bit(path), {});
}

void QtDesktop::showMessage(std::string_view text)
{
    // The title is passed here rather than set as the application's display
    // name, which Qt would append to every window's caption.
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), translated(text), QMessageBox::Ok, messageParent_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // Some window managers hand the focus to another window when the box
    // goes, and never to a tool window: give it back to the box's owner.
    if (messageParent_)
        messageParent_->activateWindow();
}

void StartSysInfo(QWidget *messageParent)
{
    QtDesktop desktop(messageParent);
    StartSysInfo(systemRegistry(), desktop);
}

} // namespace poyonpa
