#pragma once
// The whole decode of one live weather download: the METAR, forecast and elevation replies into
// the worker's draft of the live table, in the order METAR step, elevation and forecast steps with
// the 13 levels and the ground fallback, visibility override, level model, cloud section.
//
// Pure: the decode reads nothing but its arguments and writes nothing but the draft and the state
// record, with no file or network inside, so any thread may run it on its own draft and record.

#include <cstdint>
#include <string>

#include "weather/decode/metar_reply_decoder.h"

struct SettingsValues;
struct WeatherDraft;

// Every field of the live weather state that one decode reads or writes. The live weather
// controller fills it from its state when it launches the download and copies it back once the
// decoded table is published. Fields keep their values unless a step says otherwise.
struct LiveDecodeState {
    // Read: the area the download is for.
    double predictedLatitude = 0.0;  // degrees; the aircraft one transition time ahead
    double predictedLongitude = 0.0; // degrees
    double stationLatitude = 0.0;    // degrees; the station chosen for the area, or the predicted
    double stationLongitude = 0.0;   // point itself when no airport was near enough
    std::string stationIcao;         // empty when no airport was taken
    float transitionTime = 600.0f;   // seconds; also sizes the station's nearness

    // Read and written.
    // metarPresent (set by the METAR step), thunderstormReported (by the METAR step or the ground
    // fallback), and the three cumulonimbus and towering cumulus flags (by the METAR step's cloud
    // groups, or by the forecast's cloud levels when only a forecast came).
    LiveDecodeFlags flags;
    // 1 once the forecast reply of this area is accepted, 0 when a forecast reply came without
    // a time or holds no forecast; left as it is when no forecast reply came or it was refused.
    std::uint8_t forecastPresent = 0;
    // Ground elevation of the predicted point, m MSL; set from the elevation reply and otherwise
    // kept across areas (1 when the plug-in is loaded, 0 after a full reset).
    float forecastPointElevation = 1.0f;
    // The forecast's current-weather time ("2024-05-05T13:15"); a reply without one leaves it.
    std::string currentWeatherTime;
};

// The replies are as downloaded; a blank one means it did not come. settings is the task's copy.
// liveDraft is the worker's draft of liveWeatherTable, which the caller publishes afterwards.
// Returns false when a stop request (taskStopRequested) ended the decode: the draft and the state
// are then half-made and not to be used.
bool buildLiveWeather(const std::string& metarReply, const std::string& forecastReply,
                      const std::string& elevationReply, const SettingsValues& settings,
                      WeatherDraft& liveDraft, LiveDecodeState& state);
