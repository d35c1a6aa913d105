// The match hands over places and sizes as floats of any size; a widget wants
// whole pixels that integer arithmetic survives.
#pragma once

#include <algorithm>
#include <cmath>

namespace poyonpa {

inline int toPixels(float v)
{
    if (!std::isfinite(v))
        return v > 0 ? 1 << 20 : -(1 << 20);
    return static_cast<int>(std::lround(std::clamp(v, -1.0e6f, 1.0e6f)));
}

} // namespace poyonpa
