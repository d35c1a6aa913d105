#include "window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace poyonpa {

void centreOnScreen(QWidget *window)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Before its first show, a window laid out by a layout knows its size
    // only as the layout's hint.
    const QSize hint = window->sizeHint();
    QRect frame(QPoint(0, 0), hint.isValid() ? hint : window->size());
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace poyonpa
