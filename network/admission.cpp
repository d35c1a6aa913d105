/*
 * Builds the handshake values and judges a joiner's hello against this side's own. The host checks
 * protocol, then game version, then rules, and names only the first that differs. Its refusal
 * carries its own version and rules and echoes the joiner's nonce. The joiner turns a refusal into
 * a PeerEnd: with both sides' values when its hello is at hand, or with the host's alone.
 */
#include "admission.h"

namespace poyonpa::net {

Hello helloFrom(const OwnValues &own, std::uint32_t joinerNonce)
{
    Hello hello;
    hello.gameVersion = own.gameVersion;
    hello.rules = own.rules;
    hello.joinerNonce = joinerNonce;
    return hello;
}

std::optional<RefuseReason> refusalFor(const Hello &hello, const OwnValues &own)
{
    if (hello.protocol != kProtocolVersion)
        return RefuseReason::Protocol;
    if (hello.gameVersion != own.gameVersion)
        return RefuseReason::GameVersion;
    if (hello.rules != own.rules)
        return RefuseReason::Rules;
    return std::nullopt;
}

Refuse refusal(RefuseReason reason, const OwnValues &own, std::uint32_t joinerNonce)
{
    Refuse refuse;
    refuse.reason = reason;
    refuse.gameVersion = own.gameVersion;
    refuse.rules = own.rules;
    refuse.joinerNonce = joinerNonce;
    return refuse;
}

PeerEnd refusalAsSeenByJoiner(const Hello &hello, const Refuse &refuse)
{
    PeerEnd end;
    // Here even a Full refusal is reported as Refused, unlike in endForRefusal.
    end.reason = EndReason::Refused;
    end.refusal = refuse.reason;
    end.ourProtocol = hello.protocol;
    end.theirProtocol = refuse.protocol;
    end.ourVersion = hello.gameVersion;
    end.theirVersion = refuse.gameVersion;
    end.ourRules = hello.rules;
    end.theirRules = refuse.rules;
    return end;
}

PeerEnd endForRefusal(const Refuse &refuse)
{
    PeerEnd end;
    // Full has its own end reason; every other refusal reads as Refused.
    end.reason = refuse.reason == RefuseReason::Full ? EndReason::Full : EndReason::Refused;
    end.refusal = refuse.reason;
    end.theirProtocol = refuse.protocol;
    end.theirVersion = refuse.gameVersion;
    end.theirRules = refuse.rules;
    return end;
}

} // namespace poyonpa::net
