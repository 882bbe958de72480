#pragma once
// The forecast service's WMO weather codes as a description, a METAR weather group and a
// precipitation description. A code not in the table (0 to 3, fractions, NaN) gives "".

const char* weatherCodeDescription(float code);
const char* weatherCodeToMetar(float code);
const char* weatherCodePrecipitation(float code);
