#pragma once
// Number helpers shared by the formatters, the settings files and the weather code.

#include <cstdint>

// Truncates toward zero to a 32-bit integer, saturating instead of overflowing: NaN gives 0,
// values beyond the range give its nearest end. Numbers from the web and from hand-edited files
// reach these conversions.
std::int32_t truncateToInt32(double x);
inline std::int32_t truncateToInt32(float x) {
    return truncateToInt32(static_cast<double>(x));
}

// x truncated, plus 50, divided by 100 (truncating), times 100: 149.9 -> 100, 150 -> 200.
std::int32_t roundToHundred(float x);

// Cloud base from the spread of temperature and dew point: 124.7 per degree above the elevation.
inline float estimateCloudBase(float elevation, float temperature, float dewpoint) {
    return elevation + (temperature - dewpoint) / 10.0f * 1247.0f;
}
