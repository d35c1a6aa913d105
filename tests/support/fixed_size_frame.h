// The frame every fixed-size window of the game shows: a caption with a
// close box only, and no way to resize it.
#pragma once

#include <QStringList>
#include <QWidget>

namespace poyonpa::testing {

// Empty when `window` has that frame, else what is wrong with it. For
// QVERIFY2(fixedSizeFrameFault(w).isEmpty(), qPrintable(fixedSizeFrameFault(w))).
inline QString fixedSizeFrameFault(const QWidget &window)
{
    const Qt::WindowFlags flags = window.windowFlags();
    QStringList faults;
    if (!flags.testFlag(Qt::CustomizeWindowHint))
        faults << QStringLiteral("the platform's default buttons");
    if (!flags.testFlag(Qt::WindowTitleHint))
        faults << QStringLiteral("no caption");
    if (!flags.testFlag(Qt::WindowCloseButtonHint))
        faults << QStringLiteral("no close box");
    if (flags.testFlag(Qt::WindowMinimizeButtonHint))
        faults << QStringLiteral("a minimise button");
    if (flags.testFlag(Qt::WindowMaximizeButtonHint))
        faults << QStringLiteral("a maximise button");
    if (!flags.testFlag(Qt::MSWindowsFixedSizeDialogHint))
        faults << QStringLiteral("a resizing border on Windows");
    if (window.minimumSize() != window.maximumSize())
        faults << QStringLiteral("resizable from %1x%2 to %3x%4")
                      .arg(window.minimumWidth())
                      .arg(window.minimumHeight())
                      .arg(window.maximumWidth())
                      .arg(window.maximumHeight());
    return faults.join(QStringLiteral(", "));
}

} // namespace poyonpa::testing

#define POYONPA_VERIFY_FIXED_SIZE_FRAME(window)                                                                        \
    do {                                                                                                               \
        const QString fault_ = ::poyonpa::testing::fixedSizeFrameFault(window);                                        \
        QVERIFY2(fault_.isEmpty(), qPrintable(fault_));                                                                \
    } while (false)
