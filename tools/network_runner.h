// poyonpa-sim --host / --join: one side of a network game without a window.
// The script's key and restart lines are the local player's (either key set
// steers its own body); its tick lines count the local clock's frames. It
// prints the trace of the confirmed ticks as the runner prints a script's,
// and ends when its script ends or the other side leaves.
#pragma once

#include "udp/udp_peer.h"

#include <filesystem>
#include <iosfwd>
#include <string>

// The longest a host may be told to wait for a player: a day.
inline constexpr int kMostWaitSeconds = 86400;

namespace poyonpa {

struct NetworkSideOptions {
    UdpPeer::Options udp;
    bool quiet = false;
    std::filesystem::path recordPath; // empty: no recording
    // How long a host waits for a player, in seconds.
    int waitSeconds = 60;
    // Where a report of two games gone out of step is written.
    std::filesystem::path reportFolder = ".";
};

// Makes the application object and plays. Returns the exit status: 0 when
// the game ended by a goodbye, 1 when it ended otherwise, 2 on a bad script.
int runNetworkSide(int argc, char **argv, const NetworkSideOptions &options, const std::filesystem::path &script);

// The runner's words, in English, for whoever reads its error output.
std::string addressProblemText(const net::AddressProblem &problem);
std::string networkProblemText(const NetworkProblem &problem);
std::string endText(const net::PeerEnd &end);
// Who can reach a host, and what to do when nobody can.
std::string verdictText(const internet::Verdict &verdict);
// Nothing heard for `silenceMs`: the game waits.
std::string interruptionText(std::int64_t silenceMs);

} // namespace poyonpa
