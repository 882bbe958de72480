#pragma once
// The live weather controller's state: which area the live weather comes from, where its
// download stands, the timers of its refreshes and transition, and the status the window shows.
// Main thread only; the download worker hands its results over through its own task record (see
// the download), never by writing here.

#include <cstdint>
#include <string>

struct LiveWeatherState {
    std::uint8_t engaged = 0;               // live weather has taken the simulator's weather over
    std::uint8_t firstSearchDone = 0;       // the forced first station search of this run happened
    std::uint8_t newStationPending = 0;     // a new area was chosen; its download has not ended
    std::uint8_t fetchLaunched = 0;         // the current area's download was started
    std::uint8_t fetchDone = 0;             // the current area's download ended
    std::uint8_t metarPresent = 0;          // a METAR was decoded for the current area
    std::uint8_t forecastPresent = 0;       // the forecast of the current area was decoded
    std::uint8_t cumulonimbusFlags[3] = {}; // per live cloud layer 00..02
    std::uint8_t toweringCumulusFlags[3] = {}; // per live cloud layer 00..02
    std::uint8_t thunderstormReported = 0;     // the live weather text describes a thunderstorm
    std::uint8_t snapshotPending = 0;          // the current area goes to the backward area next
    std::uint8_t weatherSettled = 0;           // the current area's weather counts as fully applied
    std::uint8_t applyNowRequested = 0;
    std::uint8_t recheckRequested = 0;

    float transitionTime = 600.0f;    // seconds to reach a target; also the prediction horizon
    float transitionElapsed = 0.0f;   // seconds into the current transition
    float fullRefreshTimer = 0.0f;    // toward the 900-s forced refresh
    float stationRecheckTimer = 0.0f; // toward the 60-s station re-check
    float settledTimer = 0.0f;        // since the current area's weather was first applied

    double predictedLatitude = 0.0, predictedLongitude = 0.0;
    double stationLatitude = 0.0, stationLongitude = 0.0;
    std::string stationIcao, stationName;
    std::string areaIcao, areaName;
    double areaLatitude = 0.0, areaLongitude = 0.0;
    std::string backwardIcao, backwardName;
    std::uint8_t backwardMetarPresent = 0, backwardForecastPresent = 0;
    std::string forceStationSearch = "NO"; // "YES": the next search changes the area
    std::string statusText;
    // Metres: the forecast point's ground elevation, as decoded by the last download; 1 until the
    // first elevation reply, 0 after a full reset.
    float forecastPointElevation = 1.0f;
};
extern LiveWeatherState liveWeatherState;

// The texts that pass between the controller and its download: the three queries of the current
// area (as launched) and, once the download has been taken over, its three replies and the
// forecast's current-weather time. Main thread only: the download works on its own copies.
struct LiveWeatherExchange {
    std::string metarUrl, forecastUrl, elevationUrl;
    std::string metarReply, forecastReply, elevationReply;
    std::string currentWeatherTime;
};
extern LiveWeatherExchange liveWeatherExchange;

// The status texts of statusText.
inline constexpr const char* currentWeatherStatusText = "*The current weather at :";
inline constexpr const char* offlineStatusText =
    "*It seems you've Connection timeout! you are offline! Or the Weather server is down.\n"
    "Try to increase Connection timeout from within About tab, check your internet connection, "
    "and click 'Re-Check Now' button.";
