/*
 * Keeps a port forwarded from a detached thread per mapper, so the game's thread never blocks on a
 * router. The thread asks the routers in order and posts one first piece of news. If a router
 * forwarded the port, the thread then waits for renewal requests or a stop, posting each renewal's
 * answer. On stop it takes the forward back. Mapper and thread share a Mailbox through shared_ptr,
 * and a program-wide count of held forwards lets awaitTakenBack wait for the removals.
 */
#include "port_mapper.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace poyonpa::internet {

namespace {

// What a mapper's thread shares with its owner. Both hold it, so that either
// may end first.
struct Mailbox {
    // Guards every field below; `wake` is signalled on any change to `stopping` or `renewalAsked`.
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    bool renewalAsked = false;
    std::vector<MapperNews> news;
};

// How many forwards the program's mapper threads hold. Never destroyed: a
// thread may still take its forward back after main() has returned.
struct HeldForwards {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;

    void add(int n)
    {
        {
            std::lock_guard lock(mutex);
            count += n;
        }
        changed.notify_all();
    }
};

HeldForwards &heldForwards()
{
    static auto *held = new HeldForwards;
    return *held;
}

void keepForwarded(const std::shared_ptr<Mailbox> &box, const std::vector<std::unique_ptr<HomeRouter>> &routers,
                   std::uint16_t port, int leaseSeconds)
{
    // Checked before each router, since each forward call blocks: a mapper destroyed mid-search
    // stops after the current router.
    const auto stopping = [&box] {
        std::lock_guard lock(box->mutex);
        return box->stopping;
    };
    HomeRouter *holder = nullptr;
    MapperNews first;
    for (const auto &router : routers) {
        if (stopping())
            break;
        const std::optional<RouterAnswer> said = router->forward(port, leaseSeconds);
        // The first router that reports an address supplies it, even if it then refuses.
        if (!first.local)
            first.local = router->localAddress();
        if (said && said->forwarded) {
            first.answer = said;
            holder = router.get();
            // Counted before the news is posted, so awaitTakenBack cannot miss a forward the owner
            // already knows of.
            heldForwards().add(1);
            break;
        }
        // The first refusal is kept; a silent router (nullopt) never replaces it.
        if (said && !first.answer)
            first.answer = said;
    }
    std::unique_lock lock(box->mutex);
    box->news.push_back(first);
    // Nothing forwarded: the thread ends after its one piece of news, holding no forward.
    if (!holder)
        return;
    for (;;) {
        // The flags persist, so a renew() or stop issued before the thread reaches this wait is
        // still seen.
        box->wake.wait(lock, [&box] { return box->stopping || box->renewalAsked; });
        // A stop wins over a pending renewal.
        if (box->stopping)
            break;
        box->renewalAsked = false;
        // Unlocked across the blocking call, so takeNews, renew and the destructor never wait on a
        // router.
        lock.unlock();
        MapperNews renewed;
        renewed.renewal = true;
        renewed.answer = holder->forward(port, leaseSeconds);
        lock.lock();
        box->news.push_back(renewed);
    }
    lock.unlock();
    holder->remove();
    // Dropped only after remove() returns, so a count of zero means every forward is back.
    heldForwards().add(-1);
}

class ThreadedMapper final : public PortMapper {
public:
    ThreadedMapper(std::vector<std::unique_ptr<HomeRouter>> routers, std::uint16_t port, int leaseSeconds)
        : box_(std::make_shared<Mailbox>()), leaseSeconds_(leaseSeconds)
    {
        // The routers go with the thread and end with it.
        std::thread([box = box_, routers = std::move(routers), port, leaseSeconds] {
            keepForwarded(box, routers, port, leaseSeconds);
        }).detach();
    }

    // Does not join: the detached thread keeps the mailbox alive and finishes on its own.
    ~ThreadedMapper() override
    {
        {
            std::lock_guard lock(box_->mutex);
            box_->stopping = true;
        }
        box_->wake.notify_all();
    }

    std::vector<MapperNews> takeNews() override
    {
        std::lock_guard lock(box_->mutex);
        return std::exchange(box_->news, {});
    }

    void renew() override
    {
        {
            std::lock_guard lock(box_->mutex);
            // Several requests made before the thread wakes become one renewal.
            box_->renewalAsked = true;
        }
        box_->wake.notify_all();
    }

    int leaseSeconds() const override { return leaseSeconds_; }

private:
    std::shared_ptr<Mailbox> box_;
    int leaseSeconds_;
};

} // namespace

PortMapper::~PortMapper() = default;

std::unique_ptr<PortMapper> PortMapper::start(std::vector<std::unique_ptr<HomeRouter>> routers, std::uint16_t port,
                                              int leaseSeconds)
{
    return std::make_unique<ThreadedMapper>(std::move(routers), port, leaseSeconds);
}

std::vector<std::unique_ptr<HomeRouter>> PortMapper::homeRouters()
{
    std::vector<std::unique_ptr<HomeRouter>> routers;
    // Either factory may return null; UPnP goes first, so it is asked first.
    if (auto upnp = makeUpnpRouter(kUpnpDiscoverMs))
        routers.push_back(std::move(upnp));
    if (auto natpmp = makeNatPmpRouter(kNatPmpWaitMs))
        routers.push_back(std::move(natpmp));
    return routers;
}

bool PortMapper::awaitTakenBack(std::chrono::milliseconds within)
{
    HeldForwards &held = heldForwards();
    std::unique_lock lock(held.mutex);
    // Returns at once when the count is already zero; on timeout it gives the predicate's last
    // value.
    return held.changed.wait_for(lock, within, [&held] { return held.count == 0; });
}

} // namespace poyonpa::internet
