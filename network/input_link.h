// The inputs on the wire, each tick: this side's inputs that the other may
// still lack, as runs from the first it lacks; the other side's runs taken
// in; how many inputs each side holds of the other's; and the round trip,
// from the echo of the other side's clock.
#pragma once

#include "rollback_game.h"
#include "wire.h"

#include <algorithm>
#include <cstdint>

namespace poyonpa::net {

class InputLink {
public:
    // A round trip this long or longer is a clock reading gone wrong, not a
    // link: it is not believed.
    static constexpr std::int32_t kLongestRoundTripMs = 60'000;

    // Takes in what a Play datagram says of the inputs and the clocks;
    // returns the round trip it measured (-1: none).
    int heard(const Play &play, std::int64_t nowMs, RollbackGame &game);
    // Fills in this side's clock, echo, tick, acknowledgement and inputs.
    void fill(Play &play, std::int64_t nowMs, const RollbackGame &game) const;

    // The last round trip measured, in milliseconds (-1 before the first).
    int roundTripMs() const { return roundTrip_; }
    // How many of our inputs the other side holds in a row.
    std::int64_t inputsTheyHold() const { return inputsTheyHold_; }
    // The ticks the other side has confirmed, as far as this side knows.
    std::int64_t theyConfirmed() const { return theyConfirmed_; }
    // The ticks both sides have confirmed, as far as this side knows; and
    // the same as the other side last said it. Ticks below both are in both
    // recordings whatever happens to the link.
    std::int64_t settled(const RollbackGame &game) const { return std::min(game.confirmed(), theyConfirmed_); }
    std::int64_t theySettled() const { return theySettled_; }

private:
    int roundTrip_ = -1;
    // The other side's clock reading from its newest datagram, and when it came.
    bool hasTheirClock_ = false;
    std::uint32_t theirSentAt_ = 0;
    std::int64_t theirSentAtCame_ = 0;
    std::int64_t inputsTheyHold_ = 0;
    std::int64_t theyConfirmed_ = 0;
    std::int64_t theySettled_ = 0;
};

} // namespace poyonpa::net
