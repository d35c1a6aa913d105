// The About box's System Info launcher: finds the System Info program through
// two registry values and starts it, or says that it cannot. No toolkit: the
// registry and the desktop come in through their interfaces.
#pragma once

#include "desktop.h"
#include "registry.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace poyonpa {

// The one message for every way the launcher can fail, in UTF-8.
std::string_view sysInfoUnavailableText();

inline constexpr int kValueBufferSize = 1024;

// A value that fills the whole buffer with no terminating zero has no end to
// cut it at: GetKeyValue gives up on it by throwing this.
class UnterminatedValue : public std::runtime_error {
public:
    UnterminatedValue() : std::runtime_error("registry value fills the buffer with no terminating zero") {}
};

// Reads value SubKeyRef of key KeyName below KeyRoot into KeyVal: a text
// value as it is; a number (REG_DWORD) as its unsigned decimal digits; any
// other type leaves KeyVal as it was. On failure KeyVal becomes empty and the
// result is false. Names and texts are bytes in the ANSI code page.
bool GetKeyValue(Registry &registry, RegKey KeyRoot, const std::string &KeyName, const std::string &SubKeyRef,
                 std::string &KeyVal);

// Starts System Info, or shows the one message when anything on the way fails.
void StartSysInfo(Registry &registry, Desktop &desktop);

} // namespace poyonpa
