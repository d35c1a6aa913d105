// poyonpa-sim [--quiet] [SCRIPT]: replays a script headless and prints the
// match state tick by tick.
#include "script_runner.h"

#include <cstring>
#include <fstream>
#include <iostream>

int main(int argc, char **argv)
{
    bool quiet = false;
    const char *path = nullptr;
    for (int a = 1; a < argc; ++a) {
        if (std::strcmp(argv[a], "--quiet") == 0) {
            quiet = true;
        } else if (argv[a][0] == '-' && argv[a][1] != '\0') {
            std::cerr << "poyonpa-sim: unknown option " << argv[a] << "\nusage: poyonpa-sim [--quiet] [SCRIPT]\n";
            return 2;
        } else if (!path) {
            path = argv[a];
        } else {
            std::cerr << "usage: poyonpa-sim [--quiet] [SCRIPT]\n";
            return 2;
        }
    }
    std::ios::sync_with_stdio(false);
    if (!path || std::strcmp(path, "-") == 0)
        return poyonpa::runScript(std::cin, std::cout, std::cerr, quiet);
    std::ifstream file(path);
    if (!file) {
        std::cerr << "poyonpa-sim: cannot open " << path << ": " << std::strerror(errno) << '\n';
        return 2;
    }
    return poyonpa::runScript(file, std::cout, std::cerr, quiet);
}
