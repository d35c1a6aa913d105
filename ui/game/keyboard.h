// The keyboard as the players' keys: every key typed while the main window
// is active is a key of the match, pressed and let go through the session.
//
// X repeats a held key, and three defences keep a held key held:
//   1. At the root (auto_repeat.h): under X the server is asked to repeat a
//      held key as presses alone. Where it agrees (X with XKB, the usual
//      case), no release comes while a key is held and 2. and 3. never act.
//   2. Qt marks as auto-repeat the release and press pairs it sees together
//      (X without XKB's help, Wayland): those releases are not passed on.
//   3. A pair that Qt does not see together, because its second half was
//      still on the way, is caught here: after a real release the ticks wait
//      up to 2 ms for the next key event, so that no tick falls between the
//      halves and finds the key let go. On Windows and offscreen, releases
//      carry no pair and the wait ends at the next key event or timer.
#pragma once

#include "ui/input/keymap.h"

#include <QBasicTimer>
#include <QObject>

#include <functional>

class QMainWindow;

namespace poyonpa {

class Session;
class TickClock;

class Keyboard final : public QObject {
public:
    // Watches every key event of the application from now on (key preview),
    // and `window` losing the keyboard.
    Keyboard(QMainWindow &window, Session &session, TickClock &clock);
    ~Keyboard() override;

    // A release is waiting for the press that would make it a repeat.
    bool awaitingPairedPress() const { return pairTimer_.isActive(); }
    // A key let go while another window (or a menu) has the keyboard never
    // sends its release here: losing the keyboard lets go of everything.
    void releaseHeldKeys();
    // Called when the pause key goes down (once however long it is held),
    // after its press has reached the match like any other key's.
    void setPauseKeyHandler(std::function<void()> handler) { pauseKeyHandler_ = std::move(handler); }
    // The pause key's virtual-key code from now on.
    void setPauseKey(int virtualKey) { pauseKey_ = virtualKey; }
    int pauseKey() const { return pauseKey_; }
    // Who plays with which key from now on.
    void setBindings(const KeyBindings &bindings) { bindings_ = bindings; }
    const KeyBindings &bindings() const { return bindings_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void awaitPairedPress();
    void endPairing();

    QMainWindow &window_;
    Session &session_;
    TickClock &clock_;
    QBasicTimer pairTimer_;
    int releasedCode_ = -1; // the release waiting for its pair
    bool pauseHeld_ = false;
    int pauseKey_ = kDefaultPauseKey;
    std::function<void()> pauseKeyHandler_;
    KeyBindings bindings_;
};

} // namespace poyonpa
