// Centred means the whole window as the user sees it, frame and title bar
// included. A platform knows the frame only once it has framed the window
// (X11: after the window manager has mapped it); until then the window is
// centred as far as its size is known, and centred again once the frame
// shows up.
#pragma once

class QWidget;

namespace poyonpa {

void showCentred(QWidget *window);

} // namespace poyonpa
