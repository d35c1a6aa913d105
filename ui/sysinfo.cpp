#include "sysinfo.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

namespace poyonpa {

QString applicationTitle() { return QStringLiteral("ぽよんぱ"); }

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
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), QString::fromUtf8(text.data(), qsizetype(text.size())),
                    QMessageBox::Ok, messageParent_);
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
