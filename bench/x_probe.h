// The benchmark's hands and eyes on an X server: keys pressed through XTest,
// as a keyboard would, and pixels read back from the screen. Xlib's names
// stay in x_probe.cpp, away from Qt's.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class XProbe {
public:
    XProbe();
    ~XProbe();
    XProbe(const XProbe &) = delete;
    XProbe &operator=(const XProbe &) = delete;

    // Connects to the X server `display` (DISPLAY's when null); false
    // without one or without XTest.
    bool open(const char *display = nullptr);
    // Presses or lets go of the Left cursor key, and sends it on at once.
    void left(bool down) { key("Left", down); }
    // The same for any key, by its X name ("Left", "Alt_L", "g").
    void key(const char *name, bool down);
    // The pixels of a rectangle of the screen, row by row.
    std::vector<std::uint32_t> grab(int x, int y, int width, int height);
    // The same as the server keeps them, unconverted: quicker to compare.
    std::vector<char> grabRaw(int x, int y, int width, int height);

    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    // The biggest window shown on the screen, and the keyboard given to it
    // (for a server with no window manager).
    bool focusBiggestWindow(Rect &where);

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
};
