#include "port_mapper.h"

#include <chrono>

namespace poyonpa::internet {

PortMapper::PortMapper(std::vector<std::unique_ptr<HomeRouter>> routers, std::uint16_t port, int leaseSeconds,
                       Answered answered, Renewed renewed)
    : routers_(std::move(routers)), port_(port), leaseSeconds_(leaseSeconds), answered_(std::move(answered)),
      renewed_(std::move(renewed))
{
    thread_ = std::thread([this] { run(); });
}

PortMapper::~PortMapper()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::vector<std::unique_ptr<HomeRouter>> PortMapper::homeRouters()
{
    std::vector<std::unique_ptr<HomeRouter>> routers;
    if (auto upnp = makeUpnpRouter(kUpnpDiscoverMs))
        routers.push_back(std::move(upnp));
    if (auto natpmp = makeNatPmpRouter(kNatPmpWaitMs))
        routers.push_back(std::move(natpmp));
    return routers;
}

void PortMapper::run()
{
    const auto stopping = [this] {
        std::lock_guard lock(mutex_);
        return stopping_;
    };
    HomeRouter *holder = nullptr;
    std::optional<RouterAnswer> answer;
    std::optional<Ipv4> local;
    for (const auto &router : routers_) {
        if (stopping())
            break;
        answer = router->forward(port_, leaseSeconds_);
        if (!local)
            local = router->localAddress();
        if (answer) {
            holder = router.get();
            break;
        }
    }
    if (answered_)
        answered_(answer, local);
    if (!holder)
        return;
    const auto renewEvery = std::chrono::milliseconds(std::int64_t(leaseSeconds_) * 1000 / 2);
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, renewEvery, [this] { return stopping_; })) {
        lock.unlock();
        const bool ok = holder->forward(port_, leaseSeconds_).has_value();
        if (renewed_)
            renewed_(ok);
        lock.lock();
    }
    lock.unlock();
    holder->remove();
}

} // namespace poyonpa::internet
