// A gamepad that exists only in SDL (its virtual joysticks): tests and the
// benchmark play with it where no pad is plugged in.
#pragma once

#include "ui/input/sdl_library.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

#ifdef __linux__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace poyonpa::testing {

// Keeps SDL from looking at the machine's own pads (set before SDL starts).
inline void onlyVirtualPads()
{
    qputenv("SDL_JOYSTICK_DISABLE_UDEV", "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
}

class VirtualPad {
public:
    // Plugs the pad in; SDL must be running (a Gamepads object starts it).
    VirtualPad()
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) {
            joystick_ = SDL_JoystickOpen(index);
            id_ = SDL_JoystickInstanceID(joystick_);
        }
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad &) = delete;
    VirtualPad &operator=(const VirtualPad &) = delete;

    bool plugged() const { return joystick_ != nullptr; }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
    void axis(SDL_GameControllerAxis a, int value) { SDL_JoystickSetVirtualAxis(joystick_, a, Sint16(value)); }

    void unplug()
    {
        if (!joystick_)
            return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        // Detached by its place in SDL's list, which moves as pads come and go.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
    }

private:
    SDL_Joystick *joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
};

#ifdef __linux__
// A named pipe standing for the device file of every pad SDL opens from now
// on (a virtual pad has none): what is written to it is the pad stirring, as
// a real pad's input events would be. Gone with the object.
class StandInDeviceFile {
public:
    StandInDeviceFile()
    {
        path() = dir_.filePath(QStringLiteral("event0")).toLocal8Bit();
        if (mkfifo(path().constData(), 0600) == 0)
            writer_ = ::open(path().constData(), O_RDWR | O_NONBLOCK);
        std::string why;
        sdl_ = SdlLibrary::load(why);
        if (sdl_) {
            real_ = sdl_->gameControllerPath;
            sdl_->gameControllerPath = [](SDL_GameController *) { return path().constData(); };
        }
    }
    ~StandInDeviceFile()
    {
        if (sdl_)
            sdl_->gameControllerPath = real_;
        pullOut();
    }
    StandInDeviceFile(const StandInDeviceFile &) = delete;
    StandInDeviceFile &operator=(const StandInDeviceFile &) = delete;

    bool ready() const { return writer_ >= 0 && sdl_; }
    // What a pad's kernel driver writes for one change: a whole event.
    bool stir() { return writer_ >= 0 && ::write(writer_, "input-event-of-24-bytes", 24) == 24; }
    // The end of the file, as when the pad is pulled out.
    void pullOut()
    {
        if (writer_ >= 0)
            ::close(writer_);
        writer_ = -1;
    }

private:
    static QByteArray &path()
    {
        static QByteArray p;
        return p;
    }
    QTemporaryDir dir_;
    int writer_ = -1;
    SdlLibrary *sdl_ = nullptr;
    decltype(SdlLibrary::gameControllerPath) real_ = nullptr;
};
#endif

} // namespace poyonpa::testing
