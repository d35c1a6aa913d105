#include "reachability.h"

namespace poyonpa::internet {

Verdict judge(const ReachFacts &facts)
{
    Verdict v;
    v.localAddress = facts.localAddress;
    v.localPort = facts.port;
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
    if (!facts.router)
        return verdict(Verdict::Kind::NoRouter);
    const RouterAnswer &router = *facts.router;
    v.openedBy = router.protocol;
    const std::optional<Ipv4> external = router.externalAddress ? router.externalAddress : facts.stunAddress;
    if (!external)
        return verdict(Verdict::Kind::NoRouter);
    if (isCarrierGrade(*external))
        return verdict(Verdict::Kind::CarrierGradeNat);
    // A router whose own address is private, or one the internet sees
    // elsewhere, forwards only to the next NAT.
    if (!isPublic(*external) || (facts.stunAddress && *facts.stunAddress != *external))
        return verdict(Verdict::Kind::BehindAnotherNat);
    v.address = *external;
    v.port = router.externalPort;
    return verdict(Verdict::Kind::Reachable);
}

} // namespace poyonpa::internet
