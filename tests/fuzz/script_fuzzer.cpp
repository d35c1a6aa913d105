// Arbitrary bytes as a script: the runner refuses them with one short line or
// runs them, and the match takes whatever the runner lets through.
#include "script/script_runner.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// A few matches' worth; more only slows the search down.
constexpr std::uint64_t kTicksPerInput = 5000;

// "poyonpa-sim: line N: <message>: " and 80 characters of at most 4 bytes.
constexpr std::size_t kLongestComplaint = 200 + 80 * 4 + 3;

std::size_t lineCount(const std::string &text)
{
    std::size_t n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    std::ostringstream out, err;
    const int status = poyonpa::runScript(in, out, err, true, kTicksPerInput);

    const std::string complaint = err.str();
    const bool fine = status == 0 ? complaint.empty() && lineCount(out.str()) == 1
                                  : status == 2 && lineCount(complaint) == 1 && complaint.size() <= kLongestComplaint;
    if (!fine)
        std::abort();
    return 0;
}
