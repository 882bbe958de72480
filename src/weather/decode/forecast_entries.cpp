// The live table's entries made from the forecast hour: the 13 levels, the ground entries of an
// area without a report, and the visibility override.

#include <cmath>
#include <string>

#include "core/core.h"
#include "settings/settings.h"
#include "weather/decode/cover_codes.h"
#include "weather/decode/display_formatters.h"
#include "weather/decode/forecast_steps.h"
#include "weather/decode/live_entries.h"
#include "weather/decode/live_weather_build.h"
#include "weather/decode/metar_weather_groups.h"
#include "weather/decode/weather_classes.h"
#include "weather/decode/wmo_weather_codes.h"

namespace {

// Bases of the three band layers an area without a report starts from, m MSL.
constexpr float fallbackBases[3] = {0.0f, 3000.0f, 8000.0f};

// A visibility at least this large (SM) may give way to the forecast's.
constexpr float overridableVisibility = 6.21f;

// Twice the gust, as far as 90 degrees: the spread of the wind's direction.
float gustDirectionSpread(float gustKnots) {
    // A 30 kt gust gives 60 degrees; a gust of 45 kt or more gives 90.
    const float spread = 2.0f * gustKnots;
    return spread >= 90.0f ? 90.0f : spread;
}

// The station's ICAO when the station lies near the predicted point, "METAR" when it does not.
std::string fallbackIcao(const LiveDecodeState& state) {
    // The allowed difference in degrees grows with transitionTime: 300 gives 300/60*0.2 = 1.0.
    // Both latitude and longitude must lie strictly within it.
    const double nearness = static_cast<double>(state.transitionTime / 60.0f) * 0.2;
    const bool nearby = std::fabs(state.stationLatitude - state.predictedLatitude) < nearness &&
                        std::fabs(state.stationLongitude - state.predictedLongitude) < nearness;
    return nearby ? state.stationIcao : std::string("METAR");
}

} // namespace

// The forecast gust is scaled by the gust strength slider, so a slider of 0 gives no gust.
float forecastGustKnots(const ForecastHourValues& hour, const SettingsValues& settings) {
    return hour.windGust * settings.slider_weather_windgust_strength;
}

// Under 1 SM is LIFR, under 3 is IFR, up to and including 5 is MVFR, and anything else is VFR. So
// 5.0 is MVFR, and NaN falls through to VFR.
FlightCategory forecastFlightCategory(float statuteMiles) {
    if (statuteMiles < 1.0f) {
        return {"LIFR", 1.0f};
    }
    if (statuteMiles < 3.0f) {
        return {"IFR", 2.0f};
    }
    if (statuteMiles <= 5.0f) {
        return {"MVFR", 4.0f};
    }
    return {"VFR", 5.0f};
}

// Makes five passes over the levels, one entry kind per pass. Wind speed is shown in knots but
// stored in m/s; the other values are stored in the units shown.
void writeLevelEntries(const ForecastHourValues& hour, WeatherDraft& liveDraft) {
    for (int level = 0; level < forecastLevelCount; ++level) {
        const float celsius = hour.levelTemperature[level];
        writeDraft(liveDraft, live::temperature[level], formatTemperatureCF(celsius), celsius);
    }
    for (int level = 0; level < forecastLevelCount; ++level) {
        const float celsius = hour.levelDewpoint[level];
        writeDraft(liveDraft, live::dewpoint[level], formatTemperatureCF(celsius), celsius);
    }
    for (int level = 0; level < forecastLevelCount; ++level) {
        const float degrees = hour.levelWindDirection[level];
        writeDraft(liveDraft, live::windDirection[level], formatWindDirection(degrees), degrees);
    }
    for (int level = 0; level < forecastLevelCount; ++level) {
        const float knots = hour.levelWindSpeed[level];
        writeDraft(liveDraft, live::windSpeed[level], formatWindSpeed(knots),
                   knotsToMetersPerSecond(knots));
    }
    for (int level = 0; level < forecastLevelCount; ++level) {
        const float metres = hour.levelHeight[level];
        writeDraft(liveDraft, live::atmosphereAltitude[level], formatFeetMetres(metres), metres);
    }
}

// Fills the ground entries for an area without a report from the forecast hour. Later entries read
// back numbers just written to the draft (ground altitude, visibility, temperature and
// precipitation), so the write order matters. It also sets the state's thunderstorm flag from the
// condition text.
void writeGroundFallback(const ForecastHourValues& hour, const SettingsValues& settings,
                         LiveDecodeState& state, WeatherDraft& liveDraft) {
    WeatherDraft& draft = liveDraft;
    // The ICAO entry's number is 1 whether the station ICAO or METAR is shown.
    writeDraft(draft, live::icao, fallbackIcao(state), 1.0f);
    writeDraft(draft, live::time, state.currentWeatherTime, 1.0f);
    writeDraft(draft, live::latitude, formatDegrees(hour.latitude), hour.latitude);
    writeDraft(draft, live::longitude, formatDegrees(hour.longitude), hour.longitude);
    writeDraft(draft, live::groundAltitude, formatFeetMetres(hour.groundElevation),
               hour.groundElevation);
    writeDraft(draft, live::temperatureGround, formatTemperatureCF(hour.groundTemperature),
               hour.groundTemperature);
    writeDraft(draft, live::dewpointGround, formatTemperatureCF(hour.groundDewpoint),
               hour.groundDewpoint);
    writeDraft(draft, live::windDirectionGround, formatWindDirection(hour.groundWindDirection),
               hour.groundWindDirection);
    writeDraft(draft, live::windSpeedGround, formatWindSpeed(hour.groundWindSpeed),
               knotsToMetersPerSecond(hour.groundWindSpeed));
    const float gust = forecastGustKnots(hour, settings);
    // The shear entry carries the scaled gust, and the shear direction entry carries its spread.
    writeDraft(draft, live::windShearGround, formatWindSpeed(gust), knotsToMetersPerSecond(gust));
    const float spread = gustDirectionSpread(gust);
    writeDraft(draft, live::windShearDirectionGround, formatWindDirection(spread), spread);
    const float statuteMiles = metersToStatuteMiles(hour.visibility);
    // The text is built from metres, but the number is stored in statute miles, which the flight
    // category reads further down.
    writeDraft(draft, live::visibility, formatDistanceFtM(hour.visibility), statuteMiles);
    writeDraft(draft, live::pressureSeaLevel, formatPressureFromHpa(hour.seaLevelPressure),
               hPaToPa(hour.seaLevelPressure));

    // Forecast covers are percentages: 50 becomes 0.5, which is coded SCT because 0.375 <= 0.5 <
    // 0.625.
    const float bandCovers[3] = {hour.lowCover / 100.0f, hour.midCover / 100.0f,
                                 hour.highCover / 100.0f};
    for (int layer = 0; layer < 3; ++layer) {
        writeDraft(draft, live::cloudCoverage[layer], coverageToMetarCode(bandCovers[layer]),
                   bandCovers[layer]);
    }
    const float ground = draftNumber(draft, live::groundAltitude);
    for (int layer = 0; layer < 3; ++layer) {
        // A band without cover has no layer base either.
        if (isBlank(readDraft(draft, live::cloudCoverage[layer]).text)) {
            writeDraft(draft, live::cloudBase[layer], std::string(), 0.0f);
            continue;
        }
        // Each band has a fixed base of 0, 3000 or 8000 m MSL; the lowest reads 0 ft AGL over any
        // ground above sea level.
        writeDraft(draft, live::cloudBase[layer], formatHeightAglMsl(fallbackBases[layer], ground),
                   fallbackBases[layer]);
    }

    const FlightCategory category = forecastFlightCategory(draftNumber(draft, live::visibility));
    writeDraft(draft, live::flightCategory, category.name, category.value);
    writeDraft(draft, live::weatherCondition, weatherCodeDescription(hour.weatherCode),
               hour.weatherCode);
    const std::string& condition = readDraft(draft, live::weatherCondition).text;
    // The text comes from the weather code, while the number is parsed from the condition text
    // written just above.
    writeDraft(draft, live::precipitation, weatherCodePrecipitation(hour.weatherCode),
               precipitationAmountFromText(condition));
    const float temperature = draftNumber(draft, live::temperatureGround);
    const float wetness = draftNumber(draft, live::precipitation);
    // The runway condition is derived from the ground temperature and the precipitation number
    // just stored.
    writeDraft(draft, live::runwayFriction, runwayConditionName(temperature, wetness),
               runwayConditionCode(temperature, wetness));
    state.flags.thunderstormReported =
        isThunderstormText(readDraft(draft, live::weatherCondition).text) ? 1 : 0;
}

void overrideVisibility(const ForecastHourValues& hour, WeatherDraft& liveDraft) {
    const float forecastMiles = metersToStatuteMiles(hour.visibility);
    const float reported = draftNumber(liveDraft, live::visibility);
    // Only a reported visibility of 6.21 SM or more can be replaced, and only by a forecast at
    // least as large. For example, 7 SM reported with 10 forecast becomes 10, while 5 reported
    // stays as it is.
    if (reported >= overridableVisibility && forecastMiles >= reported) {
        writeDraft(liveDraft, live::visibility, formatDistanceFtM(hour.visibility), forecastMiles);
    }
}
