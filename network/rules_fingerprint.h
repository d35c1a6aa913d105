// A number that two games share only if their rules play alike: the digest
// of the match after a fixed game played headless. Two builds whose rules
// differ anywhere this game reaches would go out of step at once; they are
// refused at the handshake instead.
#pragma once

#include <cstdint>

namespace poyonpa::net {

std::uint64_t rulesFingerprint();

} // namespace poyonpa::net
