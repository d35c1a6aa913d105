// The zoom: the game's windows two or three times as large, but never
// larger than the screen the game opens on can hold, frame and all. It takes
// effect through Qt's scale factor, which is read only when the application
// object is made: the game makes it at 1×, measures, and makes it again at
// the zoom that fits.
#pragma once

#include <QRect>
#include <QSize>

#include <memory>

class QApplication;

namespace poyonpa {

// What a window's frame adds to it, at most, on the common desktops at 1×:
// a caption and borders (Windows' invisible resizing borders included).
inline constexpr QSize kFrameAllowance{16, 40};

// The largest zoom from 1 to `wanted` at which a window of `window` (its
// size at 1×, without frame) fits into `available`, frame allowance included.
// 1 when none does.
int fittingZoom(int wanted, QSize window, QSize available);

// What a zoom has to fit into: the main window's size at 1× and the available
// area of the screen it opens on, both in the units of the application object
// that exists now (made at 1×).
struct ZoomRoom {
    QSize window;
    QRect available;
};
ZoomRoom measureZoomRoom();

// The zoom the game opens at: `wanted`, or less where that does not fit
// (said in one line on the error output). A scale factor the user set wins:
// then no zoom of ours is applied at all (1).
int zoomThatFits(int wanted);

// Above 1×, makes the application object `app` again at `zoom`; `argc` and
// `argv` as main() had them (the first object took Qt's options out of a copy).
void remakeAtZoom(std::unique_ptr<QApplication> &app, int zoom, int &argc, char **argv);

} // namespace poyonpa
