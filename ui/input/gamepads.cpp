#include "ui/input/gamepads.h"

#include "session/session.h"

#include <QGuiApplication>
#include <QTimer>
#include <QTimerEvent>
#include <QWindow>

#ifdef POYONPA_HAVE_SDL2
#include "ui/input/device_wake.h"
#include "ui/input/sdl_library.h"
#endif

namespace poyonpa {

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
    explicit Sdl(Gamepads &pads) : wake([&pads] { pads.wakeUp(); }) {}
    // Null until the first pad may be there, and where SDL could not start.
    const SdlLibrary *sdl = nullptr;
    bool failed = false;
    // In plug-in order; a pad pulled out leaves its place to the next one.
    std::array<Pad, 2> pads;
    // Pads whose device file can be waited on are read only when it stirs,
    // then every kPollMs until it has been still for that long.
    DeviceWake wake;
    bool stirring = false;
};

Gamepads::Gamepads(Session &session, InputCounts inputCounts, std::array<int, 2> padForBody, QObject *parent)
    : QObject(parent), session_(session), inputCounts_(std::move(inputCounts)), padForBody_(padForBody),
      sdl_(std::make_unique<Sdl>(*this))
{
    // SDL already in the process costs nothing; otherwise it is loaded on
    // the timer, once a pad may be there, so the windows come up first.
    if (SdlLibrary::inProcess())
        startSdl();
    else
        timer_.start(0, this);
    // A direction held while a menu or another window had the input is
    // pressed when the game has it back, without waiting for the pad to move.
    auto readSoon = [this] {
        if (padsPlugged() > 0)
            QTimer::singleShot(0, this, &Gamepads::poll);
    };
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::focusObjectChanged, this, readSoon);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, readSoon);
    }
}

Gamepads::~Gamepads()
{
    if (!sdl_->sdl)
        return;
    for (Sdl::Pad &pad : sdl_->pads)
        if (pad.controller)
            sdl_->sdl->gameControllerClose(pad.controller);
    sdl_->sdl->quitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::startSdl()
{
    std::string why;
    const SdlLibrary *sdl = SdlLibrary::load(why);
    // Ctrl+C and kill must end the game at once, as without pads.
    if (sdl)
        sdl->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!sdl || sdl->initSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        qWarning("Gamepads: %s", sdl ? sdl->getError() : why.c_str());
        sdl_->failed = true;
        timer_.stop();
        return;
    }
    sdl_->sdl = sdl;
    // Pads already plugged in arrive as events, like those plugged in later.
    restartTimer();
}

bool Gamepads::running() const { return !sdl_->failed; }
int Gamepads::pollInterval() const { return timer_.isActive() ? pollMs_ : 0; }

int Gamepads::padsPlugged() const
{
    int n = 0;
    for (const Sdl::Pad &pad : sdl_->pads)
        n += pad.controller != nullptr;
    return n;
}

void Gamepads::restartTimer()
{
    // Fast while a pad stirs or can only be polled; slow while every pad
    // sleeps on its device file, or none is plugged in.
    bool fast = sdl_->stirring;
    for (const Sdl::Pad &pad : sdl_->pads)
        fast = fast || (pad.controller && !sdl_->wake.watching(pad.instance));
    if (!sdl_->stirring)
        sdl_->wake.resume();
    const int ms = fast ? kPollMs : kIdlePollMs;
    if (timer_.isActive() && ms == pollMs_)
        return;
    pollMs_ = ms;
    timer_.start(pollMs_, Qt::PreciseTimer, this);
}

void Gamepads::wakeUp()
{
    if (!sdl_->stirring) {
        sdl_->stirring = true;
        sdl_->wake.pause();
    }
    poll();
    restartTimer();
}

void Gamepads::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != timer_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    if (!sdl_->sdl) {
        if (padMayBePlugged())
            startSdl();
        else if (pollMs_ != kIdlePollMs)
            restartTimer();
        if (!sdl_->sdl)
            return;
    }
    // A pad still for a whole period goes back to sleep after this read.
    if (sdl_->stirring && !sdl_->wake.drain())
        sdl_->stirring = false;
    poll();
    restartTimer();
}

void Gamepads::poll()
{
    const SdlLibrary *sdl = sdl_->sdl;
    if (!sdl)
        return;
    const int before = padsPlugged();
    SDL_Event event;
    while (sdl->pollEvent(&event)) {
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
        if (counts) {
            const Held dpad{sdl->gameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP) != 0,
                            sdl->gameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) != 0,
                            sdl->gameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0,
                            sdl->gameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0};
            now = held(dpad, sdl->gameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX),
                       sdl->gameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
        }
        pressAndRelease(slot, now);
    }
    if (padsPlugged() != before)
        restartTimer();
}

void Gamepads::setPadForBody(std::array<int, 2> padForBody)
{
    padForBody_ = padForBody;
    if (sdl_)
        for (Sdl::Pad &pad : sdl_->pads)
            pad.held = {};
}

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

void Gamepads::plugIn(int deviceIndex)
{
    const SdlLibrary *sdl = sdl_->sdl;
    const SDL_JoystickID id = sdl->joystickGetDeviceInstanceId(deviceIndex);
    for (const Sdl::Pad &pad : sdl_->pads)
        if (pad.controller && pad.instance == id)
            return;
    for (Sdl::Pad &pad : sdl_->pads) {
        if (pad.controller)
            continue;
        pad.controller = sdl->gameControllerOpen(deviceIndex);
        pad.instance = pad.controller ? id : -1;
        pad.held = {};
        if (pad.controller && sdl->gameControllerPath)
            sdl_->wake.watch(id, sdl->gameControllerPath(pad.controller));
        return;
    }
}

void Gamepads::pullOut(int instanceId)
{
    const SdlLibrary *sdl = sdl_->sdl;
    sdl_->wake.forget(instanceId);
    for (int slot = 0; slot < int(sdl_->pads.size()); ++slot) {
        Sdl::Pad &pad = sdl_->pads[std::size_t(slot)];
        if (!pad.controller || pad.instance != instanceId)
            continue;
        // What it held is let go.
        pressAndRelease(slot, Held{});
        sdl->gameControllerClose(pad.controller);
        pad = Sdl::Pad{};
    }
    // A pad that found no place while two were in takes the freed one.
    for (int i = 0; i < sdl->numJoysticks(); ++i)
        if (sdl->isGameController(i))
            plugIn(i);
}

#else // keyboard only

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
void Gamepads::startSdl() {}
void Gamepads::wakeUp() {}
void Gamepads::pressAndRelease(int, const Held &) {}
void Gamepads::plugIn(int) {}
void Gamepads::pullOut(int) {}
void Gamepads::timerEvent(QTimerEvent *event) { QObject::timerEvent(event); }

#endif

} // namespace poyonpa
