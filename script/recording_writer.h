// Writes a recording as a game is played: the header, every input at the
// game time it took effect, the ticks between, and a check of the match's
// state every second of game time, at each match's end and where the
// recording ends. The window's recording and a network game's confirmed
// ticks both go through it, so the runner reads them alike.
#pragma once

#include "match/input.h"
#include "match/match.h"
#include "session/view_mirror.h"

#include <functional>
#include <string_view>

namespace poyonpa {

class RecordingWriter {
public:
    // A check every second of game time.
    static constexpr long long kTicksBetweenChecks = kTicksPerSecond;

    // Off writes inputs and ticks alone: a report kept in memory, cut at a
    // tick and compared with the other side's, has no check in it.
    enum class Checks { On, Off };
    // Gets each line with its end; it may stop storing them (a full disk)
    // without telling the writer.
    using LineSink = std::function<void(std::string_view line)>;

    explicit RecordingWriter(LineSink sink, Checks checks = Checks::On);

    void header(std::string_view gameVersion);
    // The recording starts at `gameTime` of a game already running: the
    // ticks before it are not its own.
    void start(long long gameTime);
    // An input that takes effect at `gameTime`.
    void input(long long gameTime, const Input &input);
    // After the tick that reached `gameTime`, leaving `state` and `shown`;
    // true when it wrote a check.
    bool ticked(long long gameTime, const MatchState &state, const ViewMirror &shown);
    // The ticks up to `gameTime` written out: a recording cut there (a
    // killed game's, or a report) replays to it.
    void ticksUpTo(long long gameTime);
    // The ticks up to `gameTime` and a last check of `state` and `shown`
    // there.
    void finish(long long gameTime, const MatchState &state, const ViewMirror &shown);

private:
    void check(long long gameTime, const MatchState &state, const ViewMirror &shown);
    void line(std::string text);

    LineSink sink_;
    bool checks_;
    long long written_ = 0;       // game time the recording has reached
    long long checkedSecond_ = 0; // of game time, the last with a check
    bool matchOver_ = false;
};

} // namespace poyonpa
