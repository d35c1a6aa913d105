// poyonpa-sim [--quiet] [SCRIPT]: replays a script headless and prints the
// match state tick by tick.
#include "game_info.h"
#include "script/script_runner.h"
#ifdef POYONPA_NETWORK
#include "udp/headless_peer.h"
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

enum class OptionId { Quiet, Help, Version };

struct OptionSpec {
    OptionId id;
    const char *name; // the long name, without its dashes
    char shortName;   // 0: none
    const char *help;
};

// Every option, in the order --help lists them.
constexpr OptionSpec kOptions[] = {
    {OptionId::Quiet, "quiet", 0, "print only the last tick's line"},
    {OptionId::Help, "help", 'h', "show this help and end"},
    {OptionId::Version, "version", 0, "show the version and end"},
};

const OptionSpec *findOption(const std::filesystem::path &arg)
{
    const std::u8string text = arg.u8string();
    for (const OptionSpec &option : kOptions) {
        const std::string name = std::string("--") + option.name;
        if (text == std::u8string(name.begin(), name.end()))
            return &option;
        if (option.shortName && text.size() == 2 && text[0] == u8'-' && char(text[1]) == option.shortName)
            return &option;
    }
    return nullptr;
}

void printUsage(std::ostream &out)
{
    out << "Usage: poyonpa-sim [OPTION]... [SCRIPT]\n"
           "Replays a script of inputs without a window and prints the match's state\n"
           "tick by tick. Without SCRIPT, or with -, reads standard input.\n\n"
           "Options:\n";
    for (const OptionSpec &option : kOptions) {
        std::string names = "  ";
        if (option.shortName)
            names += std::string("-") + option.shortName + ", ";
        names += std::string("--") + option.name;
        names.resize(std::max<std::size_t>(names.size() + 2, 20), ' ');
        out << names << option.help << '\n';
    }
#ifdef POYONPA_NETWORK
    out << "\nOne side of a network game, its player's keys from SCRIPT, the confirmed\n"
           "ticks printed:\n"
        << poyonpa::kNetworkUsage;
#endif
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
    std::vector<std::string> texts;
    for (const std::filesystem::path &arg : args)
        texts.push_back(shown(arg));
    if (poyonpa::asksForNetworkGame(texts))
        return poyonpa::runNetworkCommandLine(argc, argv, texts);
#endif
    for (const std::filesystem::path &arg : args) {
        const auto &text = arg.native();
        if (const OptionSpec *option = findOption(arg)) {
            switch (option->id) {
            case OptionId::Quiet: quiet = true; break;
            case OptionId::Help: printUsage(std::cout); return 0;
            case OptionId::Version: std::cout << "poyonpa-sim " << poyonpa::kGameVersion << '\n'; return 0;
            }
        } else if (text.size() > 1 && text[0] == '-') {
            std::cerr << "poyonpa-sim: unknown option " << shown(arg) << '\n';
            printUsage(std::cerr);
            return 2;
        } else if (!path) {
            path = &arg;
        } else {
            std::cerr << "poyonpa-sim: one script at a time\n";
            printUsage(std::cerr);
            return 2;
        }
    }
    std::ios::sync_with_stdio(false);
    if (!path || *path == "-")
        return poyonpa::runScript(std::cin, std::cout, std::cerr, quiet);
    std::ifstream file(*path, std::ios::binary);
    if (!file) {
        std::cerr << "poyonpa-sim: cannot open " << shown(*path) << ": " << std::strerror(errno) << '\n';
        return 2;
    }
    return poyonpa::runScript(file, std::cout, std::cerr, quiet);
}
