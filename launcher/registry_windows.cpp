// The Windows registry through advapi32's ANSI functions.
#include "registry.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace poyonpa {

namespace {

constexpr REGSAM kReadOnlyAccess = KEY_QUERY_VALUE | KEY_WOW64_64KEY;

HKEY toHkey(RegKey key)
{
    // Our roots carry the documented 32-bit numbers; Windows' own root
    // handles are those numbers sign-extended to pointer width.
    switch (key) {
    case 0x80000000u: return HKEY_CLASSES_ROOT;
    case 0x80000001u: return HKEY_CURRENT_USER;
    case 0x80000002u: return HKEY_LOCAL_MACHINE;
    case 0x80000003u: return HKEY_USERS;
    default: return reinterpret_cast<HKEY>(key);
    }
}

class WindowsRegistry final : public Registry {
public:
    RegResult openKey(RegKey root, const char *subKey, RegKey *key) override
    {
        // Read access only: asking for write rights as well would lock out
        // every account that may only read the machine's keys. A 32-bit build
        // asks for the 64-bit view, where System Info is registered; a 64-bit
        // one has that view anyway.
        HKEY opened = nullptr;
        const LONG result = RegOpenKeyExA(toHkey(root), subKey, 0, kReadOnlyAccess, &opened);
        if (result == ERROR_SUCCESS)
            *key = reinterpret_cast<RegKey>(opened);
        return static_cast<RegResult>(result);
    }

    RegResult queryValue(RegKey key, const char *name, std::uint32_t *type, unsigned char *data,
                         std::uint32_t *size) override
    {
        DWORD valueType = 0;
        DWORD valueSize = *size;
        const LONG result = RegQueryValueExA(toHkey(key), name, nullptr, &valueType, data, &valueSize);
        *type = valueType;
        *size = valueSize;
        return static_cast<RegResult>(result);
    }

    void closeKey(RegKey key) override
    {
        if (key != 0)
            RegCloseKey(toHkey(key));
    }
};

} // namespace

Registry &systemRegistry()
{
    static WindowsRegistry registry;
    return registry;
}

} // namespace poyonpa
