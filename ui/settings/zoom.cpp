/*
 * Works out the zoom the game opens at and applies it by making the application object again.
 * measureZoomRoom measures the main window and the free area of its screen in the 1× application.
 * zoomThatFits hands those sizes, with the frame allowance, to the shared fitting rule.
 * remakeAtZoom then replaces that application with one made after applyZoom. The order is needed:
 * measuring needs the first application, and the zoom reaches only an application made afterwards.
 */
#include "ui/settings/zoom.h"

#include "controls/controls_rules.h"
#include "ui/common/app_identity.h"
#include "ui/game/main_window_size.h"
#include "ui/settings/settings.h"

#include <QApplication>
#include <QFont>
#include <QScreen>

#include <cstdio>

namespace poyonpa {

int fittingZoom(int wanted, QSize window, QSize available)
{
    return controls::fittingZoom(wanted, {window.width(), window.height()}, {available.width(), available.height()},
                                 {kFrameAllowance.width(), kFrameAllowance.height()});
}

ZoomRoom measureZoomRoom()
{
    // The menu bar's height goes by the game's font; the window it is
    // measured in keeps its own.
    const QFont font = QApplication::font();
    // Measuring goes through the game's own set-up so the window has its real size, and that
    // set-up may change the application font.
    configureApplication();
    const MainWindowSize main = measureMainWindow();
    ZoomRoom room;
    room.window = main.size;
    if (main.screen)
        room.available = main.screen->availableGeometry();
    // Puts back the font saved above, so measuring leaves the application as it found it.
    QApplication::setFont(font);
    return room;
}

int zoomThatFits(int wanted)
{
    // A wanted zoom of 1 or less, or any QT_SCALE_FACTOR in the environment, gives 1 without
    // measuring anything.
    if (wanted <= 1 || !qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        return 1;
    const ZoomRoom room = measureZoomRoom();
    const int zoom = fittingZoom(wanted, room.window, room.available.size());
    if (zoom < wanted) {
        const QString line =
            QCoreApplication::translate("poyonpa::Zoom", "zoom %1× does not fit the screen (%2 × %3 free); using %4×")
                .arg(wanted)
                .arg(room.available.width())
                .arg(room.available.height())
                .arg(zoom);
        std::fprintf(stderr, "poyonpa: %s\n", qPrintable(line));
    }
    return zoom;
}

void remakeAtZoom(std::unique_ptr<QApplication> &app, int zoom, int &argc, char **argv)
{
    if (zoom <= 1)
        return;
    // The old object must go before the new one is made, since Qt allows one application object at
    // a time.
    app.reset();
    applyZoom(zoom);
    app = std::make_unique<QApplication>(argc, argv);
}

} // namespace poyonpa
