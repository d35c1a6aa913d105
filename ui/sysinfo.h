// The About box's System Info launcher: finds the System Info program through
// two registry values and starts it, or says that it cannot.
#pragma once

#include "registry.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <stdexcept>

namespace poyonpa {

// Caption of the launcher's message box, the game's title.
QString applicationTitle();
QString sysInfoUnavailableText();

// What of the desktop, beyond the registry, the launcher needs.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool fileExists(const QString &path) = 0;
    // Starts the program at path without waiting for it; false when it could
    // not be started.
    virtual bool startProgram(const QString &path) = 0;
    // Shows text with an OK button and returns once the user confirms.
    virtual void showMessage(const QString &text) = 0;
};

class QtDesktop final : public Desktop {
public:
    // The message box is centred on messageParent when there is one.
    explicit QtDesktop(QWidget *messageParent = nullptr) : messageParent_(messageParent) {}

    bool fileExists(const QString &path) override;
    bool startProgram(const QString &path) override;
    void showMessage(const QString &text) override;

private:
    QPointer<QWidget> messageParent_;
};

inline constexpr int kValueBufferSize = 1024;

// A value that fills the whole buffer with no terminating zero has no end to
// cut it at: GetKeyValue gives up on it by throwing this.
class UnterminatedValue : public std::runtime_error {
public:
    UnterminatedValue() : std::runtime_error("registry value fills the buffer with no terminating zero") {}
};

// Reads value SubKeyRef of key KeyName below KeyRoot into KeyVal: a text
// value as it is; a number (REG_DWORD) as its unsigned decimal digits; any
// other type leaves KeyVal as it was. On failure KeyVal becomes empty and the
// result is false.
bool GetKeyValue(Registry &registry, RegKey KeyRoot, const QString &KeyName, const QString &SubKeyRef,
                 QString &KeyVal);

// Starts System Info, or shows the one message when anything on the way fails.
void StartSysInfo(Registry &registry, Desktop &desktop);
// The same with this platform's registry and desktop.
void StartSysInfo(QWidget *messageParent = nullptr);

} // namespace poyonpa
