/*
 * Keeps one match behind a single entry point for outside inputs and ticks. Every input goes
 * through apply, which wakes the driver, tells each observer the game time, and then hands the
 * input to the match. A tick runs the match, works out whether the state moved, counts the tick
 * and then tells the observers. Observers may be removed while they are being called: a null marks
 * the removed one, and the outermost notify sweeps the nulls out. The Tee sends each drawing call
 * to the mirror first and then to the screen, unless muting has cleared the screen.
 */
#include "session.h"

#include "trace_line.h"

#include <algorithm>

namespace poyonpa {

// Without a screen the tee would hand the mirror every call and nothing
// else: the match draws on the mirror itself.
Session::Session(View *screen) : tee_(mirror_, screen), match_(screen ? static_cast<View &>(tee_) : mirror_) {}

bool Session::apply(const Input &input)
{
    if (driver_)
        driver_->wake();
    if (!observers_.empty()) {
        // The time is read once, and only when someone watches, so every observer gets the same
        // value for this input.
        const long long now = gameTime();
        notify([&](SessionObserver &o) { o.inputApplied(now, input); });
    }
    // Observers have already been told by now, so they also see an input that the match goes on to
    // refuse.
    return applyInput(match_, input);
}

bool Session::playerInput(const Input &input)
{
    // A locked-out input stops here: it does not wake the driver, reach the observers, or take the
    // route.
    if (playersLockedOut_)
        return false;
    // A routed input never goes through apply, so the driver is not woken and no observer hears of
    // it here; true only means the route took it.
    if (playerRoute_) {
        playerRoute_(input);
        return true;
    }
    return apply(input);
}

void Session::releaseHeldKeys()
{
    // The bound is inclusive. Each release goes through playerInput, so while players are locked
    // out nothing is let go, and while a route is set the releases go to the route.
    for (int code = 0; code <= kKeyCodeMax; ++code)
        if (match_.keyHeld[static_cast<std::size_t>(code)] != 0)
            playerInput({Input::Kind::KeyUp, code});
}

bool Session::tick()
{
    // The cheap path trusts the match's own answer and skips copying the whole state; only an
    // uncertain tick pays for the full comparison.
    const bool changed = match_.tickSurelyChangesState() ? (match_.tick(), true) : tickComparingAll();
    // The count rises after the tick and before the observers are told, so ticked receives the
    // game time the tick reached.
    ++ticksRun_;
    if (!observers_.empty())
        tellTicked();
    return changed;
}

bool Session::tickComparingAll()
{
    // Rare while anything moves: the whole state, compared bit for bit (a
    // tick that only turned a 0 into -0 still moved the match).
    const MatchState before = match_.state();
    match_.tick();
    // Identical states mean the tick changed nothing, which callers read as the match being at
    // rest.
    return !identical(before, match_.state());
}

void Session::tellTicked()
{
    const long long now = gameTime();
    notify([now](SessionObserver &o) { o.ticked(now); });
}

void Session::addObserver(SessionObserver &observer)
{
    // An observer that is already present keeps its first place instead of being called twice.
    if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end())
        observers_.push_back(&observer);
}

void Session::removeObserver(SessionObserver &observer)
{
    const auto at = std::find(observers_.begin(), observers_.end(), &observer);
    if (at == observers_.end())
        return;
    // Erasing during a notify would shift the indices under the running loop, so the slot is
    // nulled and skipped instead.
    if (notifying_ > 0)
        *at = nullptr;
    else
        observers_.erase(at);
}

template <typename Call>
void Session::notify(Call call)
{
    // An observer may add or remove observers (itself too) while called:
    // one added watches from the next call, one removed is left out now.
    ++notifying_;
    // The size is taken up front, so an observer pushed during this call waits for the next one.
    // Indexing re-reads the vector, so a reallocation does no harm.
    const std::size_t watching = observers_.size();
    for (std::size_t k = 0; k < watching; ++k)
        if (SessionObserver *o = observers_[k])
            call(*o);
    // Nested notifies raise the counter, so only the outermost one sweeps the nulls, once no loop
    // is indexing the vector.
    if (--notifying_ == 0)
        std::erase(observers_, nullptr);
}

void Session::load(const Snapshot &snapshot)
{
    // The driver's rested ticks are not in the snapshot, so after a load gameTime is the
    // snapshot's ticks plus whatever the driver reports now.
    match_.restore(snapshot.state);
    match_.restoreShownMemory(snapshot.shownMemory);
    mirror_ = snapshot.shown;
    ticksRun_ = snapshot.ticksRun;
}

std::string Session::traceLine() const
{
    return poyonpa::traceLine(static_cast<std::uint64_t>(gameTime()), match_.state(), mirror_);
}

// Size queries ask the attached screen even while it is muted, because muting clears only screen_;
// the mirror answers only when there is no screen at all.
float Session::Tee::boxWidth(Box box) const { return attached_ ? attached_->boxWidth(box) : mirror_.boxWidth(box); }
float Session::Tee::boxHeight(Box box) const { return attached_ ? attached_->boxHeight(box) : mirror_.boxHeight(box); }

// Each call reaches the mirror first, then the screen.
#define POYONPA_TEE(call)                                                                                              \
    mirror_.call;                                                                                                      \
    if (screen_)                                                                                                       \
        screen_->call;

// Every drawing override below expands to a call on the mirror followed by a call on the screen if
// it is set.
void Session::Tee::copyPicture(int from, int to) { POYONPA_TEE(copyPicture(from, to)) }
void Session::Tee::setSlotLeft(int slot, float left) { POYONPA_TEE(setSlotLeft(slot, left)) }
void Session::Tee::setSlotTop(int slot, float top) { POYONPA_TEE(setSlotTop(slot, top)) }
void Session::Tee::moveSlot(int slot, float left, float top) { POYONPA_TEE(moveSlot(slot, left, top)) }
void Session::Tee::setSlotWidth(int slot, float width) { POYONPA_TEE(setSlotWidth(slot, width)) }
void Session::Tee::setSlotHeight(int slot, float height) { POYONPA_TEE(setSlotHeight(slot, height)) }
void Session::Tee::setSlotStretch(int slot, bool on) { POYONPA_TEE(setSlotStretch(slot, on)) }
void Session::Tee::setBannerVisible(bool visible) { POYONPA_TEE(setBannerVisible(visible)) }
void Session::Tee::fillBox(Box box, float x1, float y1, float x2, float y2, Rgb colour)
{
    POYONPA_TEE(fillBox(box, x1, y1, x2, y2, colour))
}
void Session::Tee::outlineBox(Box box, float x, float y, float dx, float dy, Rgb colour)
{
    POYONPA_TEE(outlineBox(box, x, y, dx, dy, colour))
}
void Session::Tee::circle(Box box, float cx, float cy, float radius, Rgb colour)
{
    POYONPA_TEE(circle(box, cx, cy, radius, colour))
}
void Session::Tee::showPowerBar(Box bar, float length) { POYONPA_TEE(showPowerBar(bar, length)) }
void Session::Tee::setTimerInterval(int milliseconds) { POYONPA_TEE(setTimerInterval(milliseconds)) }

#undef POYONPA_TEE

} // namespace poyonpa
