// Plays a recording back in a running game at the match's own pace: the
// recording's inputs go to the match between the ticks it names, its checks
// are verified, and the players' inputs do nothing meanwhile.
#pragma once

#include "match/input.h"
#include "script/script_steps.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace poyonpa {

class Session;
class TickClock;

class Replay final : public QObject {
    Q_OBJECT
public:
    explicit Replay(QObject *parent = nullptr);

    // Reads the whole recording first, so that a bad one is refused before
    // a window opens. On bad input returns false; `error` holds the message
    // (naming the line), as poyonpa-sim would give it.
    bool load(std::istream &in, std::string &error);
    bool loadFile(const QString &path, std::string &error);
    // Takes the session's match over from its first tick; the clock paces it.
    void attach(Session &session, TickClock &clock);

    bool finished() const { return finished_; }
    // Empty unless a check failed: what differed, as the runner says it.
    const std::string &failure() const { return failure_; }
    long long ticksReplayed() const { return ticksReplayed_; }

signals:
    // The recording has been played to its end, or a check failed.
    void ended();

private:
    // Before each tick: runs the recording up to its next tick.
    bool beforeTick();
    void end(std::string failure);

    ScriptSteps steps_;
    long long ticksReplayed_ = 0;
    Session *session_ = nullptr;
    TickClock *clock_ = nullptr;
    bool finished_ = false;
    std::string failure_;
};

} // namespace poyonpa
