#include "x_probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

struct XProbe::Connection {
    Display *display = nullptr;
    KeyCode left = 0;
};

XProbe::XProbe() : x_(std::make_unique<Connection>()) {}

XProbe::~XProbe()
{
    if (x_->display)
        XCloseDisplay(x_->display);
}

bool XProbe::open()
{
    x_->display = XOpenDisplay(nullptr);
    if (!x_->display)
        return false;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(x_->display, &event, &error, &major, &minor))
        return false;
    x_->left = XKeysymToKeycode(x_->display, XK_Left);
    return x_->left != 0;
}

void XProbe::left(bool down)
{
    XTestFakeKeyEvent(x_->display, x_->left, down ? True : False, CurrentTime);
    XFlush(x_->display);
}

std::vector<std::uint32_t> XProbe::grab(int x, int y, int width, int height)
{
    std::vector<std::uint32_t> pixels;
    XImage *image = XGetImage(x_->display, DefaultRootWindow(x_->display), x, y, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    pixels.reserve(std::size_t(width) * std::size_t(height));
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back(std::uint32_t(XGetPixel(image, column, row)));
    XDestroyImage(image);
    return pixels;
}
