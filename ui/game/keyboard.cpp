#include "ui/game/keyboard.h"

#include "session/session.h"
#include "ui/game/tick_clock.h"
#include "ui/input/keymap.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>

namespace poyonpa {

Keyboard::Keyboard(QMainWindow &window, Session &session, TickClock &clock)
    : QObject(&window), window_(window), session_(session), clock_(clock)
{
    qApp->installEventFilter(this);
}

Keyboard::~Keyboard() { qApp->removeEventFilter(this); }

bool Keyboard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ActivationChange && watched == &window_ && !window_.isActiveWindow())
        releaseHeldKeys();
    // Walking the menu bar from the keyboard (Alt alone) gives it the focus;
    // a key held now would never see its release here: let go of it, as
    // when a menu opens.
    if (type == QEvent::FocusIn && watched == window_.menuBar())
        releaseHeldKeys();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != &window_)
        return false;
    // While the menu bar is walked from the keyboard, the keys are its own.
    if (window_.focusWidget() == window_.menuBar())
        return false;

    auto *key = static_cast<QKeyEvent *>(event);
    const int virtualKey = virtualKeyFor(*key);
    const bool isPauseKey = virtualKey == pauseKey_;
    const int code = bindings_.matchCodeFor(virtualKey);
    // Whatever comes after a release settles it: its own press makes it a
    // repeat, anything else makes it real.
    const bool settled = awaitingPairedPress();
    const bool pairedPress = settled && type == QEvent::KeyPress && code == releasedCode_;
    endPairing();
    if (type == QEvent::KeyPress) {
        session_.playerInput({Input::Kind::KeyDown, code});
        if (isPauseKey) {
            // A held key repeats its press: only the first one pauses or resumes.
            const bool repeat = key->isAutoRepeat() || pauseHeld_ || pairedPress;
            pauseHeld_ = true;
            if (!repeat && pauseKeyHandler_)
                pauseKeyHandler_();
        }
    } else if (!key->isAutoRepeat()) {
        session_.playerInput({Input::Kind::KeyUp, code});
        if (isPauseKey)
            pauseHeld_ = false;
        // Synthetic events carry no time stamp and have no pair to wait for;
        // a replay's ticks wait for no player.
        if (key->timestamp() != 0 && !session_.playersLockedOut()) {
            releasedCode_ = code;
            awaitPairedPress();
        }
    }
    // The ticks held back run now, with the key table as it stands.
    if (settled)
        clock_.runDueTicks(clock_.now());
    // Keys are the players': none moves focus about the window. Alt combos
    // still reach the menu bar, which sees them as shortcuts first.
    return true;
}

void Keyboard::awaitPairedPress()
{
    // The pair comes from the X server in one go; two milliseconds is ample
    // for Qt to hand over its second half.
    pairTimer_.start(2, Qt::PreciseTimer, this);
    clock_.setHeld(true);
}

void Keyboard::endPairing()
{
    pairTimer_.stop();
    clock_.setHeld(false);
}

void Keyboard::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != pairTimer_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // No press came: the release was real, and the waiting ticks run.
    endPairing();
    clock_.runDueTicks(clock_.now());
}

void Keyboard::releaseHeldKeys()
{
    endPairing();
    pauseHeld_ = false;
    session_.releaseHeldKeys();
}

} // namespace poyonpa
