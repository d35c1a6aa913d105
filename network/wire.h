// The network game's datagrams, written and read field by field: numbers
// little-endian, every length and count bounded, nothing cast from the
// bytes. A datagram that breaks any rule is not read at all.
#pragma once

#include "player_input.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace poyonpa::net {

inline constexpr std::size_t kMaxDatagram = 512;
// 2: a session secret in every datagram of a game, and each side's
// confirmed and settled ticks in its play datagrams.
inline constexpr std::uint8_t kProtocolVersion = 2;
inline constexpr std::size_t kMaxVersionText = 32;
// Runs of equal inputs in one datagram; a longer backlog goes in the next.
inline constexpr std::size_t kMaxRuns = 48;
// A run's length is one byte: a longer stretch of one input takes two runs.
inline constexpr std::uint8_t kLongestRun = 255;

enum class MessageType : std::uint8_t { Hello = 1, Welcome = 2, Refuse = 3, Play = 4, Bye = 5 };

// The joiner's first word, sent until answered.
struct Hello {
    std::uint8_t protocol = kProtocolVersion;
    std::string gameVersion;
    std::uint64_t rules = 0;
    std::uint32_t joinerNonce = 0;
};

struct Welcome {
    std::uint32_t joinerNonce = 0;
    // Every later datagram carries it; one without it is someone else's.
    std::uint32_t session = 0;
    // The host's secret for the session: every later datagram carries it
    // too, and only a datagram with it may come from a new address.
    std::uint64_t secret = 0;
};

enum class RefuseReason : std::uint8_t { Protocol = 1, GameVersion = 2, Rules = 3, Full = 4 };
// The host's own values, so that the joiner can say both.
struct Refuse {
    RefuseReason reason = RefuseReason::Full;
    std::uint8_t protocol = kProtocolVersion;
    std::string gameVersion;
    std::uint64_t rules = 0;
    std::uint32_t joinerNonce = 0;
};

struct InputRun {
    std::uint8_t length = 0; // 1 to kLongestRun ticks
    PlayerInput input = 0;
};

struct Play {
    std::uint32_t session = 0;
    std::uint64_t secret = 0;
    // The sender's clock in milliseconds, and the receiver's last such
    // reading plus the time the sender held it: the round trip is the
    // receiver's clock now less the echo.
    std::uint32_t sentAt = 0;
    std::uint32_t echo = 0;
    bool hasEcho = false;
    // The sender's tick, and how many of the receiver's inputs it holds in a
    // row from tick 0.
    std::uint32_t tick = 0;
    std::uint32_t inputsHeld = 0;
    // The sender's confirmed ticks (at most `tick`), and of those the ticks
    // it knows the receiver has confirmed too (at most `confirmed`).
    std::uint32_t confirmed = 0;
    std::uint32_t settled = 0;
    // The sender's own inputs from firstTick on, as runs.
    std::uint32_t firstTick = 0;
    std::array<InputRun, kMaxRuns> runs{};
    std::size_t runCount = 0;
    // The digest of the sender's state after `digestTick` ticks, all of them
    // confirmed.
    bool hasDigest = false;
    std::uint32_t digestTick = 0;
    std::uint64_t digest = 0;
};

// Unheard: nothing heard for long, the sender will end at `tick` or at an
// earlier one the receiver names. UnheardEnded: it ended at `tick`.
enum class ByeReason : std::uint8_t { Quit = 1, OutOfStep = 2, Unheard = 3, UnheardEnded = 4 };
inline constexpr std::uint8_t kLastByeReason = 4;
struct Bye {
    std::uint32_t session = 0;
    std::uint64_t secret = 0;
    ByeReason reason = ByeReason::Quit;
    std::uint32_t tick = 0; // OutOfStep: the first tick whose digests differ
};

struct Datagram {
    std::array<std::uint8_t, kMaxDatagram> bytes{};
    std::size_t size = 0;
    std::span<const std::uint8_t> view() const { return {bytes.data(), size}; }
};

Datagram encode(const Hello &m);
Datagram encode(const Welcome &m);
Datagram encode(const Refuse &m);
Datagram encode(const Play &m);
Datagram encode(const Bye &m);

// One datagram read: its type and the message that type carries. A Hello
// or Refuse of another protocol is still read (its layout is kept in every
// version) so that the refusal can name both versions.
struct Message {
    MessageType type = MessageType::Bye;
    std::uint8_t protocol = 0;
    Hello hello;
    Welcome welcome;
    Refuse refuse;
    Play play;
    Bye bye;
};
std::optional<Message> decode(std::span<const std::uint8_t> bytes);

} // namespace poyonpa::net
