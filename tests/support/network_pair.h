// What the network suites share: two sides playing on the simulated link,
// as the protocol alone (`PlayingPair`) or as the network game both
// front-ends play (`FrontEndPair`), and the runner's replay of what they
// recorded.
#pragma once

#include "network/network_game.h"
#include "script/script_runner.h"
#include "simulated_game.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace poyonpa::net {

// Trace lines as the runner prints them.
inline std::string joined(const std::vector<std::string> &lines)
{
    std::string all;
    for (const std::string &l : lines)
        all += l + '\n';
    return all;
}

// The runner's trace of a recording, or why it refused it.
inline std::string replay(const std::string &recording)
{
    std::istringstream in(recording);
    std::ostringstream out, err;
    const int status = runScript(in, out, err, false);
    if (status != 0)
        return "runner failed (" + std::to_string(status) + "): " + err.str();
    return out.str();
}

// A game of two sides on a perfect link, run until both play.
struct PlayingPair {
    SimulatedGame game{LinkConditions{}, 7};
    PlayingPair()
    {
        while (game.link.now() < 1000 && game.joiner->peer->state() != PeerState::Playing)
            game.step();
        for (int ms = 0; ms < 300; ++ms)
            game.step();
    }
};

// Both sides wrote the same trace and recording; call once both ended.
inline bool sameRecordings(SimulatedGame &game)
{
    game.host->recording.finish();
    game.joiner->recording.finish();
    return game.host->trace == game.joiner->trace && game.host->recordingText.str() == game.joiner->recordingText.str();
}

// Two network games as the front-ends play them, on the simulated link.
struct FrontEndPair {
    explicit FrontEndPair(LinkConditions conditions) : link(conditions, 9)
    {
        PeerSettings h = defaultSettings(), j = defaultSettings();
        h.host = true;
        h.nonce = 0x51;
        j.host = false;
        j.nonce = 0x52;
        host = std::make_unique<NetworkGame>(hostSession, h,
                                             [this](const Datagram &d, const std::string &) { link.send(0, d); });
        joiner = std::make_unique<NetworkGame>(
            joinerSession, j, [this](const Datagram &d, const std::string &) { link.send(1, d); }, "host");
        host->setEvents([this](const NetworkEvent &e) {
            hostEvents.push_back(e.kind);
            hostSilences.push_back(e.silenceMs);
        });
        joiner->setEvents([this](const NetworkEvent &e) { joinerEvents.push_back(e.kind); });
        host->begin();
        joiner->begin();
    }
    // Until both have ended or the clock reaches `untilMs`; `atMs` runs once
    // at its time.
    void play(std::int64_t untilMs, std::int64_t atMs = -1, const std::function<void()> &at = {})
    {
        while (link.now() < untilMs && !(host->ended() && (joiner->ended() || joinerKilled))) {
            link.deliverDue([this](int to, const std::vector<std::uint8_t> &bytes) {
                if (to == 1 && joinerKilled)
                    return;
                lastHeard[to] = link.now();
                (to == 0 ? host : joiner)->receive(bytes, to == 0 ? "joiner" : "host", link.now());
            });
            if (link.now() == atMs && at)
                at();
            if (link.now() % 10 == 0)
                host->frame(link.now());
            if (link.now() % 10 == 3 && !joinerKilled)
                joiner->frame(link.now());
            if (everyMs)
                everyMs();
            link.advanceClock(1);
        }
    }
    // The joiner's process is gone: it hears, does and writes nothing more.
    bool joinerKilled = false;
    // When each side (0 host, 1 joiner) last had a datagram.
    std::int64_t lastHeard[2] = {-1, -1};
    std::function<void()> everyMs;
    SimulatedLink link;
    Session hostSession, joinerSession;
    std::unique_ptr<NetworkGame> host, joiner;
    std::vector<NetworkEvent::Kind> hostEvents, joinerEvents;
    std::vector<std::int64_t> hostSilences;
};

} // namespace poyonpa::net
