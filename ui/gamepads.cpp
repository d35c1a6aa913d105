/*
 * Turns up to two game controllers into key presses and releases for the match, through SDL's
 * game-controller subsystem when built with SDL2 and as empty stubs otherwise. A QBasicTimer
 * drives poll(), which first handles plug-in and pull-out events, then reads each pad's d-pad and
 * left stick, merges them in held(), and sends only the changes as KeyDown or KeyUp on the keys of
 * the body mapped to that pad. The timer runs at kPollMs while any pad is plugged in and at
 * kIdlePollMs otherwise.
 */
#include "gamepads.h"

#include "session/session.h"

#include <QTimerEvent>

#ifdef POYONPA_HAVE_SDL2
// main() is ours, not SDL's.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#endif

namespace poyonpa {

// A stick direction counts only beyond kDeadZone either way, and the d-pad's state is kept, so
// either source alone holds a direction: stickY below -kDeadZone sets Up with the d-pad released.
Gamepads::Held Gamepads::held(const Held &dpad, int stickX, int stickY)
{
    Held h = dpad;
    h[Up] = h[Up] || stickY < -kDeadZone;
    h[Down] = h[Down] || stickY > kDeadZone;
    h[Left] = h[Left] || stickX < -kDeadZone;
    h[Right] = h[Right] || stickX > kDeadZone;
    return h;
}

#ifdef POYONPA_HAVE_SDL2

struct Gamepads::Sdl {
    struct Pad {
        SDL_GameController *controller = nullptr;
        SDL_JoystickID instance = -1;
        Held held{};
    };
    // In plug-in order; a pad pulled out leaves its place to the next one.
    std::array<Pad, 2> pads;
};

Gamepads::Gamepads(Session &session, InputCounts inputCounts, std::array<int, 2> padForBody, QObject *parent)
    : QObject(parent), session_(session), inputCounts_(std::move(inputCounts)), padForBody_(padForBody)
{
    // Ctrl+C and kill must end the game at once, as without pads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // If the subsystem fails to start, sdl_ stays null and no timer is started, so running() is
    // false and poll() returns at once.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return;
    sdl_ = std::make_unique<Sdl>();
    // Pads already plugged in arrive as events, like those plugged in later.
    restartTimer();
}

Gamepads::~Gamepads()
{
    // Nothing was opened when the subsystem failed to start.
    if (!sdl_)
        return;
    for (Sdl::Pad &pad : sdl_->pads)
        if (pad.controller)
            SDL_GameControllerClose(pad.controller);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::running() const { return sdl_ != nullptr; }
int Gamepads::pollInterval() const { return timer_.isActive() ? pollMs_ : 0; }

int Gamepads::padsPlugged() const
{
    int n = 0;
    if (sdl_)
        for (const Sdl::Pad &pad : sdl_->pads)
            n += pad.controller != nullptr;
    return n;
}

void Gamepads::restartTimer()
{
    // Starting a running QBasicTimer again replaces its interval.
    pollMs_ = padsPlugged() > 0 ? kPollMs : kIdlePollMs;
    timer_.start(pollMs_, Qt::PreciseTimer, this);
}

void Gamepads::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == timer_.timerId())
        poll();
    else
        QObject::timerEvent(event);
}

void Gamepads::poll()
{
    if (!sdl_)
        return;
    // Compared at the end of poll() to see whether plug-in or pull-out events changed the count,
    // which changes the timer's interval.
    const int before = padsPlugged();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_CONTROLLERDEVICEADDED)
            plugIn(event.cdevice.which);
        else if (event.type == SDL_CONTROLLERDEVICEREMOVED)
            pullOut(event.cdevice.which);
    }
    // Outside the main window, pads are let go, as the keys are.
    const bool counts = inputCounts_();
    for (int slot = 0; slot < int(sdl_->pads.size()); ++slot) {
        SDL_GameController *c = sdl_->pads[std::size_t(slot)].controller;
        if (!c)
            continue;
        Held now{};
        // While input does not count, now stays all false, so whatever a pad held is released.
        if (counts) {
            const Held dpad{SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0,
                            SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0,
                            SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0,
                            SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0};
            now = held(dpad, SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX),
                       SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
        }
        pressAndRelease(slot, now);
    }
    if (padsPlugged() != before)
        restartTimer();
}

// Forgets what every pad held without sending KeyUp; the next poll then sends KeyDown for whatever
// is still held, on the keys of the newly mapped body.
void Gamepads::setPadForBody(std::array<int, 2> padForBody)
{
    padForBody_ = padForBody;
    if (sdl_)
        for (Sdl::Pad &pad : sdl_->pads)
            pad.held = {};
}

// A pad drives both bodies if both map to its slot and none if neither does; its held state is
// updated either way, so a press made while unmapped is never sent later.
void Gamepads::pressAndRelease(int slot, const Held &now)
{
    Held &was = sdl_->pads[std::size_t(slot)].held;
    for (int body = 0; body < 2; ++body) {
        if (padForBody_[std::size_t(body)] != slot)
            continue;
        for (std::size_t d = 0; d < kDirectionCount; ++d) {
            const int code = kMatchKeys[std::size_t(body)][d];
            if (was[d] && !now[d])
                session_.playerInput({Input::Kind::KeyUp, code});
            else if (!was[d] && now[d])
                session_.playerInput({Input::Kind::KeyDown, code});
        }
    }
    was = now;
}

// A device whose instance id is already open is ignored, which keeps pullOut()'s rescan from
// opening a pad twice. A new pad takes the first free place; with both places full it is not
// opened, and a failed open leaves the place free.
void Gamepads::plugIn(int deviceIndex)
{
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (const Sdl::Pad &pad : sdl_->pads)
        if (pad.controller && pad.instance == id)
            return;
    for (Sdl::Pad &pad : sdl_->pads) {
        if (pad.controller)
            continue;
        pad.controller = SDL_GameControllerOpen(deviceIndex);
        pad.instance = pad.controller ? id : -1;
        pad.held = {};
        return;
    }
}

// Releases everything the pad held before closing it, then rescans every joystick index so a third
// pad can take the freed place.
void Gamepads::pullOut(int instanceId)
{
    for (int slot = 0; slot < int(sdl_->pads.size()); ++slot) {
        Sdl::Pad &pad = sdl_->pads[std::size_t(slot)];
        if (!pad.controller || pad.instance != instanceId)
            continue;
        // What it held is let go.
        pressAndRelease(slot, Held{});
        SDL_GameControllerClose(pad.controller);
        pad = Sdl::Pad{};
    }
    // A pad that found no place while two were in takes the freed one.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            plugIn(i);
}

#else // keyboard only

// Without SDL2 no pad is ever seen; only the body mapping is stored.
struct Gamepads::Sdl {};

Gamepads::Gamepads(Session &session, InputCounts inputCounts, std::array<int, 2> padForBody, QObject *parent)
    : QObject(parent), session_(session), inputCounts_(std::move(inputCounts)), padForBody_(padForBody)
{}

Gamepads::~Gamepads() = default;
bool Gamepads::running() const { return false; }
int Gamepads::padsPlugged() const { return 0; }
int Gamepads::pollInterval() const { return 0; }
void Gamepads::poll() {}
void Gamepads::restartTimer() {}
void Gamepads::setPadForBody(std::array<int, 2> padForBody) { padForBody_ = padForBody; }
void Gamepads::pressAndRelease(int, const Held &) {}
void Gamepads::plugIn(int) {}
void Gamepads::pullOut(int) {}
void Gamepads::timerEvent(QTimerEvent *event) { QObject::timerEvent(event); }

#endif

} // namespace poyonpa
