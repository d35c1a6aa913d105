// Pads on Windows, run under Wine by the Windows stage (Qt for Windows has
// no test library): SDL2.dll is opened as the game opens it, and one of
// SDL's virtual pads presses player 2's keys in a session, each control as
// test_gamepads checks them with the main window on Linux.
//
// Prints a line for each case, then one closing line with the counts. Exit
// status 0 when every case passed.
#include "session/session.h"
#include "ui/input/gamepads.h"
#include "ui/input/keymap.h"
#include "virtual_pad.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

using namespace poyonpa;

namespace {

int passed = 0, failed = 0;

void check(bool ok, const std::string &what)
{
    (ok ? passed : failed)++;
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
}

struct Case {
    const char *name;
    int button; // -1: the axis instead
    SDL_GameControllerAxis axis;
    int value;
    int key; // 0: nothing pressed
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testing::onlyVirtualPads();
    Session session;
    session.startUp();
    Gamepads pads(session, [] { return true; }, {1, 0});
    check(pads.running(), "SDL2.dll opened and its game controllers started");
    if (!pads.running())
        return 1;
    auto heldCount = [&] {
        int n = 0;
        for (auto f : session.match().state().keyHeld)
            n += f != 0;
        return n;
    };
    auto flag = [&](int key) { return session.match().state().keyHeld[std::size_t(key)] != 0; };

    {
        testing::VirtualPad pad;
        pads.poll();
        check(pad.plugged() && pads.padsPlugged() == 1, "a virtual pad plugged in is found");

        const auto &keys = kMatchKeys[1];
        const Case cases[] = {
            {"d-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_AXIS_LEFTX, 0, keys[Up]},
            {"d-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_LEFTX, 0, keys[Down]},
            {"d-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_AXIS_LEFTX, 0, keys[Left]},
            {"d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_AXIS_LEFTX, 0, keys[Right]},
            {"stick up", -1, SDL_CONTROLLER_AXIS_LEFTY, -30000, keys[Up]},
            {"stick right", -1, SDL_CONTROLLER_AXIS_LEFTX, 30000, keys[Right]},
            {"stick drifting", -1, SDL_CONTROLLER_AXIS_LEFTX, 6000, 0},
            {"face button", SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_AXIS_LEFTX, 0, 0},
        };
        for (const Case &c : cases) {
            if (c.button >= 0)
                pad.button(SDL_GameControllerButton(c.button), true);
            else
                pad.axis(c.axis, c.value);
            pads.poll();
            const bool pressed = c.key ? heldCount() == 1 && flag(c.key) : heldCount() == 0;
            if (c.button >= 0)
                pad.button(SDL_GameControllerButton(c.button), false);
            else
                pad.axis(c.axis, 0);
            pads.poll();
            check(pressed && heldCount() == 0, std::string(c.name) + (c.key ? ": its key, then let go" : ": no key"));
        }

        pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
        pads.poll();
        pad.unplug();
        pads.poll();
        check(pads.padsPlugged() == 0 && heldCount() == 0, "pulled out: gone, and what it held let go");
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
