// poyonpa-sim --host / --join: one side of a network game without a window.
// The script's key and restart lines are the local player's (either key set
// steers its own body); its tick lines count the local clock's frames. It
// prints the trace of the confirmed ticks as the runner prints a script's,
// and ends when its script ends or the other side leaves.
#pragma once

#include "udp_peer.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace poyonpa {

struct HeadlessPeerOptions {
    UdpPeer::Options network;
    bool quiet = false;
    std::string recordPath; // empty: no recording
    // How long a host waits for a player, in seconds.
    int waitSeconds = 60;
    // Where a report of two games gone out of step is written.
    std::string reportFolder = ".";
};

// Needs the application object. Returns the exit status: 0 when the game
// ended by a goodbye, 1 when it ended otherwise, 2 on a bad script or
// options.
int runHeadlessPeer(const HeadlessPeerOptions &options, std::istream &script, std::ostream &out, std::ostream &err);

} // namespace poyonpa

namespace poyonpa {

// The runner's command line asks for a network game (--host or --join).
bool asksForNetworkGame(const std::vector<std::string> &args);
// poyonpa-sim --host [PORT] | --join ADDRESS[:PORT], [--delay TICKS]
// [--window TICKS] [--record FILE] [--wait SECONDS] [--quiet] SCRIPT:
// reads the options (UTF-8), makes the application object and plays.
int runNetworkCommandLine(int argc, char **argv, const std::vector<std::string> &args);
inline constexpr const char *kNetworkUsage =
    "       poyonpa-sim --host [PORT] [OPTIONS] SCRIPT\n"
    "       poyonpa-sim --join ADDRESS[:PORT] [OPTIONS] SCRIPT\n"
    "         OPTIONS: --delay TICKS (0-10) --window TICKS (0-40) --record FILE --wait SECONDS --quiet\n";

} // namespace poyonpa
