#include "home_router.h"

#ifdef POYONPA_WITH_MINIUPNPC
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>

#include <string>
#endif

namespace poyonpa::internet {

HomeRouter::~HomeRouter() = default;

#ifdef POYONPA_WITH_MINIUPNPC

namespace {

// The error a router gives when it keeps forwards only until it restarts.
constexpr int kOnlyPermanentLeases = 725;

class UpnpRouter final : public HomeRouter {
public:
    explicit UpnpRouter(int discoverMs) : discoverMs_(discoverMs) {}
    ~UpnpRouter() override
    {
        if (found_)
            FreeUPNPUrls(&urls_);
    }

    std::optional<RouterAnswer> forward(std::uint16_t port, int leaseSeconds) override
    {
        if (!found_ && !discover())
            return std::nullopt;
        RouterAnswer answer;
        answer.protocol = MappingProtocol::Upnp;
        answer.externalPort = port;
        char external[40] = {};
        if (UPNP_GetExternalIPAddress(urls_.controlURL, data_.first.servicetype, external) == UPNPCOMMAND_SUCCESS)
            answer.externalAddress = parseIpv4(external);
        const std::string portText = std::to_string(port);
        int result =
            UPNP_AddPortMapping(urls_.controlURL, data_.first.servicetype, portText.c_str(), portText.c_str(),
                                lanAddress_, kDescription, "UDP", nullptr, std::to_string(leaseSeconds).c_str());
        // A router that keeps forwards only until it restarts gets one that
        // names itself as ours: should the game crash, the next host on the
        // port takes it over, and anyone reading the router's list can tell
        // whose it is.
        if (result == kOnlyPermanentLeases) {
            result = UPNP_AddPortMapping(urls_.controlURL, data_.first.servicetype, portText.c_str(), portText.c_str(),
                                         lanAddress_, kUntilRemovedDescription, "UDP", nullptr, "0");
            answer.untilRemoved = true;
        }
        answer.forwarded = result == UPNPCOMMAND_SUCCESS;
        if (answer.forwarded)
            port_ = port;
        return answer;
    }

    std::optional<Ipv4> localAddress() const override { return found_ ? parseIpv4(lanAddress_) : std::nullopt; }

    void remove() override
    {
        if (!found_ || port_ == 0)
            return;
        UPNP_DeletePortMapping(urls_.controlURL, data_.first.servicetype, std::to_string(port_).c_str(), "UDP",
                               nullptr);
        port_ = 0;
    }

private:
    static constexpr const char *kDescription = "poyonpa";
    static constexpr const char *kUntilRemovedDescription = "poyonpa (the game removes it when it ends)";

    bool discover()
    {
        int error = 0;
        // Only gateways are asked for, once: asking every kind of device in
        // turn would wait the whole time for each kind where none answers.
        // Newer gateways answer for the first version too.
        UPNPDev *devices = upnpDiscoverDevice("urn:schemas-upnp-org:device:InternetGatewayDevice:1", discoverMs_,
                                              nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
        if (!devices)
            return false;
        const int kind = UPNP_GetValidIGD(devices, &urls_, &data_, lanAddress_, sizeof lanAddress_);
        freeUPNPDevlist(devices);
        // 1: connected; 2: says it is not, which some routers say wrongly.
        if (kind == 1 || kind == 2) {
            found_ = true;
            return true;
        }
        if (kind != 0)
            FreeUPNPUrls(&urls_);
        return false;
    }

    int discoverMs_;
    bool found_ = false;
    UPNPUrls urls_{};
    IGDdatas data_{};
    char lanAddress_[64] = {};
    std::uint16_t port_ = 0;
};

} // namespace

std::unique_ptr<HomeRouter> makeUpnpRouter(int discoverMs) { return std::make_unique<UpnpRouter>(discoverMs); }

#else

std::unique_ptr<HomeRouter> makeUpnpRouter(int) { return nullptr; }

#endif

} // namespace poyonpa::internet
