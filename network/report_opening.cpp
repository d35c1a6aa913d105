#include "report_opening.h"

#include "script/recording_writer.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace poyonpa::net {

namespace {

// The ticks a new game with nothing pressed may take to stand still.
constexpr long long kSettleTicks = 8;

bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool samePicture(const ViewMirror &a, const ViewMirror &b)
{
    if (!sameBits(a.arenaWidth, b.arenaWidth) || !sameBits(a.arenaHeight, b.arenaHeight) ||
        !sameBits(a.barWidth, b.barWidth) || !sameBits(a.barHeight, b.barHeight) ||
        a.bannerVisible != b.bannerVisible || a.timerInterval != b.timerInterval ||
        !sameBits(a.barLength[0], b.barLength[0]) || !sameBits(a.barLength[1], b.barLength[1]))
        return false;
    for (std::size_t s = 0; s < a.faceSlots.size(); ++s) {
        const SlotState &x = a.faceSlots[s], &y = b.faceSlots[s];
        if (x.picture != y.picture || !sameBits(x.left, y.left) || !sameBits(x.top, y.top) ||
            !sameBits(x.width, y.width) || !sameBits(x.height, y.height) || x.stretch != y.stretch)
            return false;
    }
    return true;
}

// Everything a tick reads or writes but the count of ticks run.
bool sameButTime(const Session::Snapshot &a, const Session::Snapshot &b)
{
    return identical(a.state, b.state) && a.shownMemory.normalFace == b.shownMemory.normalFace &&
           sameBits(a.shownMemory.drawnPower[0], b.shownMemory.drawnPower[0]) &&
           sameBits(a.shownMemory.drawnPower[1], b.shownMemory.drawnPower[1]) && samePicture(a.shown, b.shown);
}

// The speed a body had before a tick's thrust added `thrust`, so that the
// sum is `after` to the bit: the difference, or a neighbour of it.
std::optional<double> speedBefore(double after, double thrust)
{
    const double guess = after - thrust;
    for (double toward : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        double v = guess;
        for (int k = 0; k < 4; ++k, v = std::nextafter(v, toward))
            if (sameBits(v + thrust, after))
                return v;
    }
    return std::nullopt;
}

// A new game played as a report's opening writes it, line by line.
class Opening {
public:
    Opening(const std::string &gameVersion, std::int64_t from)
        : writer_([this](std::string_view line) { text_ += line; }, RecordingWriter::Checks::Off)
    {
        writer_.header(gameVersion);
        text_ += "# the inputs before tick " + std::to_string(from) +
                 " are left out: the lines up to it bring a new game to where this one stood\n";
        game_.startUp();
    }
    Opening(const Opening &) = delete;
    Opening &operator=(const Opening &) = delete;

    Session &game() { return game_; }
    void apply(const Input &input)
    {
        writer_.input(time_, input);
        game_.apply(input);
    }
    // A body's value as the runner's `set` reads it back from the line.
    bool set(std::string_view name, int body, double value, double &field)
    {
        char digits[400];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
        if (ec != std::errc{} || !std::isfinite(value))
            return false;
        writer_.ticksUpTo(time_);
        text_ += "set " + std::string(name) + ' ' + std::to_string(body) + ' ' + std::string(digits, end) + '\n';
        std::from_chars(digits, end, field);
        return true;
    }
    void tick()
    {
        game_.tick();
        ++time_;
    }
    // Body `n` set a step away from (x, y) and moving onto it, so that the
    // next tick draws its face there.
    bool stepOnto(std::size_t n, double x, double y)
    {
        const double step[2] = {x < 1 ? 1.0 : -1.0, y < 1 ? 1.0 : -1.0};
        const double from[2] = {x - step[0], y - step[1]};
        if (!sameBits(from[0] + step[0], x) || !sameBits(from[1] + step[1], y))
            return false;
        Match &m = game_.match();
        const int body = static_cast<int>(n);
        return set("x", body, from[0], m.x[n]) && set("y", body, from[1], m.y[n]) &&
               set("vx", body, step[0], m.vx[n]) && set("vy", body, step[1], m.vy[n]);
    }
    // The keys `state` holds pressed; a key pressed and let go when it
    // holds none but counts as played.
    void press(const MatchState &state)
    {
        bool pressed = false;
        for (int code = 0; code <= kKeyCodeMax; ++code) {
            if (state.keyHeld[static_cast<std::size_t>(code)] != 0) {
                apply({Input::Kind::KeyDown, code});
                pressed = true;
            }
        }
        if (!pressed && state.playing == 1) {
            apply({Input::Kind::KeyDown, 0});
            apply({Input::Kind::KeyUp, 0});
        }
    }
    // Body `n`'s place, power, and the speeds that the thrust of the keys
    // held turns into those of `state` in the next tick (none: `keys` off).
    bool setBody(const MatchState &state, std::size_t n, bool keys)
    {
        const auto thrust = [&](int more, int less) {
            if (!keys)
                return 0.0;
            return static_cast<double>(state.keyHeld[static_cast<std::size_t>(more)] -
                                       state.keyHeld[static_cast<std::size_t>(less)]) *
                   state.keyThrust[n];
        };
        const int body = static_cast<int>(n);
        const std::optional<double> vx =
            speedBefore(state.vx[n], thrust(matchCodeOf(body, Right), matchCodeOf(body, Left)));
        const std::optional<double> vy =
            speedBefore(state.vy[n], thrust(matchCodeOf(body, Down), matchCodeOf(body, Up)));
        Match &m = game_.match();
        return vx && vy && set("x", body, state.x[n], m.x[n]) && set("y", body, state.y[n], m.y[n]) &&
               set("vx", body, *vx, m.vx[n]) && set("vy", body, *vy, m.vy[n]) &&
               set("power", body, state.power[n], m.power[n]);
    }
    // A match that body 1 wins at once, when it won the last, then ticks
    // with nothing pressed up to `until`. A new game stands still within a
    // few ticks (once a tick changes nothing, neither does any after it);
    // one that does not is never begun at, so that an opening costs a few
    // ticks here however late it comes.
    bool lead(bool body1Won, long long until)
    {
        if (body1Won) {
            if (until < 1)
                return false;
            // Body 0's power gone: a tick ends the match, and a new one
            // starts.
            set("power", 0, 0, game_.match().power[0]);
            tick();
            apply({Input::Kind::Restart, 0});
        }
        bool still = false;
        for (Session::Snapshot before = game_.save(); time_ < until && !still;) {
            if (time_ >= kSettleTicks)
                return false;
            tick();
            Session::Snapshot now = game_.save();
            still = sameButTime(before, now);
            before = std::move(now);
        }
        time_ = until;
        return true;
    }
    // The lines, with the ticks up to `time` (those a report's own lines
    // do not go on with).
    std::string take(long long time)
    {
        writer_.ticksUpTo(time);
        return std::move(text_);
    }

private:
    std::string text_;
    RecordingWriter writer_;
    Session game_;
    long long time_ = 0;
};

} // namespace

std::optional<std::string> openingAtRestart(const std::string &gameVersion, std::int64_t tick, const TickInputs &inputs,
                                            const Session::Snapshot &after)
{
    Opening opening(gameVersion, tick);
    if (!opening.lead(after.state.winner == 1, tick))
        return std::nullopt;
    // The keys held after the tick, pressed before its inputs: the restart
    // keeps them, and the tick's own presses and releases leave each as
    // this game had it.
    for (int code = 0; code <= kKeyCodeMax; ++code)
        if (after.state.keyHeld[static_cast<std::size_t>(code)] != 0)
            opening.apply({Input::Kind::KeyDown, code});
    for (int k = 0; k < inputs.count; ++k)
        opening.apply(inputs.inputs[static_cast<std::size_t>(k)]);
    opening.tick();
    if (!sameButTime(opening.game().save(), after))
        return std::nullopt;
    return opening.take(tick);
}

std::optional<std::string> openingInPlay(const std::string &gameVersion, std::int64_t tick,
                                         const Session::Snapshot &now)
{
    const MatchState &s = now.state;
    if (s.gameOver != 0 || s.playing != 1 || s.players != 2 || tick < 2)
        return std::nullopt;
    Opening opening(gameVersion, tick);
    if (!opening.lead(s.winner == 1, tick - 2))
        return std::nullopt;
    // A step onto where each body began the last tick, so that its face is
    // drawn there, as a body's face always is where it stands.
    for (std::size_t n = 0; n < 2; ++n)
        if (!opening.stepOnto(n, s.oldx[n], s.oldy[n]))
            return std::nullopt;
    opening.tick();
    // The last tick again, from where it began.
    opening.press(s);
    MatchState from = s;
    from.x = s.oldx;
    from.y = s.oldy;
    for (std::size_t n = 0; n < 2; ++n)
        if (!opening.setBody(from, n, true))
            return std::nullopt;
    opening.tick();
    if (!sameButTime(opening.game().save(), now))
        return std::nullopt;
    return opening.take(tick);
}

std::optional<std::string> openingWhenOver(const std::string &gameVersion, std::int64_t tick,
                                           const Session::Snapshot &now)
{
    const MatchState &s = now.state;
    if (s.gameOver != 1 || s.players != 2 || tick < 3)
        return std::nullopt;
    Opening opening(gameVersion, tick);
    if (!opening.lead(false, tick - 3))
        return std::nullopt;
    // Each face drawn where this game last drew it.
    for (std::size_t n = 0; n < 2; ++n) {
        const SlotState &face = now.shown.faceSlots[n];
        if (!opening.stepOnto(n, face.left, face.top))
            return std::nullopt;
    }
    opening.tick();
    // The match ended where the bodies stand, by the power left; keys
    // pressed after its end count as played, those held through it push
    // in its last tick.
    const bool pressedAfter = s.playing == 1;
    if (!pressedAfter)
        opening.press(s);
    for (std::size_t n = 0; n < 2; ++n)
        if (!opening.setBody(s, n, !pressedAfter))
            return std::nullopt;
    opening.tick();
    if (pressedAfter)
        opening.press(s);
    // A tick of the match over: the loser's face as it shows it.
    opening.tick();
    if (!sameButTime(opening.game().save(), now))
        return std::nullopt;
    return opening.take(tick);
}

} // namespace poyonpa::net
