// A whole network game on the simulated link: a host and a joiner, each
// pressing keys at random as its own player, frames every 10 ms of the
// virtual clock (the joiner's a few milliseconds out of phase).
#pragma once

#include "game_info.h"
#include "network/rules_fingerprint.h"
#include "simulated_link.h"

#include <memory>
#include <random>

namespace poyonpa::net {

// Holds a few keys at a time and changes them now and then, with a rare
// press of Restart.
class RandomPlayer {
public:
    explicit RandomPlayer(std::uint32_t seed) : rng_(seed) {}
    PlayerInput next()
    {
        if (std::uniform_int_distribution<int>(0, 19)(rng_) == 0)
            held_ = static_cast<PlayerInput>(std::uniform_int_distribution<int>(0, 15)(rng_));
        const bool restart = std::uniform_int_distribution<int>(0, 2999)(rng_) == 0;
        return static_cast<PlayerInput>(held_ | (restart ? kRestartBit : 0));
    }

private:
    std::mt19937 rng_;
    PlayerInput held_ = 0;
};

inline PeerSettings defaultSettings()
{
    PeerSettings s;
    s.gameVersion = kGameVersion;
    s.rules = rulesFingerprint();
    // Not zero, as a stranger's datagram or a side that lost it would carry.
    s.secret = 0x5ec2e7'0000'5ec2e7ULL;
    return s;
}

class SimulatedGame {
public:
    static constexpr int kJoinerPhaseMs = 3;

    SimulatedGame(LinkConditions conditions, std::uint32_t seed, PeerSettings settings = defaultSettings())
        : link(conditions, seed), hostPlayer(seed * 2 + 1), joinerPlayer(seed * 2 + 2)
    {
        PeerSettings h = settings, j = settings;
        h.nonce = 0x1000 + seed;
        j.nonce = 0x2000 + seed;
        host = std::make_unique<SimulatedSide>(
            true, "host",
            [this](const Datagram &d, const std::string &to) {
                if (to != "joiner" && elsewhere)
                    elsewhere(d, to);
                else
                    link.send(0, d);
            },
            "", h);
        joiner = std::make_unique<SimulatedSide>(
            false, "joiner", [this](const Datagram &d, const std::string &) { link.send(1, d); }, "host", j);
    }

    // One millisecond of the virtual clock.
    void step()
    {
        const std::int64_t now = link.now();
        const bool frozen = now < joinerFrozenUntil;
        if (!frozen) {
            for (const std::vector<std::uint8_t> &bytes : joinerBacklog)
                joiner->peer->receive(bytes, "host", now);
            joinerBacklog.clear();
        }
        link.deliverDue([this, frozen](int to, const std::vector<std::uint8_t> &bytes) {
            if (to == 1 && frozen) {
                if (!frozenLoses)
                    joinerBacklog.push_back(bytes);
                return;
            }
            (to == 0 ? host : joiner)->peer->receive(bytes, to == 0 ? joinerAddress : "host", link.now());
        });
        if (now % 10 == 0 && playsOn(*host))
            host->peer->frame(now, playersStill ? 0 : hostPlayer.next());
        if (now % 10 == kJoinerPhaseMs && playsOn(*joiner) && !frozen)
            joiner->peer->frame(now, playersStill ? 0 : joinerPlayer.next());
        link.advanceClock(1);
    }
    // Plays until the host has run `ticks` frames, then the host leaves;
    // returns when both have ended (or the virtual clock ran out).
    void play(std::int64_t ticks)
    {
        const std::int64_t limit = ticks * 10 * 4 + 60'000;
        std::int64_t hostFrames = 0;
        while (link.now() < limit && (playsOn(*host) || playsOn(*joiner))) {
            if (link.now() % 10 == 0 && host->peer->state() == PeerState::Playing && ++hostFrames > ticks)
                host->peer->quit();
            step();
        }
    }
    static bool playsOn(const SimulatedSide &side) { return side.peer->state() != PeerState::Ended; }

    SimulatedLink link;
    // Where the host's datagrams to anyone but the joiner go.
    std::function<void(const Datagram &, const std::string &)> elsewhere;
    // Nobody presses anything.
    bool playersStill = false;
    // Where the joiner's datagrams come from, as the host sees it: a router
    // may give it a new port in mid-game.
    std::string joinerAddress = "joiner";
    // The joiner's process stopped until then: it runs no frame, and what
    // comes for it waits in its socket, or is lost with `frozenLoses`.
    std::int64_t joinerFrozenUntil = -1;
    bool frozenLoses = false;
    std::vector<std::vector<std::uint8_t>> joinerBacklog;
    RandomPlayer hostPlayer, joinerPlayer;
    std::unique_ptr<SimulatedSide> host, joiner;
};

// A game half a second into play on a perfect link, as the datagram fuzzer
// feeds it: the fuzzer's seeds carry this game's session number and secret.
inline std::unique_ptr<SimulatedGame> gameInPlay()
{
    auto game = std::make_unique<SimulatedGame>(LinkConditions{}, 3);
    while (game->link.now() < 500)
        game->step();
    return game;
}

} // namespace poyonpa::net
