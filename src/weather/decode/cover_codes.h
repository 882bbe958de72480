#pragma once
// METAR cloud cover codes and the cover fractions of the weather tables.

#include <string_view>

// "FEW", "SCT", "BKN", "OVC" or "OVX" for a cover fraction; "" for 0 and below or NaN.
const char* coverageToMetarCode(float coverage);
// The fraction of an exact upper-case cover code (FEW 0.125 .. OVX 1.125); any other text gives 0.
float metarCodeToCoverage(std::string_view code);
