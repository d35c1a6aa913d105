// Writes a recording of the match played in a session: every input
// with the game time it took effect at, the ticks between, and a check of
// the match's state every second of game time and at each match's end. The
// text is the runner's script language, so poyonpa-sim replays and checks it.
#pragma once

#include "match/input.h"

#include <QFile>
#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

namespace poyonpa {

class Session;

class Recorder final : public QObject {
    Q_OBJECT
public:
    // A check every second of game time.
    static constexpr long long kTicksBetweenChecks = kTicksPerSecond;

    explicit Recorder(QObject *parent = nullptr);
    ~Recorder() override;

    // Creates `path`; an existing file is kept (false, with `error`) unless
    // `overwrite`, and so is a path that cannot be opened for writing. Writes
    // the header. A file that takes no more writes is said once, and the
    // game plays on unrecorded (recording() false, stopped()).
    bool open(const QString &path, bool overwrite, QString &error);
    // Records everything `session` hands its match from now on. The
    // session must outlive the recording or finish() it first.
    void attach(Session &session);
    // The ticks up to now, a last check, everything on the disk; nothing
    // more is recorded.
    void finish();

    bool recording() const { return file_.isOpen(); }
    // What attach() has the session call after every tick.
    void ticked(long long gameTime);

signals:
    // The file took no more: nothing more is recorded.
    void stopped();

private:
    void input(long long gameTime, const Input &input);
    void writeTicksUpTo(long long gameTime);
    void writeCheck(long long gameTime);
    void writeLine(const std::string &line);
    void flush();
    // One message, and the game plays on without a recording.
    void fail();
    void report();

    QFile file_;
    QTimer flushTimer_;
    Session *session_ = nullptr;
    long long written_ = 0;       // game time the recording has reached
    long long checkedSecond_ = 0; // of game time, the last with a check
    bool matchOver_ = false;
};

} // namespace poyonpa
