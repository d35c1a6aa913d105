// The System Info launcher at the window's edge: the desktop it needs, made
// of Qt, and the About box's one call into it.
#pragma once

#include "launcher/sysinfo.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace poyonpa {

// Caption of the launcher's message box, the game's title.
QString applicationTitle();

// Registry bytes become Qt strings here and nowhere else: the ANSI code page
// on Windows is what Qt calls the local 8-bit encoding.
class QtDesktop final : public Desktop {
public:
    // The message box is centred on messageParent when there is one.
    explicit QtDesktop(QWidget *messageParent = nullptr) : messageParent_(messageParent) {}

    bool fileExists(const std::string &path) override;
    bool startProgram(const std::string &path) override;
    void showMessage(std::string_view text) override;

private:
    QPointer<QWidget> messageParent_;
};

// StartSysInfo with this platform's registry and desktop.
void StartSysInfo(QWidget *messageParent = nullptr);

} // namespace poyonpa
