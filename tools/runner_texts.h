// The runner's words on a network game, in English, for whoever reads its
// error output.
#pragma once

#include "network/network_session.h"

#include <string>

namespace poyonpa {

std::string addressProblemText(const net::AddressProblem &problem);
std::string endText(const net::SessionEnd &end);
// Who can reach a host, and what to do when nobody can.
std::string verdictText(const internet::Verdict &verdict);
// Nothing heard for `seconds`: the game waits.
std::string interruptionText(std::int64_t seconds);

} // namespace poyonpa
