/*
 * Looks up a forecast WMO weather code in a fixed table by a linear search for an exactly equal
 * float. Each row gives a description, a METAR weather group and a precipitation text. The three
 * public lookups share that search and return "" when no row matches. The fog rows 45 and 48 hold
 * an empty precipitation text, so those codes also read "" as precipitation.
 */
#include "weather/decode/wmo_weather_codes.h"

namespace {

struct WmoWeatherCode {
    float code;
    const char* description;
    const char* metarGroup;
    const char* precipitation;
};

// The search reads the rows front to back and takes the first equal code, so row order would only
// matter for a repeated code.
constexpr WmoWeatherCode wmoWeatherCodes[] = {
    {45, "Fog, sky undiscernable", "FG", ""},
    {48, "Freezing fog", "FZFG", ""},
    {51, "Light drizzle", "-DZ", "Light drizzle"},
    {53, "Moderate drizzle", "DZ", "Moderate drizzle"},
    {55, "Heavy drizzle", "+DZ", "Heavy drizzle"},
    {56, "Light freezing drizzle", "-FZDZ", "Light freezing drizzle"},
    {57, "Heavy freezing drizzle", "+FZDZ", "Heavy freezing drizzle"},
    {61, "Light rain", "-RA", "Light rain"},
    {63, "Moderate rain", "RA", "Moderate rain"},
    {65, "Heavy rain", "+RA", "Heavy rain"},
    {66, "Light freezing rain", "-FZRA", "Light freezing rain"},
    {67, "Heavy freezing rain", "+FZRA", "Heavy freezing rain"},
    {71, "Light snow", "-SN", "Light snow"},
    {73, "Moderate snow", "SN", "Moderate snow"},
    {75, "Heavy snow", "+SN", "Heavy snow"},
    {77, "Snow grains", "SG", "Snow grains"},
    {80, "Light rain showers", "-SHRA", "Light rain showers"},
    {81, "Moderate rain showers", "SHRA", "Moderate rain showers"},
    {82, "Heavy rain showers", "+SHRA", "Heavy rain showers"},
    {85, "Light snow showers", "-SHSN", "Light snow showers"},
    {86, "Heavy snow showers", "+SHSN", "Heavy snow showers"},
    {95, "Light to moderate thunderstorm with rain", "TSRA",
     "Light to moderate thunderstorm with rain"},
    {96, "Light to moderate thunderstorm with hail", "TSGR",
     "Light to moderate thunderstorm with hail"},
    {99, "Thunderstorm with heavy rain", "+TSRA", "Thunderstorm with heavy rain"},
};

const WmoWeatherCode* findWmoCode(float code) {
    for (const WmoWeatherCode& row : wmoWeatherCodes) {
        // Exact float equality: 61.0 finds "Light rain", while 61.5 matches no row, and NaN never
        // compares equal.
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

const char* weatherCodeDescription(float code) {
    const WmoWeatherCode* row = findWmoCode(code);
    return row ? row->description : "";
}

const char* weatherCodeToMetar(float code) {
    const WmoWeatherCode* row = findWmoCode(code);
    return row ? row->metarGroup : "";
}

const char* weatherCodePrecipitation(float code) {
    const WmoWeatherCode* row = findWmoCode(code);
    return row ? row->precipitation : "";
}
