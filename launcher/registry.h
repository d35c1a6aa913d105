// The three registry calls the System Info launcher makes, behind an
// interface of our own: the Windows registry on Windows, nothing elsewhere,
// scripted fakes in tests. Names and data are bytes in the system's ANSI code
// page, as the ANSI registry functions take and give them.
#pragma once

#include <cstdint>

namespace poyonpa {

using RegKey = std::uintptr_t;  // an open key or a predefined root; 0 is none
using RegResult = std::int32_t; // 0 is success, anything else a Windows error code

// Predefined root as Windows numbers it.
inline constexpr RegKey kLocalMachine = 0x80000002u;

inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;

inline constexpr RegResult kErrorSuccess = 0;
inline constexpr RegResult kErrorFileNotFound = 2;
inline constexpr RegResult kErrorAccessDenied = 5;
inline constexpr RegResult kErrorInvalidHandle = 6;
inline constexpr RegResult kErrorMoreData = 234;

class Registry {
public:
    virtual ~Registry() = default;

    // Opens subKey below root for reading its values, and nothing more.
    // On success returns 0 and sets *key; otherwise *key is left alone.
    virtual RegResult openKey(RegKey root, const char *subKey, RegKey *key) = 0;

    // Copies value name of key into data. *size is the buffer's size going
    // in and the data's size coming out; data that does not fit is not
    // copied and the call fails.
    virtual RegResult queryValue(RegKey key, const char *name, std::uint32_t *type, unsigned char *data,
                                 std::uint32_t *size) = 0;

    virtual void closeKey(RegKey key) = 0;
};

// The platform's registry; one with no keys at all where there is none.
Registry &systemRegistry();

} // namespace poyonpa
