// Arbitrary bytes as a STUN server's answer: read without harm, and an
// address found only in a success answer to our own transaction.
#include "internet/stun_message.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace poyonpa::internet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const StunTransaction transaction{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::span<const std::uint8_t> bytes(data, size);
    const std::optional<StunAddress> mapped = stunMappedAddress(bytes, transaction);
    if (mapped) {
        if (!looksLikeStun(bytes) || bytes[0] != 0x01 || bytes[1] != 0x01)
            std::abort();
        for (std::size_t k = 0; k < transaction.size(); ++k)
            if (bytes[8 + k] != transaction[k])
                std::abort();
    }
    return 0;
}
