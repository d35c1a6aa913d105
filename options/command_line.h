// The options of the game and of the runner, in one table, and the one
// reader of their command lines. Both programs take the same option the
// same way: its value after it or after "=", and refused where it cannot
// count. Each program words the problems itself (the game translated, the
// runner in English).
#pragma once

#include "network/address.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace poyonpa::options {

enum class Option {
    Quiet,
    Record,
    RecordOverwrite,
    Replay,
    Controls,
    Network,
    Host,
    Join,
    Delay,
    Window,
    Wait,
    NoPortMapping,
    Stun,
    Help,
    Version,
};

// What an option's value is.
enum class Value {
    None,     // a switch
    File,     // a file's name, not empty
    Port,     // optional: the next word when it is all digits, or after "="
    Address,  // HOST[:PORT] or [IPv6]:PORT
    StunHost, // the same, on the STUN port unless given
    Number,   // a whole number within the option's range
};

// Where an option counts: anywhere, in a network game (--host or --join),
// or where this side may host (--host, or the network window).
enum class Scope { Anywhere, NetworkGame, Hosting };

struct OptionSpec {
    Option id;
    std::string_view name;  // the long name, without its dashes
    char shortName;         // 0: none
    std::string_view shown; // the value's name in the help, empty for a switch
    Value value;
    int low = 0, high = 0; // a number's range
};

// The longest a host may be told to wait for a player: a day.
inline constexpr int kLongestWaitSeconds = 86400;

// Every option of either program, in the order the helps list them.
std::span<const OptionSpec> allOptions();

// One program's options and where each counts.
struct Offered {
    Option id;
    Scope scope;
};
struct Program {
    std::span<const Offered> options;
    bool takesScript = false; // one word that is not an option: a file, or - for standard input
};
// The game, and the runner with or without network play.
const Program &game();
const Program &runner(bool withNetwork);

// A program's options as --help lists them.
std::vector<const OptionSpec *> listed(const Program &program);

struct CommandLine {
    bool help = false;
    bool version = false;
    bool quiet = false;
    bool controls = false;
    bool network = false;
    std::optional<std::string> record; // UTF-8, as every value here
    bool overwrite = false;
    std::optional<std::string> replay;
    bool host = false;
    std::optional<std::uint16_t> port;
    std::optional<net::HostAndPort> join;
    std::optional<int> inputDelay;
    std::optional<int> window;
    std::optional<int> waitSeconds;
    bool noPortMapping = false;
    std::optional<net::HostAndPort> stun;
    std::optional<std::string> script;
};

struct Problem {
    enum class Kind {
        UnknownOption,      // word: what was given
        UnexpectedArgument, // word
        OneScript,          // a second script
        NeedsValue,         // option
        NeedsFileName,      // option
        TakesNoValue,       // option
        NotANumber,         // option, low, high
        BadAddress,         // option, address
        NotTogether,        // option and other: the two cannot go together
        NeedsNetworkGame,   // option: goes with --host or --join
        NeedsHosting,       // option: goes with --host (or --network in the game)
        NeedsRecord,        // option: goes with --record
        ReplayInNetworkGame,
    };
    Kind kind = Kind::UnknownOption;
    std::string word;
    std::string_view option; // its long name
    std::string_view other;
    int low = 0, high = 0;
    net::AddressProblem address;
};

// Reads `args` (after the program's name). The whole line is read before
// --help or --version counts: a bad line is refused even then.
std::optional<CommandLine> readCommandLine(std::span<const std::string> args, const Program &program, Problem &problem);

// The option a word names ("--record", "--record=x", "-h"), or none.
const OptionSpec *optionNamed(std::string_view word);

} // namespace poyonpa::options
