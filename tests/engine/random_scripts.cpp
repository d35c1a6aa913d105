// random_scripts SEED COUNT DIR: writes COUNT runner scripts of random play
// into DIR (random_000.sim, ...), the same ones for the same seed on this
// build. Two builds of the runner fed these must print the same bytes.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

namespace {

const int kKeys[] = {37, 38, 39, 40, 65, 68, 83, 87, 13, 18, 32, 500, 0};

std::string script(std::mt19937 &rng, bool crlf)
{
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char *eol = crlf ? "\r\n" : "\n";
    std::string s = std::string("# random play") + eol;
    const int commands = pick(20, 80);
    for (int n = 0; n < commands; ++n) {
        const int kind = pick(0, 99);
        std::string line;
        if (kind < 35) {
            line = (pick(0, 2) ? "down " : "up ") + std::to_string(kKeys[pick(0, int(std::size(kKeys)) - 1)]);
        } else if (kind < 75) {
            line = "tick " + std::to_string(pick(1, 60));
        } else if (kind < 80) {
            line = pick(0, 3) ? "restart" : "tick 400"; // a long stretch, so matches can end
        } else if (kind < 85) {
            line = pick(0, 1) ? "vscp" : "vsman";
        } else if (kind < 89) {
            line = "level " + std::to_string(pick(0, 2));
        } else if (kind < 92) {
            line = "dblclick " + std::to_string(pick(0, 9));
        } else if (kind < 94) {
            line = "arena " + std::to_string(pick(200, 900)) + "." + std::to_string(pick(0, 9)) + " " +
                   std::to_string(pick(150, 600));
        } else {
            static const char *const kNames[] = {"x", "y", "oldx", "oldy", "vx", "vy", "power"};
            line = std::string("set ") + kNames[pick(0, 6)] + " " + std::to_string(pick(0, 1)) + " " +
                   (pick(0, 3) ? "" : "-") + std::to_string(pick(0, 700)) + "." + std::to_string(pick(0, 999));
        }
        s += line + eol;
    }
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: random_scripts SEED COUNT DIR\n");
        return 2;
    }
    std::mt19937 rng(static_cast<std::mt19937::result_type>(std::strtoul(argv[1], nullptr, 10)));
    const int count = std::atoi(argv[2]);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/random_%03d.sim", i);
        std::ofstream out(std::string(argv[3]) + name, std::ios::binary);
        out << script(rng, i % 3 == 2); // every third one with Windows line ends
        if (!out) {
            std::fprintf(stderr, "random_scripts: cannot write %s%s\n", argv[3], name);
            return 1;
        }
    }
    return 0;
}
