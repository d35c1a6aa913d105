// Both sides compare a digest of their confirmed match every so many ticks:
// the first that differs names the tick where the two games parted.
#pragma once

#include "wire.h"

#include <array>
#include <cstdint>
#include <optional>

namespace poyonpa::net {

// Each side takes the digest of its confirmed state this often.
inline constexpr std::int64_t kDigestEveryTicks = 100;

class DigestCheck {
public:
    // Digests kept each way, by tick: the other side's may come this many
    // digests late and still be compared.
    static constexpr std::size_t kKept = 8;
    // The last digest rides in every this many datagrams, so that a lost
    // one comes again.
    static constexpr std::int64_t kSentEveryFrames = 10;

    struct Parting {
        std::int64_t tick = 0;
        std::uint64_t ours = 0, theirs = 0;
    };
    // This side's digest after `tick` confirmed ticks; the parting, when the
    // other's for that tick differs.
    std::optional<Parting> ours(std::int64_t tick, std::uint64_t digest);
    // The other side's, as its datagram carried it.
    std::optional<Parting> theirs(std::int64_t tick, std::uint64_t digest);
    // What each side had at `tick`, as far as they are still kept.
    std::optional<std::uint64_t> oursAt(std::int64_t tick) const;
    std::optional<std::uint64_t> theirsAt(std::int64_t tick) const;
    // Puts the last digest into this frame's datagram when its turn has come.
    void fill(Play &play, std::int64_t frame) const;

private:
    struct DigestAt {
        std::int64_t tick = -1; // -1: none
        std::uint64_t digest = 0;
    };
    std::optional<Parting> compare(std::int64_t tick) const;
    static std::size_t slot(std::int64_t tick) { return static_cast<std::size_t>(tick / kDigestEveryTicks) % kKept; }

    std::array<DigestAt, kKept> ours_{};
    std::array<DigestAt, kKept> theirs_{};
    DigestAt lastOurs_;
};

} // namespace poyonpa::net
