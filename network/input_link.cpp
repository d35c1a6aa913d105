#include "input_link.h"

#include <algorithm>

namespace poyonpa::net {

int InputLink::heard(const Play &play, std::int64_t nowMs, RollbackGame &game)
{
    // The newest reading of the other clock, for the round trip; an older
    // datagram overtaken on the way tells nothing new.
    if (!hasTheirClock_ || static_cast<std::int32_t>(play.sentAt - theirSentAt_) > 0) {
        hasTheirClock_ = true;
        theirSentAt_ = play.sentAt;
        theirSentAtCame_ = nowMs;
    }
    int measured = -1;
    if (play.hasEcho) {
        const auto trip = static_cast<std::int32_t>(static_cast<std::uint32_t>(nowMs) - play.echo);
        if (trip >= 0 && trip < kLongestRoundTripMs)
            roundTrip_ = measured = trip;
    }
    inputsTheyHold_ = std::clamp<std::int64_t>(play.inputsHeld, inputsTheyHold_, game.localInputsHeld());
    game.setLocalInputsHeldThere(inputsTheyHold_);
    // Never past what they can know: a tick is confirmed only with our
    // input for it, and settled only once we confirmed it.
    theyConfirmed_ = std::clamp<std::int64_t>(play.confirmed, theyConfirmed_, inputsTheyHold_);
    theySettled_ = std::clamp<std::int64_t>(play.settled, theySettled_,
                                            std::max(theySettled_, std::min(theyConfirmed_, game.confirmed())));
    std::int64_t t = play.firstTick;
    for (std::size_t k = 0; k < play.runCount; ++k) {
        for (int n = 0; n < play.runs[k].length; ++n)
            game.setRemoteInput(t++, play.runs[k].input);
    }
    return measured;
}

void InputLink::fill(Play &play, std::int64_t nowMs, const RollbackGame &game) const
{
    play.sentAt = static_cast<std::uint32_t>(nowMs);
    if (hasTheirClock_) {
        play.hasEcho = true;
        play.echo = theirSentAt_ + static_cast<std::uint32_t>(nowMs - theirSentAtCame_);
    }
    play.tick = static_cast<std::uint32_t>(game.tick());
    play.inputsHeld = static_cast<std::uint32_t>(game.remoteInputsHeld());
    play.confirmed = static_cast<std::uint32_t>(game.confirmed());
    play.settled = static_cast<std::uint32_t>(settled(game));
    // Every input the other side may not have: from the first it lacks.
    const std::int64_t first = inputsTheyHold_;
    play.firstTick = static_cast<std::uint32_t>(first);
    for (std::int64_t t = first; t < game.localInputsHeld() && play.runCount <= kMaxRuns; ++t) {
        const PlayerInput in = game.localInput(t);
        if (play.runCount > 0 && play.runs[play.runCount - 1].input == in &&
            play.runs[play.runCount - 1].length < kLongestRun) {
            ++play.runs[play.runCount - 1].length;
        } else if (play.runCount < kMaxRuns) {
            play.runs[play.runCount++] = {1, in};
        } else {
            break;
        }
    }
}

} // namespace poyonpa::net
