// A request from outside to leave a network game as Quit does: SIGTERM or
// SIGINT, or on Windows the console's Ctrl+C, Ctrl+Break or close. The
// handler only raises a flag; the front-end polls it on its own clock and
// leaves in its own time. A second signal ends the program at once, as if
// none were caught.
#pragma once

namespace poyonpa::net {

// From now on; once is enough, again does no harm.
void catchLeaveRequests();
bool leaveRequested();

} // namespace poyonpa::net
