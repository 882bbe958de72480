/*
 * Turns a METAR present-weather string into a fixed English description by scanning one ordered
 * table of groups, and maps such a description to a precipitation amount or a thunderstorm test.
 * metarPhenomenonText and metarPrecipitationText share firstWeatherGroupIn, so both see the same
 * matching row; the precipitation variant only adds that row's flag. precipitationAmountFromText
 * and isThunderstormText are keyed by the descriptions the group table yields, not by METAR codes,
 * so a description renamed in one table must be renamed in the others. Every text returned is a
 * string literal, so callers may keep it for as long as they like.
 */
#include "weather/decode/metar_weather_groups.h"

#include "core/core.h"

namespace {

// One row of the lookup: description is what callers get back, and isPrecipitation decides whether
// metarPrecipitationText passes that description on or gives "".
struct WeatherGroup {
    const char* group; // searched as a case-sensitive substring, in table order
    const char* description;
    bool isPrecipitation;
};

// Order matters: the first row whose group occurs in the string wins.
constexpr WeatherGroup weatherGroups[] = {
    {"FU VA", "Smoke or volcanic Ash", false},
    {"FU", "Smoke", false},
    {"VA", "Volcanic Ash", false},
    {"HZ", "Haze", false},
    {"DU SA", "Dust or sand", false},
    {"BLDU BLSA", "Blowing dust or sand", false},
    {"BLDU", "Blowing dust", false},
    {"DU", "Dust", false},
    {"BLSA", "Blowing sand", false},
    {"SA", "Sand", false},
    {"PO", "Dust devil", false},
    {"VCSS", "Vicinity sand storm", false},
    {"BR", "Mist or light fog", false},
    {"MIFG", "More or less continuous shallow fog", false},
    {"VCTS", "Vicinity thunderstorm", false},
    {"VIRGA", "Virga or precipitation not hitting ground", false},
    {"VCSH", "Vicinity showers", false},
    {"+TSRA", "Thunderstorm with heavy rain", true},
    {"TSRA", "Light to moderate thunderstorm with rain", true},
    {"TSGR", "Light to moderate thunderstorm with hail", true},
    {"TS", "Thunderstorm with or without precipitation", true},
    {"SQ", "Squalls", false},
    {"FC", "Funnel cloud or tornado", false},
    {"+SS", "Strong sand or dust storm", false},
    {"SS", "Sand or dust storm", false},
    {"BLSN", "Blowing snow", false},
    {"DRSN", "Drifting snow", false},
    {"VCFG", "Vicinity fog", false},
    {"BCFG", "Patchy fog", false},
    {"PRFG", "Fog, sky discernable", false},
    {"FZFG", "Freezing fog", false},
    {"FG", "Fog, sky undiscernable", false},
    {"-DZRA", "Light drizzle and rain", true},
    {"-DZ", "Light drizzle", true},
    {"+DZ", "Heavy drizzle", true},
    {"-FZDZ", "Light freezing drizzle", true},
    {"FZDZ +FZDZ", "Moderate to heavy freezing drizzle", true},
    {"+FZDZ", "Heavy freezing drizzle", true},
    {"FZDZ", "Moderate freezing drizzle", true},
    {"DZRA", "Moderate to heavy drizzle and rain", true},
    {"DZ", "Moderate drizzle", true},
    {"-RASN", "Light rain and snow", true},
    {"-RA", "Light rain", true},
    {"RASN +RASN", "Moderate to heavy rain and snow", true},
    {"+RASN", "Heavy rain and snow", true},
    {"+RA", "Heavy rain", true},
    {"-FZRA", "Light freezing rain", true},
    {"FZRA +FZRA", "Moderate to heavy freezing rain", true},
    {"+FZRA", "Heavy freezing rain", true},
    {"FZRA", "Moderate freezing rain", true},
    {"-SHRASN", "Light rain and snow showers", true},
    {"SHRASN +SHRASN", "Moderate to heavy rain and snow showers", true},
    {"+SHRASN", "Heavy rain and snow showers", true},
    {"SHRASN", "Moderate rain and snow showers", true},
    {"RASN", "Moderate rain and snow", true},
    {"-SHRA", "Light rain showers", true},
    {"SHRA +SHRA", "Moderate to heavy rain showers", true},
    {"+SHRA", "Heavy rain showers", true},
    {"SHRA", "Moderate rain showers", true},
    {"RA", "Moderate rain", true},
    {"-SN", "Light snow", true},
    {"+SN", "Heavy snow", true},
    {"-SHSN", "Light snow showers", true},
    {"SHSN +SHSN", "Moderate to heavy snow showers", true},
    {"+SHSN", "Heavy snow showers", true},
    {"SHSN", "Moderate snow showers", true},
    {"SN", "Moderate snow", true},
    {"SG", "Snow grains", true},
    {"IC", "Ice crystals", true},
    {"PE PL", "Ice pellets", true},
    {"PE", "Ice", true},
    {"PL", "Pellets", true},
    {"-GR", "Light showers with hail, not with thunder", true},
    {"GR", "Moderate to heavy showers with hail, not with thunder", true},
};

// Linear scan in table order, so a combined or signed row placed before its parts wins: for
// "+TSRA" the row "+TSRA" is hit before "TSRA" and "TS", and "VCTS" is found as "Vicinity
// thunderstorm" because that row comes before "TS". The match may sit anywhere in the string, not
// only at a group boundary. An empty or unmatched string gives null.
const WeatherGroup* firstWeatherGroupIn(std::string_view weather) {
    for (const WeatherGroup& row : weatherGroups) {
        if (weather.find(row.group) != std::string_view::npos) {
            return &row;
        }
    }
    return nullptr;
}

// Keyed by description text, not by METAR code: the keys are the texts weatherGroups yields.
struct PrecipitationAmount {
    const char* description; // searched as a case-sensitive substring, in table order
    float amount;
};

// Searched by substring in order, so a key contained in a longer description decides it first:
// "Light rain and snow showers" contains "Light rain and snow" and "Heavy rain showers" contains
// "Heavy rain". Both still get the amount of their own row, because the contained key carries the
// same value.
constexpr PrecipitationAmount precipitationAmounts[] = {
    {"Light drizzle", 0.165f},
    {"Light freezing drizzle", 0.165f},
    {"Light freezing rain", 0.165f},
    {"Light rain and snow", 0.165f},
    {"Light rain showers", 0.165f},
    {"Light rain and snow showers", 0.165f},
    {"Light snow showers", 0.165f},
    {"Light showers with hail, not with thunder", 0.165f},
    {"Light rain", 0.165f},
    {"Light drizzle and rain", 0.165f},
    {"Light snow", 0.165f},
    {"Light to moderate thunderstorm with rain", 0.33f},
    {"Light to moderate thunderstorm with hail", 0.33f},
    {"Thunderstorm with or without precipitation", 0.33f},
    {"Moderate drizzle", 0.495f},
    {"Moderate rain", 0.495f},
    {"Moderate freezing drizzle", 0.495f},
    {"Moderate freezing rain", 0.495f},
    {"Moderate rain and snow", 0.495f},
    {"Moderate rain showers", 0.495f},
    {"Moderate rain and snow showers", 0.495f},
    {"Moderate snow showers", 0.495f},
    {"Moderate snow", 0.495f},
    {"Moderate to heavy freezing drizzle", 0.66f},
    {"Moderate to heavy freezing rain", 0.66f},
    {"Moderate to heavy rain and snow", 0.66f},
    {"Moderate to heavy rain showers", 0.66f},
    {"Moderate to heavy rain and snow showers", 0.66f},
    {"Moderate to heavy snow showers", 0.66f},
    {"Moderate to heavy drizzle and rain", 0.66f},
    {"Moderate to heavy showers with hail, not with thunder", 0.66f},
    {"Heavy drizzle", 1.0f},
    {"Heavy rain", 1.0f},
    {"Heavy freezing drizzle", 1.0f},
    {"Heavy freezing rain", 1.0f},
    {"Heavy rain and snow", 1.0f},
    {"Heavy snow", 1.0f},
    {"Snow grains", 1.0f},
    {"Ice crystals", 1.0f},
    {"Ice pellets", 1.0f},
    {"Ice", 1.0f},
    {"Pellets", 1.0f},
    {"Heavy rain showers", 1.0f},
    {"Heavy rain and snow showers", 1.0f},
    {"Heavy snow showers", 1.0f},
    {"Thunderstorm with heavy rain", 1.0f},
};

// Compared whole, unlike the other tables: each entry is a description weatherGroups yields, and
// "Vicinity thunderstorm" is included although its row is not a precipitation.
constexpr const char* thunderstormDescriptions[] = {
    "Light to moderate thunderstorm with rain",
    "Light to moderate thunderstorm with hail",
    "Thunderstorm with heavy rain",
    "Vicinity thunderstorm",
    "Thunderstorm with or without precipitation",
};

} // namespace

// Gives the matching row's text whatever its kind, so haze or fog yields a description here but ""
// from metarPrecipitationText.
const char* metarPhenomenonText(std::string_view weather) {
    CLM_TRACE("CLM0149S");
    CLM_TRACE("CLM0149E");
    const WeatherGroup* row = firstWeatherGroupIn(weather);
    return row ? row->description : "";
}

// The flag is read from the first matching row only: for "BR RA" the first row hit is "BR", which
// is not a precipitation, so the result is "".
const char* metarPrecipitationText(std::string_view weather) {
    const WeatherGroup* row = firstWeatherGroupIn(weather);
    return row && row->isPrecipitation ? row->description : "";
}

// Returns 0 for "" and for any description that contains no listed key, such as "Haze" or
// "Vicinity showers".
float precipitationAmountFromText(std::string_view description) {
    for (const PrecipitationAmount& row : precipitationAmounts) {
        if (description.find(row.description) != std::string_view::npos) {
            return row.amount;
        }
    }
    return 0.0f;
}

// Exact equality, so the description must come unchanged from weatherGroups; a longer text that
// merely contains one of these entries gives false.
bool isThunderstormText(std::string_view description) {
    CLM_TRACE("CLM0158S");
    CLM_TRACE("CLM0158E");
    for (const char* thunderstorm : thunderstormDescriptions) {
        if (description == thunderstorm) {
            return true;
        }
    }
    return false;
}
