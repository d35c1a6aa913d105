// Writes a recording of the match played in a session into a file: every
// input with the game time it took effect at, the ticks between, and a check
// of the match's state every second of game time and at each match's end
// (the script's recording writer), on the disk once a second. The text is
// the runner's script language, so poyonpa-sim replays and checks it.
#pragma once

#include "script/recording_writer.h"
#include "session/session.h"

#include <QFile>
#include <QObject>
#include <QTimer>

#include <string_view>

namespace poyonpa {

class Recorder final : public QObject, private SessionObserver {
    Q_OBJECT
public:
    // A check every second of game time.
    static constexpr long long kTicksBetweenChecks = RecordingWriter::kTicksBetweenChecks;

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

signals:
    // The file took no more: nothing more is recorded.
    void stopped();

private:
    void inputApplied(long long gameTime, const Input &input) override;
    void ticked(long long gameTime) override;
    void writeLine(std::string_view line);
    void flush();
    // One message, and the game plays on without a recording.
    void fail();
    void report();

    QFile file_;
    QTimer flushTimer_;
    RecordingWriter writer_;
    Session *session_ = nullptr;
};

} // namespace poyonpa
