// poyonpa-sim [--quiet] [SCRIPT]: replays a script headless and prints the
// match state tick by tick.
#include "script/script_runner.h"
#ifdef POYONPA_NETWORK
#include "udp/headless_peer.h"
#endif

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
        if (arg == "--quiet") {
            quiet = true;
        } else if (text.size() > 1 && text[0] == '-') {
            std::cerr << "poyonpa-sim: unknown option " << shown(arg) << "\nusage: poyonpa-sim [--quiet] [SCRIPT]\n";
            return 2;
        } else if (!path) {
            path = &arg;
        } else {
            std::cerr << "usage: poyonpa-sim [--quiet] [SCRIPT]\n";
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
