// poyonpa-sim [--quiet] [SCRIPT]: replays a script headless and prints the
// match state tick by tick.
#include "game_info.h"
#include "internet/stun_message.h"
#include "network/play_limits.h"
#include "script/script_reader.h"
#include "script/script_runner.h"
#ifdef POYONPA_NETWORK
#include "network_runner.h"
#else
// Only named in the help of a runner with network play.
constexpr int kMostWaitSeconds = 0;
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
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
    std::vector<std::filesystem::path> args;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    if (wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int a = 1; a < count; ++a)
            args.emplace_back(wide[a]);
        LocalFree(wide);
    }
#else
    for (int a = 1; a < argc; ++a)
        args.emplace_back(argv[a]);
#endif
    return args;
}

// For messages: UTF-8 on every system.
std::string shown(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

enum class OptionId { Quiet, Host, Join, Delay, Window, Record, Wait, NoPortMapping, Stun, Help, Version };

struct OptionSpec {
    OptionId id;
    const char *name;  // the long name, without its dashes
    char shortName;    // 0: none
    const char *value; // the value's name in the help, or nothing for a switch
    std::string help;
    bool network; // only in a network game
};

// Every option, in the order --help lists them.
const std::vector<OptionSpec> &options()
{
    using poyonpa::net::kDefaultInputDelay, poyonpa::net::kMaxInputDelay;
    using poyonpa::net::kDefaultWindow, poyonpa::net::kMaxWindow, poyonpa::net::kDefaultPort;
    static const std::vector<OptionSpec> table{
        {OptionId::Quiet, "quiet", 0, nullptr, "print only the last tick's line", false},
#ifdef POYONPA_NETWORK
        {OptionId::Host, "host", 0, "[PORT]",
         "host a network game on UDP port PORT (" + std::to_string(kDefaultPort) + " unless given)", true},
        {OptionId::Join, "join", 0, "ADDRESS[:PORT]", "join the network game hosted at ADDRESS", true},
        {OptionId::Delay, "delay", 0, "TICKS",
         "a key acts TICKS (0 to " + std::to_string(kMaxInputDelay) + ") ticks after its press; " +
             std::to_string(kDefaultInputDelay) + " unless given",
         true},
        {OptionId::Window, "window", 0, "TICKS",
         "run up to TICKS (0 to " + std::to_string(kMaxWindow) + ") ticks ahead of the other player's keys; " +
             std::to_string(kDefaultWindow) + " unless given",
         true},
        {OptionId::Record, "record", 0, "FILE", "write the confirmed ticks as a recording into FILE", true},
        {OptionId::Wait, "wait", 0, "SECONDS",
         "a host waits this long for a player (1 to " + std::to_string(kMostWaitSeconds) + "; " +
             std::to_string(poyonpa::NetworkSideOptions{}.waitSeconds) + " unless given)",
         true},
        {OptionId::NoPortMapping, "no-port-mapping", 0, nullptr,
         "a host asks no router to forward its port (by UPnP, then NAT-PMP)", true},
        {OptionId::Stun, "stun", 0, "HOST[:PORT]",
         "a host asks this STUN server where the internet sees it (port " +
             std::to_string(poyonpa::internet::kStunPort) + " unless given)",
         true},
#endif
        {OptionId::Help, "help", 'h', nullptr, "show this help and end", false},
        {OptionId::Version, "version", 0, nullptr, "show the version and end", false},
    };
    return table;
}

const OptionSpec *findOption(const std::string &text)
{
    for (const OptionSpec &option : options()) {
        if (text == std::string("--") + option.name)
            return &option;
        if (option.shortName && text.size() == 2 && text[0] == '-' && text[1] == option.shortName)
            return &option;
    }
    return nullptr;
}

void printUsage(std::ostream &out)
{
    out << "Usage: poyonpa-sim [OPTION]... [SCRIPT]\n"
           "Replays a script of inputs without a window and prints the match's state\n"
           "tick by tick. Without SCRIPT, or with -, reads standard input.\n";
#ifdef POYONPA_NETWORK
    out << "With --host or --join, plays one side of a network game instead: its\n"
           "player's keys from SCRIPT, the confirmed ticks printed.\n";
#endif
    out << "\nOptions:\n";
    for (const OptionSpec &option : options()) {
        std::string names = "  ";
        if (option.shortName)
            names += std::string("-") + option.shortName + ", ";
        names += std::string("--") + option.name;
        if (option.value)
            names += std::string(" ") + option.value;
        names.resize(std::max<std::size_t>(names.size() + 2, 20), ' ');
        out << names << option.help << '\n';
    }
}

int badCommandLine(const std::string &why)
{
    std::cerr << "poyonpa-sim: " << why << '\n';
    printUsage(std::cerr);
    return poyonpa::kExitBadInput;
}

bool readNumber(const std::string &text, int low, int high, int &value)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int v = std::stoi(text);
    if (v < low || v > high)
        return false;
    value = v;
    return true;
}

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
    bool quiet = false;
    const std::filesystem::path *path = nullptr;
    const std::vector<std::filesystem::path> args = arguments(argc, argv);
#ifdef POYONPA_NETWORK
    poyonpa::NetworkSideOptions network;
#endif
    [[maybe_unused]] bool networked = false;
    [[maybe_unused]] bool noPortMapping = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::filesystem::path &arg = args[k];
        const std::string text = shown(arg);
        const OptionSpec *option = findOption(text);
        if (!option) {
            if (text.size() > 1 && text[0] == '-')
                return badCommandLine("unknown option " + text);
            if (path)
                return badCommandLine("one script at a time");
            path = &arg;
            continue;
        }
        [[maybe_unused]] const bool hasValue = k + 1 < args.size();
        switch (option->id) {
        case OptionId::Quiet: quiet = true; break;
        case OptionId::Help: printUsage(std::cout); return 0;
        case OptionId::Version: std::cout << "poyonpa-sim " << poyonpa::kGameVersion << '\n'; return 0;
#ifdef POYONPA_NETWORK
        case OptionId::Host:
        case OptionId::Join: {
            if (networked)
                return badCommandLine("--host and --join go alone");
            networked = true;
            network.udp.host = option->id == OptionId::Host;
            network.udp.askRouter = network.udp.host;
            poyonpa::AddressProblem problem;
            if (!network.udp.host) {
                if (!hasValue)
                    return badCommandLine("--join needs an address");
                const auto address = poyonpa::parseJoinAddress(QString::fromStdString(shown(args[++k])), problem);
                if (!address)
                    return badCommandLine(poyonpa::addressProblemText(problem));
                network.udp.join = *address;
            } else if (hasValue && !shown(args[k + 1]).empty() &&
                       shown(args[k + 1]).find_first_not_of("0123456789") == std::string::npos) {
                const auto port = poyonpa::parsePort(QString::fromStdString(shown(args[++k])), problem);
                if (!port)
                    return badCommandLine(poyonpa::addressProblemText(problem));
                network.udp.port = *port;
            }
            break;
        }
        case OptionId::Delay:
        case OptionId::Window:
        case OptionId::Wait: {
            const int low = option->id == OptionId::Wait ? 1 : 0;
            const int high = option->id == OptionId::Delay    ? poyonpa::net::kMaxInputDelay
                             : option->id == OptionId::Window ? poyonpa::net::kMaxWindow
                                                              : kMostWaitSeconds;
            int &value = option->id == OptionId::Delay    ? network.udp.inputDelay
                         : option->id == OptionId::Window ? network.udp.window
                                                          : network.waitSeconds;
            if (!hasValue || !readNumber(shown(args[++k]), low, high, value))
                return badCommandLine(std::string("--") + option->name + " needs a number from " + std::to_string(low) +
                                      " to " + std::to_string(high));
            break;
        }
        case OptionId::Record:
            if (!hasValue)
                return badCommandLine("--record needs a file name");
            network.recordPath = args[++k];
            break;
        case OptionId::NoPortMapping: noPortMapping = true; break;
        case OptionId::Stun: {
            if (!hasValue)
                return badCommandLine("--stun needs an address");
            poyonpa::AddressProblem problem;
            const auto address = poyonpa::parseJoinAddress(QString::fromStdString(shown(args[++k])), problem,
                                                           poyonpa::internet::kStunPort);
            if (!address)
                return badCommandLine(poyonpa::addressProblemText(problem));
            network.udp.stun = *address;
            break;
        }
#else
        default: break;
#endif
        }
    }
#ifdef POYONPA_NETWORK
    if (networked) {
        network.quiet = quiet;
        if (noPortMapping)
            network.udp.askRouter = false;
        if (!path)
            return badCommandLine("a network game needs a script (- for standard input)");
        return poyonpa::runNetworkSide(argc, argv, network, *path);
    }
    for (const std::filesystem::path &arg : args)
        if (const OptionSpec *option = findOption(shown(arg)); option && option->network)
            return badCommandLine(std::string("--") + option->name + " goes with --host or --join");
#endif
    std::ios::sync_with_stdio(false);
    if (!path || *path == "-")
        return poyonpa::runScript(std::cin, std::cout, std::cerr, quiet);
    std::ifstream file(*path, std::ios::binary);
    if (!file) {
        std::cerr << "poyonpa-sim: cannot open " << shown(*path) << ": " << std::strerror(errno) << '\n';
        return poyonpa::kExitBadInput;
    }
    return poyonpa::runScript(file, std::cout, std::cerr, quiet);
}
