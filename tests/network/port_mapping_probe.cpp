// Asks for a home router once over UPnP and once over NAT-PMP through the
// libraries linked into the Windows build, and says what came back.
// scripts/test-windows.sh runs it under Wine in a network namespace whose
// router never answers: it exits 0 when both calls return with nothing
// found, 1 when something answered, 2 when a call failed (no socket, no
// router in the routing table).
#include <winsock2.h>

#include <miniupnpc/miniupnpc.h>
#include <natpmp.h>

#include <chrono>
#include <cstdio>

namespace {

// The game waits a second for routers to announce themselves.
constexpr int kDiscoverMilliseconds = 1000;
// libnatpmp alone retries for two minutes; the game gives up far sooner.
constexpr auto kNatPmpCap = std::chrono::seconds(3);

int probeUpnp()
{
    int error = 0;
    UPNPDev *devices = upnpDiscover(kDiscoverMilliseconds, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
    if (devices) {
        std::printf("upnp: a device answered: %s\n", devices->descURL);
        freeUPNPDevlist(devices);
        return 1;
    }
    if (error != UPNPDISCOVER_SUCCESS) {
        std::printf("upnp: upnpDiscover failed (%d)\n", error);
        return 2;
    }
    std::printf("upnp: no device answered in %d ms\n", kDiscoverMilliseconds);
    return 0;
}

int probeNatPmp()
{
    natpmp_t natpmp;
    int status = initnatpmp(&natpmp, 0, 0);
    if (status < 0) {
        std::printf("natpmp: initnatpmp: %s\n", strnatpmperr(status));
        return 2;
    }
    in_addr gateway{};
    gateway.s_addr = natpmp.gateway;
    status = sendpublicaddressrequest(&natpmp);
    natpmpresp_t response;
    const auto deadline = std::chrono::steady_clock::now() + kNatPmpCap;
    while (status >= 0 && std::chrono::steady_clock::now() < deadline) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(natpmp.s, &readable);
        timeval timeout{};
        getnatpmprequesttimeout(&natpmp, &timeout);
        select(0, &readable, nullptr, nullptr, &timeout);
        status = readnatpmpresponseorretry(&natpmp, &response);
        if (status != NATPMP_TRYAGAIN)
            break;
    }
    closenatpmp(&natpmp);
    if (status >= 0) {
        std::printf("natpmp: %s answered\n", inet_ntoa(gateway));
        return 1;
    }
    // A silent router and an unreachable one are the same "no" to the game.
    std::printf("natpmp: no answer from %s (%s)\n", inet_ntoa(gateway),
                status == NATPMP_TRYAGAIN ? "still waiting" : strnatpmperr(status));
    return 0;
}

} // namespace

int main()
{
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) {
        std::printf("WSAStartup failed\n");
        return 2;
    }
    const int upnp = probeUpnp();
    const int natpmp = probeNatPmp();
    WSACleanup();
    return upnp > natpmp ? upnp : natpmp;
}
