// A request from outside to leave as Quit does: SIGTERM or SIGINT, or on
// Windows the console's Ctrl+C, Ctrl+Break or close. The program is woken
// only when one comes, on its own thread: a handler only writes a byte to a
// pipe (or, on Windows, posts to the event loop). A second request ends the
// program at once, as if none were caught, so a side that does not leave
// can still be stopped.
#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace poyonpa {

class LeaveSignals final : public QObject {
    Q_OBJECT
public:
    // Catches the requests from now on, for this object's life (then they
    // end the program again); one at a time in a process.
    explicit LeaveSignals(QObject *parent = nullptr);
    ~LeaveSignals() override;

signals:
    void leaveAsked();

private:
    void readPipe();
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace poyonpa
