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

    // Connects to the X server in DISPLAY; false without one or without XTest.
    bool open();
    // Presses or lets go of the Left cursor key, and sends it on at once.
    void left(bool down);
    // The pixels of a rectangle of the screen, row by row.
    std::vector<std::uint32_t> grab(int x, int y, int width, int height);

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
};
