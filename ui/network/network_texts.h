// What the window says of the network, in the player's language: the end
// of a game and the problems of an address, a port or a host.
#pragma once

#include "udp/udp_peer.h"

#include <QString>

namespace poyonpa {

QString endMessage(const net::PeerEnd &end);
QString addressProblemMessage(const net::AddressProblem &problem);
QString networkProblemMessage(const NetworkProblem &problem);
// Who can reach a host, and what to do when nobody can.
QString verdictMessage(const internet::Verdict &verdict);
// Where a friend joins, as it is typed (empty when nobody outside can).
QString joinAddressOf(const internet::Verdict &verdict);

} // namespace poyonpa
