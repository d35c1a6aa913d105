// Gamepads as a second way to press the players' keys: a pad's d-pad and
// left stick press and let go of its player's four keys in the session,
// exactly as the keyboard would.
#pragma once

#include "ui/input/keymap.h"

#include <QBasicTimer>
#include <QObject>

#include <array>
#include <functional>
#include <memory>

namespace poyonpa {

class Session;

class Gamepads final : public QObject {
    Q_OBJECT
public:
    // A stick at rest rarely reads 0, and a worn one drifts by several
    // thousand: closer to the centre than a quarter of its travel counts as
    // let go, or a pad lying on the table would press keys (and any press
    // starts the computer and shuts the level dialog out).
    static constexpr int kDeadZone = 8000;
    // Read this often while a pad moves, or is plugged in with no device
    // file to wait on: well inside a tick of 10 ms. With none, or with pads
    // lying still on their files, only often enough to notice a pad being
    // plugged in.
    static constexpr int kPollMs = 4;
    static constexpr int kIdlePollMs = 250;

    // `padForBody`: for each body, the pad (in plug-in order, 0 the first)
    // that plays it, or -1. A pad counts only while `inputCounts` says so
    // (the game's window is active and no menu has the keyboard).
    using InputCounts = std::function<bool()>;
    Gamepads(Session &session, InputCounts inputCounts, std::array<int, 2> padForBody, QObject *parent = nullptr);
    ~Gamepads() override;

    // False where the game was built without SDL, or SDL could not start
    // (it starts with the first pad, or at once where it is loaded already).
    bool running() const;
    int padsPlugged() const;
    // Another pad for each body from now on. What a pad holds is pressed
    // again at the next poll, for its new player: the session's held keys
    // are let go first by whoever changes the pads.
    void setPadForBody(std::array<int, 2> padForBody);
    const std::array<int, 2> &padForBody() const { return padForBody_; }
    // How often the pads are read now, in milliseconds (0: not at all).
    int pollInterval() const;
    // Reads what the pads did since the last poll and hands it to the
    // session; the timer calls it.
    void poll();

    // The directions a pad holds, from its d-pad buttons and stick (SDL's
    // axis values, -32768 … 32767, y growing downwards).
    using Held = std::array<bool, kDirectionCount>;
    static Held held(const Held &dpad, int stickX, int stickY);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    struct Sdl;
    void pressAndRelease(int slot, const Held &now);
    void plugIn(int deviceIndex);
    void pullOut(int instanceId);
    void restartTimer();
    void startSdl();
    void wakeUp();

    Session &session_;
    InputCounts inputCounts_;
    std::array<int, 2> padForBody_;
    std::unique_ptr<Sdl> sdl_;
    QBasicTimer timer_;
    int pollMs_ = 0;
};

} // namespace poyonpa
