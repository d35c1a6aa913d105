// How a network game ends, as values: the front-ends turn it into words of
// their own (the window in the player's language, the runner in English).
#pragma once

#include "wire.h"

#include <cstdint>
#include <optional>
#include <string>

namespace poyonpa::net {

enum class EndReason {
    None,
    LocalQuit, // this side left
    OtherQuit, // the other side said goodbye
    Silent,    // nothing heard for kGoneAfterMs
    NoAnswer,  // the host never answered
    Refused,   // the host refused: other versions or rules
    Full,      // the host already has a player
    OutOfStep, // the two matches differ
    // Before any game: the joiner's host has no address, no player came.
    HostNotFound,
    NoPlayer,
};

struct PeerEnd {
    EndReason reason = EndReason::None;
    RefuseReason refusal = RefuseReason::Full;
    // Refused: this side's values and the host's.
    std::uint8_t ourProtocol = kProtocolVersion, theirProtocol = 0;
    std::string ourVersion, theirVersion;
    std::uint64_t ourRules = 0, theirRules = 0;
    // OutOfStep: the first tick whose digests differ, and the two digests
    // (the other's when it came).
    std::int64_t tick = 0;
    std::uint64_t ourDigest = 0;
    std::optional<std::uint64_t> theirDigest;
    // NoAnswer: where the hellos went, as the transport names it.
    std::string triedAddress;
};

inline PeerEnd endOf(EndReason reason)
{
    PeerEnd end;
    end.reason = reason;
    return end;
}

// A digest or a rules fingerprint as both sides' messages and reports
// write it: sixteen hexadecimal digits.
std::string hexDigits(std::uint64_t value);

} // namespace poyonpa::net
