#include "ui/game/auto_repeat.h"

#include <QGuiApplication>

// Xlib's macros (KeyPress, None, Bool ...) would clash with Qt's names:
// its header comes last, and this file holds nothing else.
#if defined(POYONPA_HAS_X11) && QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#endif

namespace poyonpa {

bool makeAutoRepeatDetectable()
{
#if defined(POYONPA_HAS_X11) && QT_CONFIG(xcb)
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    Bool supported = False;
    return XkbSetDetectableAutoRepeat(display, True, &supported) && supported;
#else
    return false;
#endif
}

} // namespace poyonpa
