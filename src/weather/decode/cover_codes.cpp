#include "weather/decode/cover_codes.h"

#include "core/core.h"

namespace {

struct CoverCode {
    const char* code;
    float coverage; // the code's own fraction, also the lower bound of its class
};

// In ascending order; each class runs from its fraction up to the next one's.
constexpr CoverCode coverCodes[] = {
    {"FEW", 0.125f}, {"SCT", 0.375f}, {"BKN", 0.625f}, {"OVC", 0.875f}, {"OVX", 1.125f},
};

} // namespace

const char* coverageToMetarCode(float coverage) {
    CLM_TRACE("CLM0157S");
    CLM_TRACE("CLM0157E");
    if (!(coverage > 0.0f)) {
        return ""; // nothing, or not a number
    }
    const char* code = coverCodes[0].code; // FEW starts above 0
    for (const CoverCode& row : coverCodes) {
        if (coverage >= row.coverage) {
            code = row.code;
        }
    }
    return code;
}

float metarCodeToCoverage(std::string_view code) {
    CLM_TRACE("CLM0185S");
    CLM_TRACE("CLM0185E");
    for (const CoverCode& row : coverCodes) {
        if (code == row.code) {
            return row.coverage;
        }
    }
    return 0.0f;
}
