// poyonpa-sim [--quiet] [SCRIPT]: replays a script headless and prints the
// match state tick by tick.
#include "game_info.h"
#include "internet/stun_message.h"
#include "network/play_limits.h"
#include "options/command_line.h"
#include "script/script_reader.h"
#include "script/script_runner.h"
#ifdef POYONPA_NETWORK
#include "network_runner.h"
#include "runner_texts.h"
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>
#endif

namespace {

// The arguments as the system has them: on Windows the UTF-16 command line,
// so a script name outside the ANSI code page still names its file.
std::vector<std::filesystem::path> arguments(int argc, char **argv)
{
    // The program name is never included: both branches start at index 1.
    std::vector<std::filesystem::path> args;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    // On Windows argc and argv go unused; the UTF-16 command line is split again. If the split
    // fails, the list stays empty, and the run goes on as if no arguments were given.
    if (wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int a = 1; a < count; ++a)
            args.emplace_back(wide[a]);
        // The paths hold their own copies of the wide strings, so the array can be freed here.
        LocalFree(wide);
    }
#else
    // Elsewhere each argument's bytes are taken as the path's native spelling.
    for (int a = 1; a < argc; ++a)
        args.emplace_back(argv[a]);
#endif
    return args;
}

// For messages: UTF-8 on every system.
std::string shown(const std::filesystem::path &path)
{
    // u8string gives char8_t, which does not convert to std::string implicitly, so the bytes are
    // copied one by one.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

using poyonpa::options::Option;
using poyonpa::options::OptionSpec;

#ifdef POYONPA_NETWORK
constexpr bool kWithNetwork = true;
// Ties the option reader's upper bound for --wait to the one the help text states, so the accepted
// range and the printed range cannot drift apart.
static_assert(poyonpa::options::kLongestWaitSeconds == kMostWaitSeconds);
#else
constexpr bool kWithNetwork = false;
#endif

// Reading the command line and listing options in --help both go through this one table, so they
// always agree on which options exist.
const poyonpa::options::Program &program() { return poyonpa::options::runner(kWithNetwork); }

// What --help says of each option.
std::string helpOf(const OptionSpec &option)
{
    using poyonpa::net::kDefaultInputDelay, poyonpa::net::kMaxInputDelay;
    using poyonpa::net::kDefaultWindow, poyonpa::net::kMaxWindow, poyonpa::net::kDefaultPort;
    // Options without a case here get an empty text, and their help line shows only their names.
    switch (option.id) {
    case Option::Quiet: return "print only the last tick's line";
    case Option::Host:
        return "host a network game on UDP port PORT (" + std::to_string(kDefaultPort) + " unless given)";
    case Option::Join: return "join the network game hosted at ADDRESS";
    case Option::Delay:
        return "a key acts TICKS (0 to " + std::to_string(kMaxInputDelay) + ") ticks after its press; " +
               std::to_string(kDefaultInputDelay) + " unless given";
    case Option::Window:
        return "run up to TICKS (0 to " + std::to_string(kMaxWindow) + ") ticks ahead of the other player's keys; " +
               std::to_string(kDefaultWindow) + " unless given";
    case Option::Record: return "write the confirmed ticks as a recording into FILE, which must not exist";
    case Option::RecordOverwrite: return "let --record replace an existing file";
#ifdef POYONPA_NETWORK
    case Option::Wait:
        return "a host waits this long for a player (1 to " + std::to_string(kMostWaitSeconds) + "; " +
               std::to_string(poyonpa::NetworkSideOptions{}.waitSeconds) + " unless given)";
#endif
    case Option::NoPortMapping: return "a host asks no router to forward its port (by UPnP, then NAT-PMP)";
    case Option::Stun:
        return "a host asks this STUN server where the internet sees it (port " +
               std::to_string(poyonpa::internet::kStunPort) + " unless given)";
    case Option::Help: return "show this help and end";
    case Option::Version: return "show the version and end";
    default: return {};
    }
}

void printUsage(std::ostream &out)
{
    out << "Usage: poyonpa-sim [OPTION]... [SCRIPT]\n"
           "Replays a script of inputs without a window and prints the match's state\n"
           "tick by tick. Without SCRIPT, or with -, reads standard input.\n";
    if (kWithNetwork)
        out << "With --host or --join, plays one side of a network game instead: its\n"
               "player's keys from SCRIPT, the confirmed ticks printed.\n";
    out << "\nOptions:\n";
    for (const OptionSpec *option : poyonpa::options::listed(program())) {
        std::string names = "  ";
        if (option->shortName)
            names.append("-").append(1, option->shortName).append(", ");
        names.append("--").append(option->name);
        if (!option->shown.empty())
            names.append(" ").append(option->shown);
        // Pads the names to at least 20 columns, and always leaves at least two spaces after them.
        // For example, "  -q, --quiet" (13 characters) is padded to 20, while a 25-character name
        // gets 27.
        names.resize(std::max<std::size_t>(names.size() + 2, 20), ' ');
        out << names << helpOf(*option) << '\n';
    }
}

// The reader's problem, in the runner's words.
std::string problemText(const poyonpa::options::Problem &problem)
{
    using Kind = poyonpa::options::Problem::Kind;
    // Built for every kind, including those whose message does not use it.
    const std::string option = "--" + std::string(problem.option);
    switch (problem.kind) {
    case Kind::UnknownOption: return "unknown option " + problem.word;
    // An unexpected extra argument gets the same message as a second script.
    case Kind::UnexpectedArgument:
    case Kind::OneScript: return "one script at a time";
    case Kind::NeedsFileName: return option + " needs a file name";
    case Kind::NeedsValue: {
        // The option is dereferenced unchecked, so a NeedsValue problem must name an option the
        // table knows. Its own range gives the bounds here, while NotANumber carries its bounds in
        // the problem.
        const OptionSpec &named = *poyonpa::options::optionNamed(option);
        if (named.value == poyonpa::options::Value::Number)
            return option + " needs a number from " + std::to_string(named.low) + " to " + std::to_string(named.high);
        return option + " needs an address";
    }
    case Kind::TakesNoValue: return option + " takes no value";
    case Kind::NotANumber:
        return option + " needs a number from " + std::to_string(problem.low) + " to " + std::to_string(problem.high);
#ifdef POYONPA_NETWORK
    case Kind::BadAddress: return poyonpa::addressProblemText(problem.address);
#endif
    case Kind::NotTogether: return option + " and --" + std::string(problem.other) + " cannot go together";
    case Kind::NeedsNetworkGame: return option + " goes with --host or --join";
    case Kind::NeedsHosting: return option + " goes with --host";
    // Covers any kind not listed, including BadAddress in builds without the network.
    default: return option + " cannot be taken here";
    }
}

// Returns kExitBadInput so that main can return it directly; the usage follows the reason on the
// error output.
int badCommandLine(const std::string &why)
{
    std::cerr << "poyonpa-sim: " << why << '\n';
    printUsage(std::cerr);
    return poyonpa::kExitBadInput;
}

// A value as the system spells a file's name.
std::filesystem::path pathOf(const std::string &utf8) { return std::u8string(utf8.begin(), utf8.end()); }

#ifdef POYONPA_NETWORK
// What the network side is told: the options of the command line.
poyonpa::NetworkSideOptions networkSide(const poyonpa::options::CommandLine &line)
{
    // Starts from NetworkSideOptions' defaults; only the options actually given replace them.
    poyonpa::NetworkSideOptions network;
    network.quiet = line.quiet;
    network.game.host = line.host;
    // Only a host asks the router to forward a port, and --no-port-mapping turns that off.
    network.game.askRouter = line.host && !line.noPortMapping;
    if (line.port)
        network.game.port = *line.port;
    if (line.join)
        network.game.join = *line.join;
    if (line.stun)
        network.game.stun = *line.stun;
    if (line.inputDelay)
        network.game.inputDelay = *line.inputDelay;
    if (line.window)
        network.game.window = *line.window;
    if (line.waitSeconds)
        network.waitSeconds = *line.waitSeconds;
    if (line.record)
        network.recordPath = pathOf(*line.record);
    network.overwrite = line.overwrite;
    return network;
}
#endif

} // namespace

int main(int argc, char **argv)
{
#ifdef _WIN32
    // Bytes in and out as they are: no CR added before each LF, and a 0x1A in
    // a script is a bad byte like any other, not the end of the file. Traces
    // are then the same bytes on every system.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    // Each word is UTF-8 on every system, so the reader and its messages see the same text
    // everywhere.
    std::vector<std::string> words;
    for (const std::filesystem::path &arg : arguments(argc, argv))
        words.push_back(shown(arg));
    poyonpa::options::Problem problem;
    const std::optional<poyonpa::options::CommandLine> line =
        poyonpa::options::readCommandLine(words, program(), problem);
    // When reading fails, problem says why, and nothing else is done.
    if (!line)
        return badCommandLine(problemText(problem));
    // --help is checked before --version; both end with status 0 before any script is opened.
    if (line->help) {
        printUsage(std::cout);
        return 0;
    }
    if (line->version) {
        std::cout << "poyonpa-sim " << poyonpa::kGameVersion << '\n';
        return 0;
    }
    const bool quiet = line->quiet;
    // No script given means standard input; "-" is decided below.
    const std::optional<std::filesystem::path> path =
        line->script ? std::optional(pathOf(*line->script)) : std::nullopt;
#ifdef POYONPA_NETWORK
    // A network side needs a script named or given as "-". argc and argv go on to build the Qt
    // application there.
    if (line->host || line->join) {
        if (!path)
            return badCommandLine("a network game needs a script (- for standard input)");
        return poyonpa::runNetworkSide(argc, argv, networkSide(*line), *path);
    }
#endif
    // Set only for the local run, after the network branch has returned.
    std::ios::sync_with_stdio(false);
    if (!path || *path == "-")
        return poyonpa::runScript(std::cin, std::cout, std::cerr, quiet);
    // Binary, as standard input is on Windows, so a file and a pipe give the same bytes.
    std::ifstream file(*path, std::ios::binary);
    if (!file) {
        // errno is read right after the failed open, before anything else can change it.
        std::cerr << "poyonpa-sim: cannot open " << shown(*path) << ": " << std::strerror(errno) << '\n';
        return poyonpa::kExitBadInput;
    }
    return poyonpa::runScript(file, std::cout, std::cerr, quiet);
}
