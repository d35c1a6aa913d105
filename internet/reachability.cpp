#include "reachability.h"

namespace poyonpa::internet {

Verdict judge(const ReachFacts &facts)
{
    Verdict v;
    v.localAddress = facts.localAddress;
    v.localPort = facts.port;
    // A shared or private address named as the one to join would send a
    // friend nowhere.
    if (facts.stunAddress && isPublic(*facts.stunAddress))
        v.publicAddress = facts.stunAddress;
    const auto verdict = [&v](Verdict::Kind kind) {
        v.kind = kind;
        return v;
    };
    // No router between this machine and the internet.
    if (facts.localAddress && isPublic(*facts.localAddress)) {
        v.address = *facts.localAddress;
        v.port = facts.port;
        return verdict(Verdict::Kind::Reachable);
    }
    if (facts.localAddress && isCarrierGrade(*facts.localAddress))
        return verdict(Verdict::Kind::CarrierGradeNat);
    if (!facts.router) {
        if (facts.stunAddress && isCarrierGrade(*facts.stunAddress))
            return verdict(Verdict::Kind::CarrierGradeNat);
        return verdict(facts.routerAsked ? Verdict::Kind::NoRouter : Verdict::Kind::NoRouterAsked);
    }
    const RouterAnswer &router = *facts.router;
    v.openedBy = router.protocol;
    const std::optional<Ipv4> external = router.externalAddress ? router.externalAddress : facts.stunAddress;
    if (!external) {
        if (!router.forwarded)
            return verdict(Verdict::Kind::RouterRefused);
        if (facts.forwardLost)
            return verdict(Verdict::Kind::ForwardLost);
        v.port = router.externalPort;
        v.untilRemoved = router.untilRemoved;
        return verdict(Verdict::Kind::AddressUntold);
    }
    if (isCarrierGrade(*external))
        return verdict(Verdict::Kind::CarrierGradeNat);
    // A router whose own address is private, or one the internet sees
    // elsewhere, forwards only to the next NAT.
    if (!isPublic(*external) || (facts.stunAddress && *facts.stunAddress != *external))
        return verdict(Verdict::Kind::BehindAnotherNat);
    if (!router.forwarded)
        return verdict(Verdict::Kind::RouterRefused);
    if (facts.forwardLost)
        return verdict(Verdict::Kind::ForwardLost);
    v.address = *external;
    v.port = router.externalPort;
    v.untilRemoved = router.untilRemoved;
    return verdict(Verdict::Kind::Reachable);
}

} // namespace poyonpa::internet
