#include "ui/game/tick_clock.h"

#include <QTimerEvent>

namespace poyonpa {

TickClock::TickClock(Session &session, QObject *parent) : QObject(parent), session_(session)
{
    session_.setDriver(this);
}

TickClock::~TickClock() { session_.setDriver(nullptr); }

void TickClock::setInterval(int milliseconds)
{
    if (stopped_)
        return;
    if (paused_) {
        interval_ = milliseconds; // taken up on resuming
        return;
    }
    // Every reset sets the same interval again; the tick keeps its rhythm.
    if (milliseconds == interval_ && resting_) {
        wake();
        return;
    }
    if (milliseconds == interval_ && (milliseconds <= 0 || timer_.isActive()))
        return;
    interval_ = milliseconds;
    resting_ = false;
    aligning_ = false;
    timer_.stop();
    if (milliseconds <= 0)
        return;
    clock_.start();
    nextTickNs_ = period();
    timer_.start(milliseconds, Qt::PreciseTimer, this);
}

void TickClock::stop()
{
    wake(); // the ticks slept through so far still count
    timer_.stop();
    stopped_ = true;
}

void TickClock::resume()
{
    if (!stopped_)
        return;
    stopped_ = false;
    setInterval(interval_);
}

void TickClock::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != timer_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    if (aligning_) {
        aligning_ = false;
        timer_.start(interval_, Qt::PreciseTimer, this);
    }
    runDueTicks(clock_.nsecsElapsed());
}

int TickClock::runDueTicks(qint64 nowNs)
{
    if (held_ || paused_)
        return 0;
    // Ticks go by the clock, so that late timer events do not slow the game.
    // A tick counts as due half a period before its time: a timer event that
    // comes a little early or late runs exactly one, where a smaller slack
    // would now skip a tick and now run two.
    const qint64 period = this->period();
    const qint64 reach = nowNs + period / 2;
    const bool stalled = nowNs >= nextTickNs_ + period;
    int ran = 0;
    while (ran < kMaxTicksPerEvent && reach >= nextTickNs_ && timer_.isActive()) {
        if (beforeTickHook_ && !beforeTickHook_())
            break;
        const bool changed = session_.tick();
        ++ran;
        nextTickNs_ += period;
        // A tick that changed nothing leaves the match as the next one finds
        // it, and that one would change nothing either: the match is at rest
        // until something from outside touches it, and the timer can sleep.
        if (restAllowed_ && !changed) {
            resting_ = true;
            timer_.stop();
        }
    }
    // After a stall the timer takes up its rhythm from this event, and so do
    // the ticks, slept through or run; what a handful could not catch up is
    // let go.
    if (stalled || reach >= nextTickNs_)
        nextTickNs_ = nowNs + period;
    if (tickObserver_ && ran > 0)
        tickObserver_(nowNs, ran);
    return ran;
}

long long TickClock::sleptBy(qint64 nowNs) const
{
    return nowNs < nextTickNs_ ? 0 : (nowNs - nextTickNs_) / period() + 1;
}

long long TickClock::ticksRested() const
{
    if (!resting_)
        return ticksRested_;
    return ticksRested_ + sleptBy(clock_.nsecsElapsed());
}

void TickClock::wakeAt(qint64 nowNs)
{
    if (!resting_ || stopped_ || paused_)
        return;
    resting_ = false;
    // The ticks slept through would each have changed nothing: they count
    // as game time, and the next one falls on the rhythm the ticks kept
    // before the rest. A key that wakes the match is then answered as soon
    // as one pressed while it runs, not a whole period later.
    const long long slept = sleptBy(nowNs);
    ticksRested_ += slept;
    nextTickNs_ += slept * period();
    const qint64 untilDue = nextTickNs_ - nowNs;
    const int firstMs = int((untilDue + 999'999) / 1'000'000);
    aligning_ = firstMs != interval_;
    timer_.start(firstMs, Qt::PreciseTimer, this);
}

void TickClock::setPaused(bool paused)
{
    if (paused == paused_ || stopped_)
        return;
    if (paused) {
        // The rest so far counts; from now on, nothing does.
        ticksRested_ += resting_ ? sleptBy(now()) : 0;
        resting_ = false;
        aligning_ = false;
        timer_.stop();
        paused_ = true;
        return;
    }
    paused_ = false;
    if (interval_ <= 0)
        return;
    if (!clock_.isValid())
        clock_.start();
    nextTickNs_ = now() + period();
    timer_.start(interval_, Qt::PreciseTimer, this);
}

} // namespace poyonpa
