#include "leave_request.h"

#include <atomic>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

namespace poyonpa::net {

namespace {

// Lock-free, so that the handler may set it.
std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

#ifdef _WIN32
BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: requested.store(true); return TRUE;
    case CTRL_CLOSE_EVENT:
        // The system ends the program when this returns: the game gets a
        // moment to say goodbye and write its last lines first.
        requested.store(true);
        Sleep(2000);
        return TRUE;
    default: return FALSE;
    }
}
#else
extern "C" void onSignal(int) { requested.store(true); }
#endif

} // namespace

void catchLeaveRequests()
{
#ifdef _WIN32
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#else
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Back to the default after one: a game that does not leave is ended by
    // the next.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
#endif
}

bool leaveRequested() { return requested.load(); }

} // namespace poyonpa::net
