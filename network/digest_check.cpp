/*
 * Keeps each side's digests in a ring of kKept slots, indexed by tick divided by
 * kDigestEveryTicks. With kKept 8, ticks 100 and 900 share slot 1. Each arrival from either side
 * compares its slot, so a parting is found whichever digest comes second.
 */
#include "digest_check.h"

namespace poyonpa::net {

std::optional<DigestCheck::Parting> DigestCheck::ours(std::int64_t tick, std::uint64_t digest)
{
    ours_[slot(tick)] = {tick, digest};
    lastOurs_ = {tick, digest};
    return compare(tick);
}

std::optional<DigestCheck::Parting> DigestCheck::theirs(std::int64_t tick, std::uint64_t digest)
{
    // Only the ticks a digest is taken at: any other is nobody's.
    if (tick <= 0 || tick % kDigestEveryTicks != 0)
        return std::nullopt;
    theirs_[slot(tick)] = {tick, digest};
    return compare(tick);
}

std::optional<DigestCheck::Parting> DigestCheck::compare(std::int64_t tick) const
{
    const DigestAt &o = ours_[slot(tick)];
    const DigestAt &t = theirs_[slot(tick)];
    // The compare is skipped when a slot is still empty (-1) or holds another tick.
    if (o.tick != tick || t.tick != tick || o.digest == t.digest)
        return std::nullopt;
    return Parting{tick, o.digest, t.digest};
}

std::optional<std::uint64_t> DigestCheck::oursAt(std::int64_t tick) const
{
    for (const DigestAt &d : ours_)
        if (d.tick == tick)
            return d.digest;
    return std::nullopt;
}

std::optional<std::uint64_t> DigestCheck::theirsAt(std::int64_t tick) const
{
    for (const DigestAt &d : theirs_)
        if (d.tick == tick)
            return d.digest;
    return std::nullopt;
}

void DigestCheck::fill(Play &play, std::int64_t frame) const
{
    // A tick of 0 means no digest taken yet; frames 0, 10 and 20 carry one.
    if (lastOurs_.tick > 0 && frame % kSentEveryFrames == 0) {
        play.hasDigest = true;
        play.digestTick = static_cast<std::uint32_t>(lastOurs_.tick);
        play.digest = lastOurs_.digest;
    }
}

} // namespace poyonpa::net
