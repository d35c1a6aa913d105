#include "match_state.h"

#include <bit>
#include <cstring>

namespace poyonpa {

namespace {

class ByteWriter {
public:
    explicit ByteWriter(StateBytes &out) : out_(out) {}

    void put(std::int16_t v) { putLittleEndian(static_cast<std::uint16_t>(v), 2); }
    void put(double v) { putLittleEndian(std::bit_cast<std::uint64_t>(v), 8); }
    template <typename T, std::size_t N>
    void put(const std::array<T, N> &values)
    {
        for (const T &v : values)
            put(v);
    }

private:
    void putLittleEndian(std::uint64_t v, int bytes)
    {
        for (int k = 0; k < bytes; ++k)
            out_[at_++] = static_cast<std::uint8_t>(v >> (8 * k));
    }

    StateBytes &out_;
    std::size_t at_ = 0;
};

// Every field once, in the digest's order, of one state or of two side by
// side. Changing the order changes every digest: other versions of the game
// would no longer agree.
template <typename F, typename... States>
constexpr void forEachField(F &&f, const States &...s)
{
    f(s.players...);
    f(s.computerLookAhead...);
    f(s.computerThrustCut...);
    f(s.computerLevel...);
    f(s.secretFaces...);
    f(s.x...);
    f(s.y...);
    f(s.oldx...);
    f(s.oldy...);
    f(s.vx...);
    f(s.vy...);
    f(s.loopIndex...);
    f(s.keyHeld...);
    f(s.power...);
    f(s.fullPower...);
    f(s.keyThrust...);
    f(s.gameOver...);
    f(s.playing...);
    f(s.winner...);
}

// The list and kStateBytes agree: a field added to one and not the other
// does not build.
constexpr std::size_t listedBytes()
{
    std::size_t bytes = 0;
    forEachField([&bytes](const auto &field) { bytes += sizeof field; }, MatchState{});
    return bytes;
}
static_assert(listedBytes() == kStateBytes);

} // namespace

StateBytes stateBytes(const MatchState &state)
{
    StateBytes bytes{};
    ByteWriter writer(bytes);
    forEachField([&writer](const auto &field) { writer.put(field); }, state);
    return bytes;
}

bool identical(const MatchState &a, const MatchState &b)
{
    // Field by field, each as its bytes: no padding compared, and cheap
    // enough to run after every tick.
    bool same = true;
    forEachField([&same](const auto &x, const auto &y) { same = same && std::memcmp(&x, &y, sizeof x) == 0; }, a, b);
    return same;
}

std::uint64_t stateDigest(const MatchState &state)
{
    constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325u;
    constexpr std::uint64_t kPrime = 0x100000001b3u;
    std::uint64_t hash = kOffsetBasis;
    for (const std::uint8_t byte : stateBytes(state)) {
        hash ^= byte;
        hash *= kPrime;
    }
    return hash;
}

} // namespace poyonpa
