/*
 * Turns the network layer's game ends, address problems, network problems and a host's reach
 * verdict into sentences for the player. Each goes through QCoreApplication::translate in the
 * NetworkTexts context, so translations apply without a QObject. Every function switches over a
 * kind, and a kind the switch does not list falls out to an empty string, or to a bare "refused"
 * for an unlisted refusal. joinAddressOf serves twice: verdictMessage puts its text into the
 * Reachable sentences, and NetworkPlay passes it on with judged.
 */
#include "ui/network/network_texts.h"

#include <QCoreApplication>

namespace poyonpa {

namespace {

// Always 16 lowercase hex digits, zero-padded, so two 64-bit values of different size line up when
// compared: 255 gives 00000000000000ff.
QString hex(std::uint64_t value) { return QStringLiteral("%1").arg(value, 16, 16, QLatin1Char('0')); }

} // namespace

// None gives an empty text. Silent and NoAnswer give their bounds in whole seconds by integer
// division of the millisecond constants, so a bound of 10500 ms would read 10 s. A refusal names
// what differs on each side, here then at the host, and Full reads the same whether it comes as an
// end or as a refusal.
QString endMessage(const net::PeerEnd &end)
{
    using net::EndReason, net::RefuseReason;
    switch (end.reason) {
    case EndReason::None: return {};
    case EndReason::LocalQuit: return QCoreApplication::translate("NetworkTexts", "network game left");
    case EndReason::OtherQuit: return QCoreApplication::translate("NetworkTexts", "the other player left the game");
    case EndReason::Silent:
        return QCoreApplication::translate(
                   "NetworkTexts", "the other player is gone: nothing heard for %1 s (the game ends at tick %2)")
            .arg(net::kGoneAfterMs / 1000)
            .arg(end.tick);
    case EndReason::NoAnswer:
        return QCoreApplication::translate("NetworkTexts",
                                           "no answer from %1 in %2 s: probably the host's router lets no game in "
                                           "(its port is not forwarded), or nobody hosts there")
            .arg(QString::fromStdString(end.triedAddress))
            .arg(net::kNoAnswerAfterMs / 1000);
    case EndReason::Full: return QCoreApplication::translate("NetworkTexts", "the host already has a player");
    case EndReason::Refused:
        switch (end.refusal) {
        case RefuseReason::Protocol:
            return QCoreApplication::translate("NetworkTexts", "refused: network protocol %1 here, %2 at the host")
                .arg(end.ourProtocol)
                .arg(end.theirProtocol);
        case RefuseReason::GameVersion:
            return QCoreApplication::translate("NetworkTexts", "refused: game version %1 here, %2 at the host")
                .arg(QString::fromStdString(end.ourVersion), QString::fromStdString(end.theirVersion));
        case RefuseReason::Rules:
            return QCoreApplication::translate("NetworkTexts", "refused: rules %1 here, %2 at the host")
                .arg(hex(end.ourRules), hex(end.theirRules));
        case RefuseReason::Full: return QCoreApplication::translate("NetworkTexts", "the host already has a player");
        }
        return QCoreApplication::translate("NetworkTexts", "refused");
    // The other side's digest may not have arrived; it is optional and then reads "unknown" in
    // place of a hex value.
    case EndReason::OutOfStep:
        return QCoreApplication::translate("NetworkTexts",
                                           "the two games went out of step at tick %1 (digest %2 here, %3 there)")
            .arg(end.tick)
            .arg(hex(end.ourDigest),
                 end.theirDigest ? hex(*end.theirDigest) : QCoreApplication::translate("NetworkTexts", "unknown"));
    }
    return {};
}

// Each kind that carries text quotes back the part of the address that failed, as the player typed
// it.
QString addressProblemMessage(const net::AddressProblem &problem)
{
    switch (problem.kind) {
    case net::AddressProblem::Kind::NotAPort:
        return QCoreApplication::translate("NetworkTexts", "not a port (1 to 65535): %1")
            .arg(QString::fromStdString(problem.text));
    case net::AddressProblem::Kind::NoClosingBracket:
        return QCoreApplication::translate("NetworkTexts", "no closing ] in %1")
            .arg(QString::fromStdString(problem.text));
    case net::AddressProblem::Kind::NotAnAddress:
        return QCoreApplication::translate("NetworkTexts", "not an address: %1")
            .arg(QString::fromStdString(problem.text));
    case net::AddressProblem::Kind::NoAddress: return QCoreApplication::translate("NetworkTexts", "no address to join");
    }
    return {};
}

// A host that is not found gets the resolver's detail after a colon only when there is some.
QString networkProblemMessage(const NetworkProblem &problem)
{
    switch (problem.kind) {
    case NetworkProblem::Kind::HostNotFound:
        if (problem.detail.isEmpty())
            return QCoreApplication::translate("NetworkTexts", "cannot find %1").arg(problem.name);
        return QCoreApplication::translate("NetworkTexts", "cannot find %1: %2").arg(problem.name, problem.detail);
    case NetworkProblem::Kind::PortNotOpened:
        return QCoreApplication::translate("NetworkTexts", "cannot open UDP port %1: %2")
            .arg(problem.port)
            .arg(problem.detail);
    }
    return {};
}

// Only a Reachable verdict gives an address. The text is the address's own text, a colon and the
// port, the form the Join field parses.
QString joinAddressOf(const internet::Verdict &verdict)
{
    if (verdict.kind != internet::Verdict::Kind::Reachable)
        return {};
    return QStringLiteral("%1:%2").arg(QString::fromStdString(verdict.address.text())).arg(verdict.port);
}

// The three Reachable texts differ only in how the port got open. NoRouter and RouterRefused name
// the local address, or "this machine" when it is unknown, as the machine to forward to. NoRouter
// adds where players would then join only when a public address was learnt, reusing the local
// port. CarrierGradeNat needs no numbers.
QString verdictMessage(const internet::Verdict &verdict)
{
    using Kind = internet::Verdict::Kind;
    using internet::MappingProtocol;
    switch (verdict.kind) {
    case Kind::Reachable:
        switch (verdict.openedBy) {
        case MappingProtocol::Upnp:
            return QCoreApplication::translate("NetworkTexts",
                                               "Players join at %1: the router opened the port over UPnP.")
                .arg(joinAddressOf(verdict));
        case MappingProtocol::NatPmp:
            return QCoreApplication::translate("NetworkTexts",
                                               "Players join at %1: the router opened the port over NAT-PMP.")
                .arg(joinAddressOf(verdict));
        case MappingProtocol::None:
            return QCoreApplication::translate(
                       "NetworkTexts",
                       "Players join at %1, this machine's own address; a firewall may still stop them.")
                .arg(joinAddressOf(verdict));
        }
        return {};
    case Kind::NoRouter: {
        const QString local = verdict.localAddress ? QString::fromStdString(verdict.localAddress->text())
                                                   : QCoreApplication::translate("NetworkTexts", "this machine");
        QString text = QCoreApplication::translate(
                           "NetworkTexts",
                           "Nobody outside can join: no router answered. Forward UDP port %1 to %2 in your router by "
                           "hand, or let your friend host.")
                           .arg(verdict.localPort)
                           .arg(local);
        if (verdict.publicAddress)
            text += QLatin1Char(' ') + QCoreApplication::translate("NetworkTexts", "Players then join at %1:%2.")
                                           .arg(QString::fromStdString(verdict.publicAddress->text()))
                                           .arg(verdict.localPort);
        return text;
    }
    case Kind::RouterRefused:
        return QCoreApplication::translate("NetworkTexts",
                                           "Nobody outside can join: the router answered but forwards nothing (its own "
                                           "address may be shared with other homes). Forward UDP port %1 to %2 in your "
                                           "router by hand, or let your friend host.")
            .arg(verdict.localPort)
            .arg(verdict.localAddress ? QString::fromStdString(verdict.localAddress->text())
                                      : QCoreApplication::translate("NetworkTexts", "this machine"));
    case Kind::BehindAnotherNat:
        return QCoreApplication::translate(
                   "NetworkTexts",
                   "Nobody outside can join: your router is behind another NAT. Forward UDP port %1 on both routers, "
                   "or let your friend host.")
            .arg(verdict.localPort);
    case Kind::CarrierGradeNat:
        return QCoreApplication::translate(
            "NetworkTexts",
            "Nobody outside can join: your provider shares one address among many homes (carrier-grade NAT). "
            "Let your friend host, or ask the provider for an address of your own.");
    }
    return {};
}

} // namespace poyonpa
