#include "core/numbers.h"

#include <cmath>
#include <limits>

std::int32_t truncateToInt32(double x) {
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(x)) {
        return 0;
    }
    if (x <= static_cast<double>(lowest)) {
        return lowest;
    }
    if (x >= static_cast<double>(highest)) {
        return highest;
    }
    return static_cast<std::int32_t>(x);
}

std::int32_t roundToHundred(float x) {
    // In 64 bits so that a saturated value plus 50 cannot overflow; the result always fits.
    const std::int64_t t = truncateToInt32(x);
    return static_cast<std::int32_t>((t + 50) / 100 * 100);
}
