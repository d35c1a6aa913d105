// Whether the internet can reach a host, found out while it waits: its home
// router asked to forward the port, a STUN server asked through the game's
// own socket where it sees the host, and within a few seconds a verdict. The
// forward lasts as long as this object.
#pragma once

#include "internet/port_mapper.h"
#include "internet/reachability.h"
#include "internet/stun_message.h"
#include "udp/udp_peer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QHostInfo;

namespace poyonpa {

// The verdict comes this long after hosting at the latest, with what is
// known by then.
inline constexpr int kVerdictWithinMs = 4500;
// A STUN request is sent again this often until answered.
inline constexpr int kStunAgainMs = 500;

class HostReach final : public QObject {
    Q_OBJECT
public:
    using SendTo = std::function<void(std::span<const std::uint8_t> bytes, const QHostAddress &to, quint16 port)>;
    struct Options {
        quint16 port = 0;
        bool askRouter = true;
        std::optional<net::HostAndPort> stun;
    };
    // With `askRouter`, `routers` are asked in order: the home's are
    // PortMapper::homeRouters().
    HostReach(Options options, std::vector<std::unique_ptr<internet::HomeRouter>> routers, SendTo send,
              QObject *parent = nullptr);
    ~HostReach() override;

    // A datagram that looked like STUN, from `from`:`port`.
    void stunAnswer(std::span<const std::uint8_t> bytes, const QHostAddress &from, quint16 port);

    const std::optional<internet::Verdict> &verdict() const { return verdict_; }
    // Milliseconds from the start to the latest verdict (-1 before).
    qint64 verdictMs() const { return verdictMs_; }

signals:
    // Once every fact is in or the time is up; again if a late answer
    // changes it.
    void judged(const internet::Verdict &verdict);

private:
    Q_SLOT void stunLookedUp(const QHostInfo &info);
    void sendStun();
    void routerAnswered(const std::optional<internet::RouterAnswer> &answer, std::optional<internet::Ipv4> local);
    void judgeWhenKnown(bool timeUp);

    Options options_;
    SendTo send_;
    QElapsedTimer clock_;
    QTimer stunAgain_;
    QTimer deadline_;
    internet::ReachFacts facts_;
    bool routerDone_ = true;
    bool stunDone_ = true;
    bool timeUp_ = false;
    QHostAddress stunServer_;
    internet::StunTransaction transaction_{};
    int stunLookup_ = -1;
    std::optional<internet::Verdict> verdict_;
    qint64 verdictMs_ = -1;
    std::unique_ptr<internet::PortMapper> mapper_;
};

// This machine's address on its way to the internet (the route's source),
// if it has one.
std::optional<internet::Ipv4> outgoingIpv4();

} // namespace poyonpa
