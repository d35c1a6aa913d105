// The state digest is pinned: two machines compare digests to find that
// their matches went apart, so a digest must come out the same on every
// platform and compiler, and from one version of the game to the next.
// Plain C++ so that the Windows stage runs it under Wine as it is.
#include "script/script_runner.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>

using namespace poyonpa;

namespace {

struct Case {
    const char *name;
    const char *script; // runner lines, from the game's start
    std::uint64_t digest;
};

// A one-player match with the computer at level 2, and a two-player one
// with walls, a collision and an end: every kind of number the state holds.
constexpr Case kCases[] = {
    {"at start", "", 0x98d6476d95862c5au},
    {"one player, level 2, after 300 ticks", "vscp\nlevel 2\ndown 37\ndown 38\ntick 300\n", 0x8733101a65f9e45au},
    {"two players to the match's end",
     "down 83\ndown 37\ntick 12\nup 83\ndown 68\ntick 40\ndown 87\ndown 40\ntick 253\n", 0xbf99f809a666804au},
};

} // namespace

int main()
{
    int passed = 0, failed = 0;
    // Two states whose digests were worked out by hand from the byte order
    // (field by field, little-endian, FNV-1a): all zeros, and one with a
    // field at each end and a double in between.
    MatchState crafted;
    crafted.players = 0x0102;
    crafted.x[0] = 1.0;
    crafted.keyHeld[kKeyCodeMax] = 1;
    crafted.winner = -1;
    const std::pair<const char *, std::pair<MatchState, std::uint64_t>> kByHand[] = {
        {"all zeros", {MatchState{}, 0xc7438351d5e990d5u}},
        {"players 0x0102, x0 1.0, key 500 held, winner -1", {crafted, 0xd60ac50aa5fb902eu}},
    };
    for (const auto &[name, c] : kByHand) {
        const std::uint64_t digest = stateDigest(c.first);
        const bool ok = digest == c.second;
        std::printf("%s  %s: %016" PRIx64 " (by hand %016" PRIx64 ")\n", ok ? "ok  " : "FAIL", name, digest, c.second);
        (ok ? passed : failed)++;
    }
    for (const Case &c : kCases) {
        std::ostringstream out;
        ScriptRunner runner(out, true);
        std::istringstream lines(c.script);
        std::string line, error;
        bool read = true;
        while (std::getline(lines, line))
            read = read && runner.runLine(line, error);
        const std::uint64_t digest = stateDigest(runner.match().state());
        const bool ok = read && digest == c.digest;
        std::printf("%s  %s: %016" PRIx64 " (pinned %016" PRIx64 ")%s%s\n", ok ? "ok  " : "FAIL", c.name, digest,
                    c.digest, read ? "" : ", script: ", error.c_str());
        (ok ? passed : failed)++;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
