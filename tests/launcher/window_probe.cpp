// Tells where Windows has put a window's client area, as the game's own
// windows see it: "left top width height" in screen pixels, for the first
// top-level window with the caption given. Exit status 1: no such window.
// The Windows stage asks it, since a window manager's frame around a Wine
// window moves what the X server shows.
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <cstdio>

int main()
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 2)
        return 2;
    HWND window = FindWindowW(nullptr, argv[1]);
    if (!window)
        return 1;
    RECT client{};
    POINT origin{0, 0};
    if (!GetClientRect(window, &client) || !ClientToScreen(window, &origin))
        return 1;
    std::printf("%ld %ld %ld %ld\n", origin.x, origin.y, client.right - client.left, client.bottom - client.top);
    return 0;
}
