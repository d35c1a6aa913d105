#include "sysinfo.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace poyonpa {

std::string_view sysInfoUnavailableText() { return "現時点ではｼｽﾃﾑ情報を使用できません"; }

namespace {

// REG_DWORD: nothing reads a number today, so its text is simply the
// unsigned value in decimal, taken from the four little-endian bytes.
std::string dwordText(const std::array<unsigned char, kValueBufferSize> &buffer)
{
    const std::uint32_t value = std::uint32_t(buffer[0]) | std::uint32_t(buffer[1]) << 8 |
                                std::uint32_t(buffer[2]) << 16 | std::uint32_t(buffer[3]) << 24;
    return std::to_string(value);
}

class KeyCloser {
public:
    KeyCloser(Registry &registry, const RegKey &key) : registry_(registry), key_(key) {}
    ~KeyCloser() { registry_.closeKey(key_); }
    KeyCloser(const KeyCloser &) = delete;
    KeyCloser &operator=(const KeyCloser &) = delete;

private:
    Registry &registry_;
    const RegKey &key_;
};

} // namespace

bool GetKeyValue(Registry &registry, RegKey KeyRoot, const std::string &KeyName, const std::string &SubKeyRef,
                 std::string &KeyVal)
{
    RegKey hKey = 0;
    // Closed on every way out, the thrown one included.
    const KeyCloser closer(registry, hKey);

    if (registry.openKey(KeyRoot, KeyName.c_str(), &hKey) != kErrorSuccess) {
        KeyVal.clear();
        return false;
    }

    std::array<unsigned char, kValueBufferSize> buffer{};
    std::uint32_t size = kValueBufferSize;
    std::uint32_t type = 0;
    if (registry.queryValue(hKey, SubKeyRef.c_str(), &type, buffer.data(), &size) != kErrorSuccess) {
        KeyVal.clear();
        return false;
    }

    // The size that came back is not trusted: the text ends at the first
    // zero, and there has to be one inside the buffer.
    const auto end = std::find(buffer.begin(), buffer.end(), 0);
    if (end == buffer.end())
        throw UnterminatedValue();

    switch (type) {
    case kRegSz: KeyVal.assign(buffer.begin(), end); break;
    case kRegDword: KeyVal = dwordText(buffer); break;
    default: break;
    }
    return true;
}

namespace {

const std::string kMsinfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const std::string kLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
const std::string kProgramFile = "\\MSINFO32.EXE";

std::optional<std::string> findSysInfo(Registry &registry, Desktop &desktop)
{
    std::string path;
    // The full path, when it is there, is taken as it stands, untested.
    if (GetKeyValue(registry, kLocalMachine, kMsinfoKey, "PATH", path))
        return path;
    if (!GetKeyValue(registry, kLocalMachine, kLocationKey, "MSINFO", path))
        return std::nullopt;
    // The separator goes in whether or not the folder already ends in one.
    if (!desktop.fileExists(path + kProgramFile))
        return std::nullopt;
    return path + kProgramFile;
}

} // namespace

void StartSysInfo(Registry &registry, Desktop &desktop)
{
    // Whatever goes wrong on the way, the user gets the same one message.
    try {
        if (const std::optional<std::string> path = findSysInfo(registry, desktop); path && desktop.startProgram(*path))
            return;
    } catch (...) {
    }
    desktop.showMessage(sysInfoUnavailableText());
}

} // namespace poyonpa
