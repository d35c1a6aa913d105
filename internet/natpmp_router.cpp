/*
 * Implements HomeRouter over NAT-PMP with libnatpmp when POYONPA_WITH_NATPMP is defined; otherwise
 * the factory returns nullptr. The first forward() opens the library's socket, which stays open
 * for renewals and remove(). Each request waits through answer(), which gives the router at most
 * waitMs_. port_ remembers what was forwarded so remove() can take it back.
 */
#include "home_router.h"

#ifdef POYONPA_WITH_NATPMP
#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/select.h>
#endif
#include <natpmp.h>

#include <chrono>
#endif

namespace poyonpa::internet {

#ifdef POYONPA_WITH_NATPMP

namespace {

class NatPmpRouter final : public HomeRouter {
public:
    explicit NatPmpRouter(int waitMs) : waitMs_(waitMs) {}
    ~NatPmpRouter() override
    {
        if (open_)
            closenatpmp(&natpmp_);
    }

    std::optional<RouterAnswer> forward(std::uint16_t port, int leaseSeconds) override
    {
        if (!open_) {
            // Passing zero for forcegw lets the library find the default gateway itself.
            if (initnatpmp(&natpmp_, 0, 0) != 0)
                return std::nullopt;
            open_ = true;
        }
        natpmpresp_t response{};
        // The public port asked for is the private one; the router may grant another, read back
        // below.
        if (sendnewportmappingrequest(&natpmp_, NATPMP_PROTOCOL_UDP, port, port, std::uint32_t(leaseSeconds)) < 0)
            return std::nullopt;
        const Heard mapping = answer(response);
        if (mapping == Heard::Nothing)
            return std::nullopt;
        RouterAnswer a;
        a.protocol = MappingProtocol::NatPmp;
        // A Refusal still yields an answer, with forwarded false, because a router did reply.
        a.forwarded = mapping == Heard::Answer && response.type == NATPMP_RESPTYPE_UDPPORTMAPPING;
        if (a.forwarded) {
            port_ = port;
            a.externalPort = response.pnu.newportmapping.mappedpublicport;
            // The router may grant a lease of its own choosing.
            if (int(response.pnu.newportmapping.lifetime) != leaseSeconds)
                a.leaseSeconds = int(response.pnu.newportmapping.lifetime);
        }
        // The public address is asked for even after a refusal and reuses response; if this fails,
        // externalAddress stays unset and the call still succeeds.
        if (sendpublicaddressrequest(&natpmp_) >= 0 && answer(response) == Heard::Answer &&
            response.type == NATPMP_RESPTYPE_PUBLICADDRESS)
            a.externalAddress = Ipv4{ntohl(response.pnu.publicaddress.addr.s_addr)};
        return a;
    }

    void remove() override
    {
        if (!open_ || port_ == 0)
            return;
        // A lifetime of 0 takes the forward back.
        natpmpresp_t response{};
        // The public port is 0 as well.
        if (sendnewportmappingrequest(&natpmp_, NATPMP_PROTOCOL_UDP, port_, 0, 0) >= 0)
            answer(response);
        // Cleared whether or not the router answered, so a second remove() sends nothing.
        port_ = 0;
    }

private:
    enum class Heard { Nothing, Answer, Refusal };
    // The library retries on its own schedule for a minute; the game waits
    // only `waitMs_` for the router.
    Heard answer(natpmpresp_t &response)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs_);
        for (;;) {
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::milliseconds(0))
                return Heard::Nothing;
            timeval timeout{};
            if (getnatpmprequesttimeout(&natpmp_, &timeout) < 0)
                return Heard::Nothing;
            const long leftUs = long(std::chrono::duration_cast<std::chrono::microseconds>(left).count());
            // The library's timeout is capped by the time left: with waitMs_ 250 and a library
            // timeout of 1 s, select waits 0 s and 250000 µs.
            if (long(timeout.tv_sec) * 1000000 + long(timeout.tv_usec) > leftUs) {
                timeout.tv_sec = leftUs / 1000000;
                timeout.tv_usec = leftUs % 1000000;
            }
            fd_set read;
            FD_ZERO(&read);
            FD_SET(natpmp_.s, &read);
            // select's result is ignored; the read decides, returning NATPMP_TRYAGAIN while
            // nothing has arrived and resending the request once its retry time is due.
            select(natpmp_.s + 1, &read, nullptr, nullptr, &timeout);
            const int result = readnatpmpresponseorretry(&natpmp_, &response);
            if (result == 0)
                return Heard::Answer;
            // The router's own result codes: it is there, and says no.
            if (result <= NATPMP_ERR_UNDEFINEDERROR && result >= NATPMP_ERR_OUTOFRESOURCES)
                return Heard::Refusal;
            // Any other error, from the socket or the library, counts as no router answering.
            if (result != NATPMP_TRYAGAIN)
                return Heard::Nothing;
        }
    }

    int waitMs_;
    // Set once initnatpmp succeeds; the destructor closes the socket only then.
    bool open_ = false;
    natpmp_t natpmp_{};
    // Zero means nothing is forwarded, and remove() then does nothing.
    std::uint16_t port_ = 0;
};

} // namespace

std::unique_ptr<HomeRouter> makeNatPmpRouter(int waitMs) { return std::make_unique<NatPmpRouter>(waitMs); }

#else

std::unique_ptr<HomeRouter> makeNatPmpRouter(int) { return nullptr; }

#endif

} // namespace poyonpa::internet
