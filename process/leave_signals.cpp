#include "process/leave_signals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace poyonpa {

namespace {

#ifdef _WIN32
std::atomic<LeaveSignals *> catcher{nullptr};
std::atomic<int> requests{0};

BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT: {
        // The second ends the program, as the system would.
        if (requests.fetch_add(1) > 0)
            return FALSE;
        if (LeaveSignals *to = catcher.load())
            QMetaObject::invokeMethod(to, &LeaveSignals::leaveAsked, Qt::QueuedConnection);
        // On close the system ends the program when this returns: the game
        // gets a moment to say goodbye and write its last lines first.
        if (event == CTRL_CLOSE_EVENT)
            Sleep(2000);
        return TRUE;
    }
    default: return FALSE;
    }
}
#else
int wakePipe[2] = {-1, -1};

extern "C" void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // Async-signal-safe; a full pipe has a wake pending already.
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
    errno = saved;
}
#endif

} // namespace

LeaveSignals::LeaveSignals(QObject *parent) : QObject(parent)
{
#ifdef _WIN32
    catcher.store(this);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#else
    if (wakePipe[0] < 0) {
        if (pipe(wakePipe) != 0)
            return;
        for (const int fd : wakePipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    notifier_ = std::make_unique<QSocketNotifier>(wakePipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &LeaveSignals::readPipe);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Back to the default after one: a program that does not leave is ended
    // by the next.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
#endif
}

LeaveSignals::~LeaveSignals()
{
#ifdef _WIN32
    catcher.store(nullptr);
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    requests.store(0);
#else
    // Nobody leaves any more: a request ends the program as it would have.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
#endif
}

void LeaveSignals::readPipe()
{
#ifndef _WIN32
    char bytes[16];
    while (read(wakePipe[0], bytes, sizeof bytes) > 0) {
    }
    emit leaveAsked();
#endif
}

} // namespace poyonpa
