// A running game without its windows: the match, what it showed, the one road
// by which anything from outside reaches it, and game time in ticks. The main
// window, the headless runner, a recording and its replay, and the pads all
// go through a session, so none of them can treat an input or a tick in a way
// of its own.
#pragma once

#include "match/input.h"
#include "match/match.h"
#include "view_mirror.h"

#include <functional>
#include <string>
#include <vector>

namespace poyonpa {

// Watches what a session does: every input on its road, with the game time
// it takes effect at, and every tick. Several may watch one session; each is
// called in the order it was added.
class SessionObserver {
public:
    virtual ~SessionObserver() = default;
    // Before the match has the input.
    virtual void inputApplied(long long /*gameTime*/, const Input & /*input*/) {}
    // After the tick, with the game time it reached.
    virtual void ticked(long long /*gameTime*/) {}
};

// What runs the ticks by a clock: it may let a match at rest sleep, and is
// told when something from outside comes.
class TickDriver {
public:
    virtual ~TickDriver() = default;
    // Something from outside is about to touch the match: a match at rest
    // must tick again.
    virtual void wake() = 0;
    // Ticks slept through at rest so far; each would have changed nothing.
    virtual long long ticksRested() const = 0;
};

class Session {
public:
    // `screen` draws what the match shows (the main window); without one the
    // mirror alone is the view, with the shipped layout's sizes.
    explicit Session(View *screen = nullptr);
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    Match &match() { return match_; }
    const Match &match() const { return match_; }
    // What the match handed its view, in the match's own numbers.
    ViewMirror &shown() { return mirror_; }
    const ViewMirror &shown() const { return mirror_; }

    // Start-up defaults and the first reset, as the game starts.
    void startUp() { match_.startUp(); }

    // The one road in: wakes the driver, tells the observers (a recording)
    // with the game time it takes effect at, and hands the input over.
    // False when the match refused it (the level command while a match is
    // played).
    bool apply(const Input &input);
    // Inputs from the players (keys, pads, menus, the dialog, double clicks);
    // while they are locked out (a replay runs) they do nothing.
    bool playerInput(const Input &input);
    void setPlayersLockedOut(bool lockedOut) { playersLockedOut_ = lockedOut; }
    // While set, the players' inputs go there instead of to the match: a
    // network game gathers them into its own player's input for each tick.
    using PlayerInputRoute = std::function<void(const Input &input)>;
    void routePlayerInputs(PlayerInputRoute route) { playerRoute_ = std::move(route); }
    bool playersLockedOut() const { return playersLockedOut_; }
    // Every key the match holds, let go through the players' road: the
    // keyboard went elsewhere and its releases will not come.
    void releaseHeldKeys();

    // One tick. False when it changed nothing in the state, so that every
    // tick after it would change nothing either: the match is at rest.
    bool tick();

    // `observer` watches from now on, after those added before it; one
    // already watching stays where it is. It must be removed before it goes.
    void addObserver(SessionObserver &observer);
    // It is called no more, even in the middle of a call to the others.
    void removeObserver(SessionObserver &observer);

    void setDriver(TickDriver *driver) { driver_ = driver; }
    long long ticksRun() const { return ticksRun_; }
    // Ticks run plus ticks slept through at rest: the time a recording
    // counts by.
    long long gameTime() const { return ticksRun_ + (driver_ ? driver_->ticksRested() : 0); }

    // The state a trace line shows, at the current game time.
    std::string traceLine() const;

    // Everything a tick reads or writes, to go back to: the match, what it
    // believes is shown, the mirror of what it showed, and the ticks run.
    struct Snapshot {
        MatchState state;
        Match::ShownMemory shownMemory;
        ViewMirror shown;
        long long ticksRun = 0;
    };
    Snapshot save() const { return {match_.state(), match_.shownMemory(), mirror_, ticksRun_}; }
    // The screen is not told: a muted screen is brought up to date from the
    // mirror by its owner.
    void load(const Snapshot &snapshot);

    // Muted, the match's drawing reaches the mirror alone. Ticks that may be
    // taken back are run muted, and the screen then copies the mirror once.
    void setScreenMuted(bool muted) { tee_.setMuted(muted); }

private:
    // The match's view: the mirror keeps what it is handed, the screen
    // shows it.
    class Tee final : public View {
    public:
        Tee(ViewMirror &mirror, View *screen) : mirror_(mirror), attached_(screen), screen_(screen) {}
        float boxWidth(Box box) const override;
        float boxHeight(Box box) const override;
        void copyPicture(int from, int to) override;
        void setSlotLeft(int slot, float left) override;
        void setSlotTop(int slot, float top) override;
        void moveSlot(int slot, float left, float top) override;
        void setSlotWidth(int slot, float width) override;
        void setSlotHeight(int slot, float height) override;
        void setSlotStretch(int slot, bool on) override;
        void setBannerVisible(bool visible) override;
        void fillBox(Box box, float x1, float y1, float x2, float y2, Rgb colour) override;
        void showPowerBar(Box bar, float length) override;
        void outlineBox(Box box, float x, float y, float dx, float dy, Rgb colour) override;
        void circle(Box box, float cx, float cy, float radius, Rgb colour) override;
        void setTimerInterval(int milliseconds) override;
        void setMuted(bool muted) { screen_ = muted ? nullptr : attached_; }

    private:
        ViewMirror &mirror_;
        View *attached_;
        View *screen_;
    };

    // Out of the running tick's way.
    bool tickComparingAll();
    void tellTicked();
    template <typename Call>
    void notify(Call call);

    ViewMirror mirror_;
    Tee tee_;
    Match match_;
    TickDriver *driver_ = nullptr;
    // A removed observer leaves a null until no call goes through them.
    std::vector<SessionObserver *> observers_;
    int notifying_ = 0;
    bool playersLockedOut_ = false;
    PlayerInputRoute playerRoute_;
    long long ticksRun_ = 0;
};

} // namespace poyonpa
