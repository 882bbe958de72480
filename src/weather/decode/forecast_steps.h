#pragma once
// The forecast side of the live weather decode: the elevation and forecast replies, the 13 level
// entries, the ground entries made from the forecast when no report came, and the forecast's
// visibility over a report's.

#include <string_view>

#include "weather/decode/forecast_hour_values.h"

struct LiveDecodeState;
struct SettingsValues;
struct WeatherDraft;

// Sets forecastPointElevation from element 0 of the reply's "elevation"; a blank, refused or
// unusable reply leaves it.
void decodeElevationStep(std::string_view elevationReply, LiveDecodeState& state);

// Reads the forecast hour into hour and sets forecastPresent and currentWeatherTime. Returns
// whether the forecast was accepted (a reply with a current-weather time). reply is the working
// storage of the read.
bool decodeForecastStep(std::string_view forecastReply, LiveDecodeState& state,
                        ForecastHourValues& hour, ForecastReply& reply);

// Low, mid and high band covers from the 13 level covers, for a reply whose three band covers are
// all 0: the four levels from the first above the ground, the next four, the rest.
void bandCoversFromLevels(ForecastHourValues& hour);

struct FlightCategory {
    const char* name; // "LIFR", "IFR", "MVFR" or "VFR"
    float value;      // 1, 2, 4 or 5
};

// The flight category of a forecast visibility in statute miles.
FlightCategory forecastFlightCategory(float statuteMiles);

// TEMPERATURE, DEWPOINT, WINDDIRECTION, WINDSPEED and ATMOSPHEREALT 00 to 12 from the hour.
void writeLevelEntries(const ForecastHourValues& hour, WeatherDraft& liveDraft);

// The gust in knots as the live table holds it: the forecast's gust times the gust strength.
float forecastGustKnots(const ForecastHourValues& hour, const SettingsValues& settings);

// Every ground entry from the forecast hour, for an area without a report; sets
// thunderstormReported from the weather code.
void writeGroundFallback(const ForecastHourValues& hour, const SettingsValues& settings,
                         LiveDecodeState& state, WeatherDraft& liveDraft);

// A visibility of 6.21 SM or more gives way to a forecast visibility at least as large.
void overrideVisibility(const ForecastHourValues& hour, WeatherDraft& liveDraft);
