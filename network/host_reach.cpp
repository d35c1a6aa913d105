#include "network/host_reach.h"

namespace poyonpa::net {

HostReach::HostReach(Options options, std::unique_ptr<internet::PortMapper> mapper, SendStun send, std::int64_t nowMs)
    : options_(std::move(options)), mapper_(std::move(mapper)), send_(std::move(send)),
      deadlineMs_(nowMs + kVerdictWithinMs), routerPending_(mapper_ != nullptr), stunPending_(options_.stunAsked)
{
    facts_.port = options_.port;
    facts_.localAddress = options_.localAddress;
    facts_.routerAsked = mapper_ != nullptr;
    judgeWhenKnown();
}

HostReach::~HostReach() = default;

void HostReach::stunServerAt(std::optional<std::string> address, std::int64_t nowMs)
{
    if (!stunPending_ || stunServer_)
        return;
    if (!address) {
        stunPending_ = false;
        judgeWhenKnown();
        return;
    }
    stunServer_ = std::move(address);
    sendStun(nowMs);
}

void HostReach::sendStun(std::int64_t nowMs)
{
    const auto request = internet::stunBindingRequest(options_.transaction);
    send_(request, *stunServer_);
    nextStunMs_ = nowMs + kStunAgainMs;
}

void HostReach::stunAnswer(std::span<const std::uint8_t> bytes, const std::string &from, std::int64_t nowMs)
{
    advance(nowMs);
    // Anyone may send a datagram to the game's port: only the server's
    // answer to our own request counts.
    if (!stunPending_ || !stunServer_ || from != *stunServer_)
        return;
    const std::optional<internet::StunAddress> mapped = internet::stunMappedAddress(bytes, options_.transaction);
    if (!mapped)
        return;
    facts_.stunAddress = mapped->address;
    stunPending_ = false;
    judgeWhenKnown();
}

void HostReach::advance(std::int64_t nowMs)
{
    if (!timeUp_ && nowMs >= deadlineMs_) {
        // A STUN server silent this long is not waited for; a router's late
        // answer still changes the verdict.
        timeUp_ = true;
        stunPending_ = false;
        judgeWhenKnown();
    }
    if (stunPending_ && stunServer_ && nowMs >= nextStunMs_)
        sendStun(nowMs);
    if (mapper_) {
        readRouterNews(nowMs);
        if (renewAtMs_ && nowMs >= *renewAtMs_) {
            renewAtMs_.reset();
            mapper_->renew();
        }
    }
}

void HostReach::readRouterNews(std::int64_t nowMs)
{
    for (const internet::MapperNews &news : mapper_->takeNews()) {
        const bool forwarded = news.answer && news.answer->forwarded;
        if (!news.renewal) {
            routerPending_ = false;
            facts_.router = news.answer;
            // The router's view of this machine beats the route's guess.
            if (news.local)
                facts_.localAddress = news.local;
        } else {
            facts_.forwardLost = !forwarded;
            if (forwarded)
                facts_.router = news.answer;
        }
        if (forwarded && news.answer->untilRemoved)
            renewAtMs_.reset();
        else if (forwarded)
            // Renewed at half the lease: a renewal lost or late still
            // leaves time for the next before the forward lapses.
            renewAtMs_ = nowMs + std::int64_t(news.answer->leaseSeconds > 0 ? news.answer->leaseSeconds
                                                                            : mapper_->leaseSeconds()) *
                                     1000 / 2;
        else if (news.renewal)
            renewAtMs_ = nowMs + kRenewAgainMs;
        judgeWhenKnown();
    }
}

void HostReach::judgeWhenKnown()
{
    if (!timeUp_ && (routerPending_ || stunPending_))
        return;
    verdict_ = internet::judge(facts_);
}

std::optional<internet::Verdict> HostReach::takeVerdict()
{
    if (!verdict_ || verdict_ == told_)
        return std::nullopt;
    told_ = verdict_;
    return told_;
}

} // namespace poyonpa::net
