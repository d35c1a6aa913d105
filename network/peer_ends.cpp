// The ways one side's game ends: a silence agreed on, a leave played out,
// and the answers an ended side still gives to its game's late datagrams.
#include "peer.h"

#include <algorithm>

namespace poyonpa::net {

void Peer::unheard(std::int64_t nowMs)
{
    // Nothing more is told from here: the end is at most the tick proposed.
    if (unheardSince_ < 0) {
        unheardSince_ = nowMs;
        proposedEnd_ = std::max(released_, link_.settled(*game_));
    }
    if (nowMs - unheardSince_ >= kAgreeEndMs) {
        endUnheard(proposedEnd_);
        return;
    }
    if (nowMs - lastProposalAt_ >= kSlowSendEveryMs) {
        lastProposalAt_ = nowMs;
        sendBye(ByeReason::Unheard, proposedEnd_, 1, other_);
    }
}

void Peer::endUnheard(std::int64_t tick)
{
    // `tick` counts ticks, as a trace line names the state after them.
    release(tick);
    PeerEnd end = endOf(EndReason::Silent);
    end.tick = released_;
    finish(end);
    sendBye(ByeReason::UnheardEnded, end_.tick, Leaving::kGoodbyeCopies, other_);
}

void Peer::answerAfterEnd(const Message &m, const std::string &from, std::int64_t nowMs)
{
    // Only a game's own datagrams are answered, and not its ends: two ended
    // sides would answer each other.
    if (!game_ || !ofThisGame(m) || nowMs - endedAt_ > kAnswerAfterEndMs || nowMs - lastAnswerAt_ < kAnswerEveryMs)
        return;
    if (m.type == MessageType::Bye && m.bye.reason != ByeReason::Unheard)
        return;
    lastAnswerAt_ = nowMs;
    switch (end_.reason) {
    case EndReason::Silent: sendBye(ByeReason::UnheardEnded, end_.tick, 1, from); break;
    case EndReason::OutOfStep: sendBye(ByeReason::OutOfStep, end_.tick, 1, from); break;
    case EndReason::LocalQuit:
    case EndReason::OtherQuit:
        if (leaving_.lastTick() >= 0)
            sendBye(ByeReason::Quit, leaving_.lastTick(), 1, from);
        break;
    default: break;
    }
}

void Peer::playOut(std::int64_t nowMs, PlayerInput local)
{
    const std::int64_t last = leaving_.lastTick();
    if (game_->tick() < last) {
        // The leaving side adds no input; the staying one plays on to the
        // leaver's last tick.
        if (state_ == PeerState::Leaving)
            game_->advanceDecided();
        else if (game_->mayAdvance())
            game_->advance(local);
        else
            game_->catchUp();
    } else {
        game_->catchUp();
    }
    sendPlay(nowMs);
    if (leaving_.weAreLeaving())
        sendBye(ByeReason::Quit, leaving_.ourLastTick(), 1, other_);
    // Done once both have confirmed every tick to the last: this side
    // knows that of the other by the inputs it holds.
    const bool played = game_->confirmed() >= last && link_.inputsTheyHold() >= last;
    const bool theyPlayed = game_->confirmed() >= last;
    const bool late = leaving_.tooLong(nowMs);
    if (state_ == PeerState::Leaving ? (played || late) : (theyPlayed || late))
        finish(endOf(state_ == PeerState::Leaving ? EndReason::LocalQuit : EndReason::OtherQuit));
}

} // namespace poyonpa::net
