// The handshake: the joiner's hello, the host's judgement of it, and the
// refusal as each side tells it. Only values: the peer sends and decides.
#pragma once

#include "game_end.h"
#include "wire.h"

#include <cstdint>
#include <optional>
#include <string>

namespace poyonpa::net {

// The joiner says hello this often until the host answers.
inline constexpr std::int64_t kHelloEveryMs = 100;

// What a side tells the other about itself.
struct OwnValues {
    std::string gameVersion;
    std::uint64_t rules = 0;
};

Hello helloFrom(const OwnValues &own, std::uint32_t joinerNonce);

// Why the host turns this hello away; nothing when the joiner may play.
std::optional<RefuseReason> refusalFor(const Hello &hello, const OwnValues &own);
Refuse refusal(RefuseReason reason, const OwnValues &own, std::uint32_t joinerNonce);

// A refusal the host sent, said from the joiner's side: its values "here",
// the host's "there".
PeerEnd refusalAsSeenByJoiner(const Hello &hello, const Refuse &refuse);
// The joiner's end on reading the host's refusal (its own values are added
// when the game ends).
PeerEnd endForRefusal(const Refuse &refuse);

} // namespace poyonpa::net
