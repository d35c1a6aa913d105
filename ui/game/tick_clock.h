// The session's tick: a timer that runs ticks by the clock, lets a match at
// rest sleep until something from outside touches it, and catches up a
// little after a stall. Game time is every tick run plus every tick slept
// through; a recording counts by it. A pause stops the ticks and game time
// with them.
#pragma once

#include "session/game_clock.h"
#include "session/session.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>

#include <functional>

namespace poyonpa {

class TickClock final : public QObject, public TickDriver {
public:
    // A stalled machine catches up at most this many ticks at once, as the
    // network's frames do.
    static constexpr int kMaxTicksPerEvent = kMostTicksAtOnce;

    explicit TickClock(Session &session, QObject *parent = nullptr);
    ~TickClock() override;

    // The match's timer interval; the same interval again keeps the rhythm
    // (and wakes a match at rest).
    void setInterval(int milliseconds);
    // Anything from outside may move a match at rest: the tick resumes.
    void wake() override { wakeAt(now()); }
    // wake() at the clock's reading `nowNs`: the next tick falls where it
    // would have fallen had the match never rested.
    void wakeAt(qint64 nowNs);
    // No tick runs any more, whatever the match asks, until resume().
    void stop();
    // After stop(): the ticks go on at the interval last set.
    void resume();
    // Off, every tick runs even when it would change nothing: a replay paces
    // itself by them.
    void setRestAllowed(bool allowed) { restAllowed_ = allowed; }
    // While held, the ticks that fall due wait, still due, until the holder
    // runs them (a key's release waiting for the press that pairs with it).
    void setHeld(bool held) { held_ = held; }
    // Paused, no tick runs and game time stands still: an input meanwhile
    // takes effect at the first tick after the pause, as if there had been
    // none. Resumed, the ticks go on a period later.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // The clock's reading, which runDueTicks() takes.
    qint64 now() const { return clock_.nsecsElapsed(); }
    // When the next tick falls due, on the clock; the timer fires then.
    qint64 nextTickDue() const { return nextTickNs_; }

    // Runs the ticks due by `nowNs` on the clock (at most a handful); returns
    // how many ran. The timer event calls it with the clock's reading.
    int runDueTicks(qint64 nowNs);

    long long ticksRun() const { return session_.ticksRun(); }
    // Ticks not run because the match was at rest, where each would have
    // changed nothing.
    long long ticksRested() const override;
    // ticksRun() + ticksRested(), up to now.
    long long gameTime() const { return session_.gameTime(); }
    bool resting() const { return resting_; }
    bool running() const { return timer_.isActive(); }

    // Before each tick: false holds the tick back (the tick and those after
    // it in this event do not run).
    using BeforeTick = std::function<bool()>;
    void setBeforeTick(BeforeTick before) { beforeTickHook_ = std::move(before); }
    // For measuring the cadence: called after every timer event that ran
    // ticks, with the clock's reading and how many ran.
    using TickObserver = std::function<void(qint64 nowNs, int ticks)>;
    void setTickObserver(TickObserver observer) { tickObserver_ = std::move(observer); }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    qint64 period() const { return qint64(interval_) * 1'000'000; }
    // Ticks the rest has slept through by `nowNs`.
    long long sleptBy(qint64 nowNs) const;

    Session &session_;
    QBasicTimer timer_;
    QElapsedTimer clock_;
    int interval_ = 0;
    // When the next tick is due; at rest, the first tick slept through.
    qint64 nextTickNs_ = 0;
    long long ticksRested_ = 0;
    bool resting_ = false;
    bool restAllowed_ = true;
    bool stopped_ = false;
    bool held_ = false;
    bool paused_ = false;
    // The timer's first event after a rest comes early, on the tick's grid;
    // the next one starts its regular rhythm from there.
    bool aligning_ = false;
    BeforeTick beforeTickHook_;
    TickObserver tickObserver_;
};

} // namespace poyonpa
