// No registry on this platform: every key is missing, so the launcher finds
// nothing and says so.
#include "registry.h"

namespace poyonpa {

namespace {

class NoRegistry final : public Registry {
public:
    RegResult openKey(RegKey, const char *, RegKey *) override { return kErrorFileNotFound; }
    RegResult queryValue(RegKey, const char *, std::uint32_t *, unsigned char *, std::uint32_t *) override
    {
        return kErrorInvalidHandle;
    }
    void closeKey(RegKey) override {}
};

} // namespace

Registry &systemRegistry()
{
    static NoRegistry registry;
    return registry;
}

} // namespace poyonpa
