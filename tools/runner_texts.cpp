/*
 * Turns the network layer's outcomes into English messages for the runner's error output: an
 * address that cannot be parsed, how reachable a host is, a link that has gone quiet, and how a
 * session ended. Each function switches over an enum kind and builds one string from the fields
 * that kind carries, such as ports, addresses, protocol numbers or digests. A kind value the
 * switch does not name falls through to an empty string.
 */
#include "runner_texts.h"

namespace poyonpa {

std::string addressProblemText(const net::AddressProblem &problem)
{
    // Every message but NoAddress quotes the text that failed, so the user sees what they typed.
    const std::string &text = problem.text;
    switch (problem.kind) {
    case net::AddressProblem::Kind::NotAPort: return "not a port (1 to 65535): " + text;
    case net::AddressProblem::Kind::NoClosingBracket: return "no closing ] in " + text;
    case net::AddressProblem::Kind::NotAnAddress: return "not an address: " + text;
    case net::AddressProblem::Kind::NoAddress: return "no address to join";
    }
    // Reached only for a kind value outside the named cases; the caller then gets an empty
    // message.
    return {};
}

std::string verdictText(const internet::Verdict &verdict)
{
    using Kind = internet::Verdict::Kind;
    using internet::MappingProtocol;
    // localPort is the port to forward by hand; the Reachable and AddressUntold texts quote
    // verdict.port instead.
    const std::string port = std::to_string(verdict.localPort);
    // Any value other than NatPmp is named UPnP, so a verdict with nothing opened must not print
    // this; Reachable checks for None first.
    const std::string protocol = verdict.openedBy == MappingProtocol::NatPmp ? "NAT-PMP" : "UPnP";
    // Without a known local address, the advice says to forward to "this machine".
    const std::string local = verdict.localAddress ? verdict.localAddress->text() : std::string("this machine");
    // Where to join once forwarded by hand, when a STUN server told it.
    const std::string thenJoin =
        verdict.publicAddress ? " (players then join at " + verdict.publicAddress->text() + ':' + port + ")" : "";
    switch (verdict.kind) {
    case Kind::Reachable: {
        // With port 7000 this begins "players join at <address>:7000", and each branch below adds
        // how the port came to be open.
        const std::string at = "players join at " + verdict.address.text() + ':' + std::to_string(verdict.port);
        // None means no router mapped anything, so the address is the machine's own and a firewall
        // can still stop players.
        if (verdict.openedBy == MappingProtocol::None)
            return at + " (this machine's own address; a firewall may still stop them)";
        // untilRemoved adds that the mapping lasts until the game itself removes it.
        if (verdict.untilRemoved)
            return at + " (the router opened the port over " + protocol +
                   " and keeps it open until the game closes it)";
        return at + " (the router opened the port over " + protocol + ")";
    }
    case Kind::AddressUntold:
        return "players join at your home's public address, port " + std::to_string(verdict.port) +
               " (the router opened the port over " + protocol + " but did not say the address the internet sees)";
    case Kind::NoRouter:
        return "nobody outside can join: no router answered; forward UDP port " + port + " to " + local +
               " in your router by hand" + thenJoin + ", or let your friend host";
    case Kind::NoRouterAsked:
        return "nobody outside can join: no router was asked (port mapping is off); forward UDP port " + port + " to " +
               local + " in your router by hand" + thenJoin + ", or let your friend host";
    case Kind::ForwardLost:
        return "nobody outside can join now: the router no longer renews the forward of UDP port " + port + " (" +
               protocol + "); the game keeps asking; or forward the port to " + local + " in your router by hand";
    case Kind::RouterRefused:
        return "nobody outside can join: the router answered but forwards nothing (its own address may be shared "
               "with other homes); forward UDP port " +
               port + " to " + local + " in your router by hand, or let your friend host";
    case Kind::BehindAnotherNat:
        return "nobody outside can join: your router is behind another NAT; forward UDP port " + port +
               " on both routers, or let your friend host";
    case Kind::CarrierGradeNat:
        return "nobody outside can join: your provider shares one address among many homes (carrier-grade NAT, "
               "100.64.0.0/10); let your friend host, or ask the provider for an address of your own";
    }
    // Fallback for a kind value outside the named cases.
    return {};
}

// The count is printed as given: 12 gives "link interrupted, 12 s".
std::string interruptionText(std::int64_t seconds) { return "link interrupted, " + std::to_string(seconds) + " s"; }

std::string endText(const net::SessionEnd &ended)
{
    using net::EndReason, net::RefuseReason;
    // The reason lives in the PeerEnd; the SessionEnd adds what only the session knows, such as
    // the report file and the lookup detail.
    const net::PeerEnd &end = ended.how;
    switch (end.reason) {
    case EndReason::None: return {};
    case EndReason::LocalQuit: return "network game left";
    case EndReason::OtherQuit: return "the other player left the game";
    case EndReason::Silent:
        // The timeouts are in milliseconds and are divided by 1000 with integer division, so any
        // fraction of a second is dropped.
        return "the other player is gone: nothing heard for " + std::to_string(net::kGoneAfterMs / 1000) +
               " s (the game ends at tick " + std::to_string(end.tick) + ")";
    case EndReason::NoAnswer:
        return "no answer from " + end.triedAddress + " in " + std::to_string(net::kNoAnswerAfterMs / 1000) +
               " s: probably the host's router lets no game in (its port is not forwarded), or nobody hosts there";
    case EndReason::Full: return "the host already has a player";
    case EndReason::Refused:
        // A refusal carries its own reason, and each text sets this side's value against the
        // host's.
        switch (end.refusal) {
        case RefuseReason::Protocol:
            return "refused: network protocol " + std::to_string(end.ourProtocol) + " here, " +
                   std::to_string(end.theirProtocol) + " at the host";
        case RefuseReason::GameVersion:
            return "refused: game version " + end.ourVersion + " here, " + end.theirVersion + " at the host";
        case RefuseReason::Rules:
            return "refused: rules " + net::hexDigits(end.ourRules) + " here, " + net::hexDigits(end.theirRules) +
                   " at the host";
        case RefuseReason::Full: return "the host already has a player";
        }
        // Fallback for a refusal reason not named above.
        return "refused";
    case EndReason::OutOfStep: {
        // The path's UTF-8 form holds char8_t, so it is copied byte for byte into a std::string
        // before it can be joined to the rest.
        const std::u8string report = ended.reportPath.u8string();
        const std::string path(report.begin(), report.end());
        // theirDigest is optional and reads "unknown" when the other side's digest is not known;
        // reportWritten picks the tail: the report's path, or that path with the reason it could
        // not be written.
        return "the two games went out of step at tick " + std::to_string(end.tick) + " (digest " +
               net::hexDigits(end.ourDigest) + " here, " +
               (end.theirDigest ? net::hexDigits(*end.theirDigest) : std::string("unknown")) + " there)" +
               (ended.reportWritten ? "; report written to " + path
                                    : "; no report: cannot write " + path + ": " + ended.reportProblem);
    }
    case EndReason::HostNotFound:
        // The lookup detail is appended only when there is one.
        return "cannot find " + end.triedAddress +
               (ended.lookupDetail.empty() ? std::string() : ": " + ended.lookupDetail);
    case EndReason::NoPlayer: return "no player joined";
    }
    return {};
}

} // namespace poyonpa
