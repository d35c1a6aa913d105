// Arbitrary bytes as a datagram: read as a message only if writing that
// message gives the very same bytes back, and a side in the middle of a
// game takes it without harm, counting it as malformed exactly when it
// could not be read.
#include "../support/simulated_game.h"
#include "network/wire.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace poyonpa::net;

namespace {

Datagram encoded(const Message &m)
{
    switch (m.type) {
    case MessageType::Hello: return encode(m.hello);
    case MessageType::Welcome: return encode(m.welcome);
    case MessageType::Refuse: return encode(m.refuse);
    case MessageType::Play: return encode(m.play);
    case MessageType::Bye: return encode(m.bye);
    }
    std::abort();
}

SimulatedGame &game()
{
    static std::unique_ptr<SimulatedGame> g;
    // A fresh game now and then: a datagram may well end this one.
    if (!g || g->host->peer->state() != PeerState::Playing)
        g = gameInPlay();
    return *g;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const std::optional<Message> m = decode(bytes);
    if (m) {
        const Datagram again = encoded(*m);
        if (again.size != size || std::memcmp(again.bytes.data(), data, size) != 0)
            std::abort();
    }
    SimulatedGame &g = game();
    Peer &host = *g.host->peer;
    const long long before = host.counters().malformed;
    host.receive(bytes, "joiner", g.link.now());
    if ((host.counters().malformed == before + 1) == m.has_value())
        std::abort();
    for (int ms = 0; ms < 10; ++ms)
        g.step();
    return 0;
}
