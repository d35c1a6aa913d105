// SDL 2, opened at run time for the few calls the pads make. Linked in, it
// would load some fifty libraries (sound, video, codecs) at every start, and
// keep them in memory, for a game that may never see a pad.
#pragma once

// main() is ours, not SDL's.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <string>
#include <string_view>

namespace poyonpa {

struct SdlLibrary {
    decltype(&SDL_SetHint) setHint = nullptr;
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&SDL_GetError) getError = nullptr;
    decltype(&SDL_PollEvent) pollEvent = nullptr;
    decltype(&SDL_NumJoysticks) numJoysticks = nullptr;
    decltype(&SDL_IsGameController) isGameController = nullptr;
    decltype(&SDL_JoystickGetDeviceInstanceID) joystickGetDeviceInstanceId = nullptr;
    decltype(&SDL_GameControllerOpen) gameControllerOpen = nullptr;
    decltype(&SDL_GameControllerClose) gameControllerClose = nullptr;
    decltype(&SDL_GameControllerGetButton) gameControllerGetButton = nullptr;
    decltype(&SDL_GameControllerGetAxis) gameControllerGetAxis = nullptr;
    // Since SDL 2.24; null before. Null too for a pad without a device file.
    decltype(&SDL_GameControllerPath) gameControllerPath = nullptr;

    // SDL with every call above resolved, loaded on the first call and kept
    // for the rest of the process; null, with the reason in `why`, where SDL
    // is missing or too old. Tests may put calls of their own in the table.
    static SdlLibrary *load(std::string &why);
    // True when SDL is in the process already (something else linked it):
    // using it then costs nothing more.
    static bool inProcess();
};

// Whether a list of input devices as /proc/bus/input/devices gives it holds
// a joystick or gamepad: one with joydev's handler (jsN), or with a button of
// the joystick or gamepad ranges.
bool listsAPad(std::string_view inputDevices);

// Whether a pad may be plugged in now, without loading SDL. Where that cannot
// be told (not Linux), true.
bool padMayBePlugged();

} // namespace poyonpa
