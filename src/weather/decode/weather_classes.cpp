/*
 * Maps continuous weather values to fixed names. Turbulence and intensity ratios are named through
 * chains of thresholds. Temperature and wetness pick a runway condition code 0..15 from a
 * band-by-class table, and that code also indexes the name list. runwayConditionCodeName goes back
 * from a code, fractional or not, to one of those names.
 */
#include "weather/decode/weather_classes.h"

#include <cstdint>

#include "core/core.h"

namespace {

// Runway condition names, indexed by their code.
constexpr const char* runwayConditionNames[16] = {
    "Dry",
    "Light Wet",
    "Moderate Wet",
    "Heavy Wet",
    "Light Standing Water",
    "Moderate Standing Water",
    "Heavy Standing Water",
    "Light Snowy",
    "Moderate Snowy",
    "Heavy Snowy",
    "Light Icy",
    "Moderate Icy",
    "Heavy Icy",
    "Light Snowy and icy",
    "Moderate Snowy and icy",
    "Heavy Snowy and icy",
};

// Codes per temperature band (rows) and wetness class (columns: w >= 0.9, >= 0.8, >= 0.7, >= 0.66,
// >= 0.33, > 0.01, otherwise).
constexpr std::uint8_t runwayCodes[4][7] = {
    {6, 5, 4, 3, 2, 1, 0},       // t >= 0
    {9, 9, 9, 9, 8, 7, 0},       // -3 <= t < 0
    {12, 12, 12, 12, 11, 10, 0}, // -10 <= t < -3
    {15, 15, 15, 15, 14, 13, 0}, // t < -10
};

// Picks a temperature band and a wetness class, then reads runwayCodes. For example, -5 deg C with
// wetness 0.5 gives band 2 and class 4, so code 11, "Moderate Icy". A NaN temperature fails every
// comparison and reaches the last else, code 0.
int runwayCodeFor(float celsius, float wetness) {
    int band;
    if (celsius >= 0.0f) {
        band = 0;
    } else if (celsius >= -3.0f) {
        band = 1;
    } else if (celsius >= -10.0f) {
        band = 2;
    } else if (celsius < -10.0f) {
        band = 3;
    } else {
        return 0; // not a number
    }
    int wetClass;
    if (wetness >= 0.9f) {
        wetClass = 0;
    } else if (wetness >= 0.8f) {
        wetClass = 1;
    } else if (wetness >= 0.7f) {
        wetClass = 2;
    } else if (wetness >= 0.66f) {
        wetClass = 3;
    } else if (wetness >= 0.33f) {
        wetClass = 4;
    } else if (wetness > 0.01f) {
        wetClass = 5;
    } else {
        // A NaN wetness also lands here: class 6 is code 0 in every band.
        wetClass = 6;
    }
    return runwayCodes[band][wetClass];
}

} // namespace

const char* turbulenceName(float ratio) {
    // Below 0.010828, and for NaN, every test fails and the ratio reads as none.
    if (ratio >= 0.010828f && ratio < 0.33f) {
        return "Mild turbulence";
    }
    if (ratio >= 0.33f && ratio < 0.68f) {
        return "Moderate turbulence";
    }
    if (ratio >= 0.68f) {
        return "Severe turbulence";
    }
    return "None turbulence";
}

const char* intensityName(float ratio) {
    if (ratio <= 0.0f) {
        return "None";
    }
    if (ratio <= 0.26f) {
        return "Light";
    }
    if (ratio <= 0.52f) {
        return "Moderate";
    }
    if (ratio <= 0.76f) {
        return "Heavy";
    }
    if (ratio <= 1.0f) {
        return "Severe";
    }
    return "UNDEFINED";
}

const char* runwayConditionName(float celsius, float wetness) {
    return runwayConditionNames[runwayCodeFor(celsius, wetness)];
}

float runwayConditionCode(float celsius, float wetness) {
    return static_cast<float>(runwayCodeFor(celsius, wetness));
}

const char* runwayConditionCodeName(float code) {
    CLM_TRACE("CLM0159S");
    CLM_TRACE("CLM0159E");
    // A code in (k-1, k] names k, so 10.2 names code 11. Exactly 0, negatives, values above 15 and
    // NaN fall through the loop.
    for (int k = 1; k <= 15; ++k) {
        if (code > static_cast<float>(k - 1) && code <= static_cast<float>(k)) {
            return runwayConditionNames[k];
        }
    }
    return runwayConditionNames[0]; // 0 or below, above 15, or not a number
}

float percentOfRange(float v, float lo, float hi) {
    // For example, v 15 in 10..20 gives 50, while v 10 gives 0 and is raised to 1, so an in-range
    // result never reads below 1.
    float p = (v - lo) / (hi - lo) * 100.0f;
    if (p < 1.0f) {
        p = 1.0f;
    }
    if (p > 100.0f) {
        p = 100.0f;
    }
    return p;
}
