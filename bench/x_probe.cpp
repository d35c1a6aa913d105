/*
 * Drives an X server for the benchmark: open() connects and installs an error handler that ignores
 * failures, key() injects key presses through XTest, grab() and grabRaw() read a rectangle of the
 * root window, and focusBiggestWindow() gives the keyboard to the largest shown top-level window.
 * Every call uses the one Display held in Connection, so open() must succeed before any other
 * call.
 */
#include "x_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// A window gone between two requests (one closing, a menu's popup) is no
// reason to end the program, as Xlib's own handler would.
int ignoreError(Display *, XErrorEvent *) { return 0; }

} // namespace

// Keeps Xlib's Display type out of the header; it stays null until XOpenDisplay succeeds.
struct XProbe::Connection {
    Display *display = nullptr;
};

XProbe::XProbe() : x_(std::make_unique<Connection>()) {}

XProbe::~XProbe()
{
    // open() can return false with the display still open (no XTest, no Left keycode), so it is
    // closed here, not there.
    if (x_->display)
        XCloseDisplay(x_->display);
}

bool XProbe::open(const char *display)
{
    x_->display = XOpenDisplay(display);
    if (!x_->display)
        return false;
    // The handler is process-wide; it is installed only once a connection exists.
    XSetErrorHandler(ignoreError);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(x_->display, &event, &error, &major, &minor))
        return false;
    // left() depends on the Left key, so a keymap without a keycode for it counts as unusable.
    return XKeysymToKeycode(x_->display, XK_Left) != 0;
}

void XProbe::key(const char *name, bool down)
{
    // An unknown name gives NoSymbol and so keycode 0, and the key is skipped without any error.
    const KeyCode code = XKeysymToKeycode(x_->display, XStringToKeysym(name));
    if (code == 0)
        return;
    XTestFakeKeyEvent(x_->display, code, down ? True : False, CurrentTime);
    // Flushing sends the event now instead of when Xlib's output buffer is next flushed.
    XFlush(x_->display);
}

std::vector<std::uint32_t> XProbe::grab(int x, int y, int width, int height)
{
    std::vector<std::uint32_t> pixels;
    XImage *image = XGetImage(x_->display, DefaultRootWindow(x_->display), x, y, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    // XGetPixel converts pixel by pixel, row by row with columns inside each row: a 2×2 grab
    // yields (0,0), (1,0), (0,1), (1,1).
    pixels.reserve(std::size_t(width) * std::size_t(height));
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back(std::uint32_t(XGetPixel(image, column, row)));
    XDestroyImage(image);
    return pixels;
}

std::vector<char> XProbe::grabRaw(int x, int y, int width, int height)
{
    std::vector<char> bytes;
    XImage *image = XGetImage(x_->display, DefaultRootWindow(x_->display), x, y, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    if (!image)
        return bytes;
    // Each row is copied with its padding up to bytes_per_line, so the length follows the server's
    // layout, not just width times pixel size.
    bytes.assign(image->data, image->data + std::size_t(image->bytes_per_line) * std::size_t(height));
    XDestroyImage(image);
    return bytes;
}

bool XProbe::focusBiggestWindow(Rect &where)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x_->display, DefaultRootWindow(x_->display), &root, &parent, &children, &count))
        return false;
    Window best = 0;
    long bestArea = 0;
    for (unsigned k = 0; k < count; ++k) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(x_->display, children[k], &a) || a.map_state != IsViewable)
            continue;
        // Only viewable direct children of the root count; the area is computed in long, and on a
        // tie the earlier child in XQueryTree's list stays. When none qualifies, `where` is left
        // untouched.
        if (long(a.width) * a.height > bestArea) {
            bestArea = long(a.width) * a.height;
            best = children[k];
            where = {a.x, a.y, a.width, a.height};
        }
    }
    if (children)
        XFree(children);
    if (!best)
        return false;
    // Should the window stop being viewable, focus falls back to its parent.
    XSetInputFocus(x_->display, best, RevertToParent, CurrentTime);
    XFlush(x_->display);
    return true;
}
