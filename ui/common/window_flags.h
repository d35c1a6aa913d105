// The frame every fixed-size window of the game has: a caption with the
// system menu and a close box, no minimise or maximise button, and no
// resizing border on Windows.
#pragma once

#include <QtCore/qnamespace.h>

namespace poyonpa {

constexpr Qt::WindowFlags fixedSizeWindowFlags(Qt::WindowType type)
{
    return type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
           Qt::MSWindowsFixedSizeDialogHint;
}

} // namespace poyonpa
