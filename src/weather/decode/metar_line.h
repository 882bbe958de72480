#pragma once
// A METAR line composed from decoded values, for areas that have no report of their own, and the
// groups it is made of. Numbers are truncated toward zero, as a report writes them.

#include <cstdint>
#include <string>
#include <string_view>

struct MetarCloudLayer {
    std::string cover; // cover code; blank for no layer
    float baseFeetAgl = 0.0f;
    std::uint8_t cumulonimbus = 0;
    std::uint8_t toweringCumulus = 0;
};

// What one line is built from, in the line's order.
struct MetarLineInputs {
    std::string icao;
    std::string time;           // year-month-dayThour:minute
    float windDirection = 0.0f; // degrees
    float windSpeed = 0.0f;     // knots
    float gust = 0.0f;          // knots
    float visibility = 0.0f;    // statute miles
    std::string weatherGroup;
    MetarCloudLayer layers[3];
    float temperature = 0.0f; // deg C
    float dewPoint = 0.0f;    // deg C
    float altimeter = 0.0f;   // inHg
};

// "ICAO DDHH00Z AUTO dddffGggKT <visibility, weather, sky> TT/DD Q/Axxxx".
std::string buildMetar(const MetarLineInputs& line);

// The two characters before the token's first occurrence (fewer at the start of the text), or the
// whole text when the token does not occur.
std::string twoCharsBeforeToken(std::string_view text, std::string_view token);
// Up to two characters after the token's first occurrence, or the whole text when it does not
// occur.
std::string twoCharsAfterToken(std::string_view text, std::string_view token);

std::string metarWindDirection(float degrees);
std::string metarWindSpeed(float knots);
std::string metarGust(float knots); // "" below 5 kt
std::string metarTemperature(float celsius);
std::string metarAltimeterGroup(float inHg, std::string_view icao);
// The part between "KT " and the temperatures: CAVOK, or visibility, weather and sky groups.
std::string buildMetarVisibilityGroup(const MetarCloudLayer (&layers)[3], float statuteMiles,
                                      std::string_view weatherGroup);
