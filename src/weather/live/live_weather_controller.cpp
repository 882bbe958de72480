// The live weather controller: which area the live weather comes from, when it is fetched again,
// the status the window shows, and the hand-over of each area's download to the weather applier.
// Main thread only.

#include "weather/live/live_weather.h"

#include "XPLMGraphics.h"
#include "XPLMNavigation.h"
#include "XPLMUtilities.h"
#include "core/core.h"
#include "settings/settings.h"
#include "simdata/simdata.h"
#include "weather/decode/decode.h"
#include "weather/live/live_weather_download.h"
#include "weather/live/service_urls.h"
#include "weather/store/weather_store.h"

#include <cstring>

namespace {

// The flight time and run time below which live weather only holds the simulator's weather.
constexpr float warmUpSeconds = 19.0f;
// selectStationAhead runs again each time this much timer time has gathered, and the timer then
// starts from 0.
constexpr float stationRecheckSeconds = 60.0f;
// At this age every timer is zeroed and the search is forced, so a new area and download start
// even when the aircraft has not moved.
constexpr float fullRefreshSeconds = 900.0f;
// weatherSettled turns 1 once settledTimer reaches transitionTime plus this margin; with
// transitionTime 300 that is 420 seconds after the area's replies were first applied.
constexpr float settleMarginSeconds = 120.0f;
// No airport farther than this from the aircraft is taken as the station.
constexpr float maxStationDistanceNm = 40.0f;

// transitionTime by the setting liveWeatherTimeUpdatesItems_Current 0..4.
constexpr float transitionTimes[] = {60.0f, 300.0f, 600.0f, 900.0f, 1800.0f};

// Handles into liveWeatherTable for the current area's position and for the aircraft's distance
// and heading to it; applyArea writes the last two.
constexpr WeatherHandle liveLatitude = liveWeatherHandle("LATITUDE");
constexpr WeatherHandle liveLongitude = liveWeatherHandle("LONGITUDE");
constexpr WeatherHandle liveDistance = liveWeatherHandle("STATIONDISTANCE");
constexpr WeatherHandle liveHeading = liveWeatherHandle("STATIONHEADING");
// The same four records in the backward area; resetLiveWeather keeps the distance and heading
// records when it empties that area.
constexpr std::size_t backwardLatitude = backwardAreaIndex("LATITUDE");
constexpr std::size_t backwardLongitude = backwardAreaIndex("LONGITUDE");
constexpr std::size_t backwardDistance = backwardAreaIndex("STATIONDISTANCE");
constexpr std::size_t backwardHeading = backwardAreaIndex("STATIONHEADING");

// Reads the setting itself, not the argument given to updateLiveWeather; resetLiveWeather uses it
// to choose between emptying only the texts and clearing everything.
bool liveWeatherOn() {
    return settingsValues.LiveWeatherSwitch == 1;
}

// A setting outside 0..4 leaves transitionTime as it was; for example choice 2 gives 600 seconds.
void setTransitionTime() {
    const int choice = settingsValues.liveWeatherTimeUpdatesItems_Current;
    if (choice >= 0 && choice < static_cast<int>(std::size(transitionTimes))) {
        liveWeatherState.transitionTime = transitionTimes[choice];
    }
}

// The distance in nautical miles and the bearing from the aircraft to a point.
struct DistanceAndBearing {
    // Nautical miles, converted from distanceMeters.
    float distance;
    // As initialBearing returns it, from the aircraft towards the point.
    float bearing;
};

// The aircraft position comes from liveSnapshot, so the result follows the aircraft each cycle.
DistanceAndBearing fromAircraftTo(double latitude, double longitude) {
    const double aircraftLatitude = liveSnapshot.latitude;
    const double aircraftLongitude = liveSnapshot.longitude;
    return {metersToNauticalMiles(static_cast<float>(
                distanceMeters(aircraftLatitude, aircraftLongitude, latitude, longitude))),
            static_cast<float>(
                initialBearing(aircraftLatitude, aircraftLongitude, latitude, longitude))};
}

// The texts are rewritten only when the value moved: a still aircraft formats nothing.
void writeLiveMeasure(WeatherHandle handle, float value, std::string (*format)(float)) {
    // An empty text forces a write even when the value is unchanged, as after emptyWeatherTexts
    // has emptied the table.
    const WeatherValue& current = viewWeather(handle);
    if (current.value != value || current.text.empty()) {
        writeWeather(handle, format(value), value);
    }
}

// Writes the record directly rather than through writeWeather.
void writeBackwardMeasure(std::size_t index, float value, std::string (*format)(float)) {
    WeatherValue& record = backwardAreaRecord(index);
    if (record.value != value || record.text.empty()) {
        record.text = format(value);
        record.value = value;
    }
}

// The ended download of the current area: its flags and replies into the state.
void takeOverDownload() {
    // Runs only between launch and take-over; takeLiveWeatherDownload returning false (nothing
    // ended yet) leaves every flag as it is, to be tried next cycle.
    LiveWeatherState& s = liveWeatherState;
    LiveDownloadResult result;
    if (!s.fetchLaunched || s.fetchDone || !takeLiveWeatherDownload(result)) {
        return;
    }
    const LiveDecodeState& decoded = result.decode;
    s.metarPresent = decoded.flags.metarPresent;
    s.thunderstormReported = decoded.flags.thunderstormReported;
    std::memcpy(s.cumulonimbusFlags, decoded.flags.cumulonimbusFlags, sizeof s.cumulonimbusFlags);
    std::memcpy(s.toweringCumulusFlags, decoded.flags.toweringCumulusFlags,
                sizeof s.toweringCumulusFlags);
    s.forecastPresent = decoded.forecastPresent;
    s.forecastPointElevation = decoded.forecastPointElevation;
    LiveWeatherExchange& x = liveWeatherExchange;
    // The replies are moved out of the result, not copied.
    x.metarReply = std::move(result.metarReply);
    x.forecastReply = std::move(result.forecastReply);
    x.elevationReply = std::move(result.elevationReply);
    x.currentWeatherTime = decoded.currentWeatherTime;
    // The new replies restart the settling; fetchDone lets updateSwitchedOn apply the area and
    // takeUpNewArea finish it.
    s.weatherSettled = 0;
    s.fetchDone = 1;
}

// Copies every input the worker needs, settings included, so the download reads no main-thread
// state; the URLs must already be in liveWeatherExchange, as launchAreaDownload writes them first.
LiveDownloadOrder downloadOrder() {
    const LiveWeatherState& s = liveWeatherState;
    LiveDownloadOrder order;
    order.metarUrl = liveWeatherExchange.metarUrl;
    order.forecastUrl = liveWeatherExchange.forecastUrl;
    order.elevationUrl = liveWeatherExchange.elevationUrl;
    order.settings = settingsValues;
    LiveDecodeState& decode = order.decode;
    decode.predictedLatitude = s.predictedLatitude;
    decode.predictedLongitude = s.predictedLongitude;
    decode.stationLatitude = s.stationLatitude;
    decode.stationLongitude = s.stationLongitude;
    decode.stationIcao = s.stationIcao;
    decode.transitionTime = s.transitionTime;
    decode.flags.metarPresent = s.metarPresent;
    decode.flags.thunderstormReported = s.thunderstormReported;
    std::memcpy(decode.flags.cumulonimbusFlags, s.cumulonimbusFlags, sizeof s.cumulonimbusFlags);
    std::memcpy(decode.flags.toweringCumulusFlags, s.toweringCumulusFlags,
                sizeof s.toweringCumulusFlags);
    decode.forecastPresent = s.forecastPresent;
    decode.forecastPointElevation = s.forecastPointElevation;
    decode.currentWeatherTime = liveWeatherExchange.currentWeatherTime;
    return order;
}

// Starts the current area's download, unless the previous one has not ended yet: then the next
// call tries again, and the frame never waits.
void launchAreaDownload() {
    LiveWeatherState& s = liveWeatherState;
    // fetchLaunched stays 0 here, so takeUpNewArea calls again next cycle.
    if (liveWeatherDownloadRunning()) {
        return;
    }
    LiveWeatherExchange& x = liveWeatherExchange;
    x.metarUrl = metarQueryUrl(s.stationIcao);
    x.forecastUrl = forecastQueryUrl(s.predictedLatitude, s.predictedLongitude);
    x.elevationUrl = elevationQueryUrl(s.predictedLatitude, s.predictedLongitude);
    CLM_TRACE("CLM0201S");
    // A refused launch leaves fetchLaunched at 0 and is retried the next cycle.
    if (launchLiveWeatherDownload(downloadOrder())) {
        s.fetchLaunched = 1;
    }
    CLM_TRACE("CLM0202E");
}

// Runs every cycle while newStationPending is 1, copying the station into the area each time; the
// flag clears only once the download has been taken over.
void takeUpNewArea() {
    LiveWeatherState& s = liveWeatherState;
    CLM_TRACE("CLM0200S");
    s.forceStationSearch = "NO";
    s.areaIcao = s.stationIcao;
    s.areaLatitude = s.predictedLatitude;
    s.areaLongitude = s.predictedLongitude;
    s.areaName = s.stationName;
    // resetLiveWeather clears fetchLaunched, so each new area starts one download.
    if (!s.fetchLaunched) {
        launchAreaDownload();
    }
    if (s.fetchDone) {
        CLM_TRACE("CLM0203S");
        // Either reply present counts as current weather; neither gives the offline status.
        s.statusText =
            s.metarPresent || s.forecastPresent ? currentWeatherStatusText : offlineStatusText;
        s.newStationPending = 0;
        CLM_TRACE("CLM0203E");
    }
    CLM_TRACE("CLM0200E");
}

// Called each cycle once the area's replies are in and at least one is present.
void applyArea() {
    LiveWeatherState& s = liveWeatherState;
    CLM_TRACE("CLM0204S");
    advanceTimer(s.settledTimer);
    if (s.settledTimer >= s.transitionTime + settleMarginSeconds) {
        s.weatherSettled = 1;
    }
    // Both distances are recomputed each cycle as the aircraft moves; the backward one measures to
    // the area the aircraft left.
    const DistanceAndBearing ahead =
        fromAircraftTo(viewWeather(liveLatitude).value, viewWeather(liveLongitude).value);
    const DistanceAndBearing behind = fromAircraftTo(backwardAreaRecord(backwardLatitude).value,
                                                     backwardAreaRecord(backwardLongitude).value);
    writeLiveMeasure(liveDistance, ahead.distance, formatDistanceNmKm);
    writeLiveMeasure(liveHeading, ahead.bearing, formatHeadingDegrees);
    writeBackwardMeasure(backwardDistance, behind.distance, formatDistanceNmKm);
    writeBackwardMeasure(backwardHeading, behind.bearing, formatHeadingDegrees);
    applyWeatherToSim();
    CLM_TRACE("CLM0204E");
}

// Zeroing the position makes the next selectStationAhead see a move unless the point ahead lies
// within the threshold of 0,0.
void forgetArea() {
    LiveWeatherState& s = liveWeatherState;
    s.areaIcao.clear();
    s.areaLatitude = 0.0;
    s.areaLongitude = 0.0;
}

// Called each cycle while the setting is 1; both datarefs are written every time and switchOff
// restores their baseline values.
void updateSwitchedOn() {
    LiveWeatherState& s = liveWeatherState;
    writeDataref(datarefHandle(DatarefId::region_change_mode), 3.0f);
    writeDataref(datarefHandle(DatarefId::new_clouds_render_lead_time), 1e-6f);
    s.engaged = 1;
    setTransitionTime();

    // Both flight time and plug-in running time must reach 19 seconds; until then firstSearchDone
    // stays 0 so the forced first search runs once the warm-up ends.
    if (liveSnapshot.total_flight_time_sec < warmUpSeconds ||
        pluginState.runningTime < warmUpSeconds) {
        CLM_TRACE("CLM0205S");
        forgetArea();
        s.firstSearchDone = 0;
        CLM_TRACE("CLM0205E");
        return;
    }
    // Before the searches: an area that changes in this frame takes the ended download's flags
    // into the backward area with the values it published.
    takeOverDownload();
    // The first search after the warm-up or after switching on: all timers restart and the area is
    // taken whatever it is.
    if (!s.firstSearchDone) {
        CLM_TRACE("CLM0197S");
        s.transitionElapsed = s.fullRefreshTimer = s.stationRecheckTimer = s.settledTimer = 0.0f;
        s.forceStationSearch = "YES";
        selectStationAhead();
        s.firstSearchDone = 1;
        CLM_TRACE("CLM0197E");
    }
    advanceTimer(s.stationRecheckTimer);
    if (s.stationRecheckTimer >= stationRecheckSeconds) {
        CLM_TRACE("CLM0198S");
        selectStationAhead();
        s.stationRecheckTimer = 0.0f;
        CLM_TRACE("CLM0198E");
    }
    // transitionElapsed only wraps to 0 at transitionTime here; resetLiveWeather and the refreshes
    // also zero it.
    advanceTimer(s.transitionElapsed);
    if (s.transitionElapsed >= s.transitionTime) {
        s.transitionElapsed = 0.0f;
    }
    // The full refresh zeroes the other timers before searching so the new area starts its counts
    // together.
    advanceTimer(s.fullRefreshTimer);
    if (s.fullRefreshTimer >= fullRefreshSeconds) {
        CLM_TRACE("CLM0199S");
        s.transitionElapsed = s.stationRecheckTimer = s.settledTimer = 0.0f;
        s.forceStationSearch = "YES";
        selectStationAhead();
        s.fullRefreshTimer = 0.0f;
        CLM_TRACE("CLM0199E");
    }

    if (s.newStationPending) {
        takeUpNewArea();
    }
    // Until the replies are in the settled timer stays at 0, so settling is counted from the first
    // apply; done with no reply present, it stops advancing.
    if (s.fetchDone) {
        if (s.metarPresent || s.forecastPresent) {
            applyArea();
        }
    } else {
        s.settledTimer = 0.0f;
    }
}

// Gives the simulator's weather back once live weather is switched off.
void switchOff() {
    // Writing baseline values back undoes the two writes of updateSwitchedOn.
    LiveWeatherState& s = liveWeatherState;
    writeDataref(datarefHandle(DatarefId::region_change_mode), baselineSnapshot.region_change_mode);
    writeDataref(datarefHandle(DatarefId::new_clouds_render_lead_time),
                 baselineSnapshot.new_clouds_render_lead_time);
    forgetArea();
    s.newStationPending = 0;
    s.firstSearchDone = 0;
    // Cleared area and pending flag first, so the reset leaves no area to be taken up; with the
    // setting off it also empties the backward area.
    resetLiveWeather();
    // engaged at 0 keeps updateLiveWeather from calling switchOff again until live weather has
    // been on.
    s.engaged = 0;
}

} // namespace

// The argument is only read: 1 runs a cycle, anything else switches off once.
void updateLiveWeather(std::int32_t& liveWeatherSwitch) {
    CLM_TRACE("CLM0193S");
    if (liveWeatherSwitch == 1) {
        updateSwitchedOn();
    } else if (liveWeatherState.engaged) {
        switchOff();
    }
    CLM_TRACE("CLM0193E");
}

// Dead reckoning: the local position plus velocity times transitionTime; for example local_vx 100
// with transitionTime 300 moves x 30000 further. XPLMLocalToWorld turns that into the predicted
// latitude and longitude; the altitude is not kept.
void selectStationAhead() {
    LiveWeatherState& s = liveWeatherState;
    CLM_TRACE("CLM0192S");
    const double horizon = s.transitionTime;
    const double x = static_cast<double>(liveSnapshot.local_x) +
                     static_cast<double>(liveSnapshot.local_vx) * horizon;
    const double y = static_cast<double>(liveSnapshot.local_y) +
                     static_cast<double>(liveSnapshot.local_vy) * horizon;
    const double z = static_cast<double>(liveSnapshot.local_z) +
                     static_cast<double>(liveSnapshot.local_vz) * horizon;
    double altitude = 0.0;
    CLM_REQUIRE_MAIN_THREAD("XPLMLocalToWorld");
    XPLMLocalToWorld(x, y, z, &s.predictedLatitude, &s.predictedLongitude, &altitude);

    float stationLatitude = 0.0f;
    float stationLongitude = 0.0f;
    findNearestStation(static_cast<float>(s.predictedLatitude),
                       static_cast<float>(s.predictedLongitude), stationLatitude, stationLongitude,
                       s.stationIcao, s.stationName);
    s.stationLatitude = stationLatitude;
    s.stationLongitude = stationLongitude;

    // Degrees of latitude or longitude: 0.2 per minute of transitionTime, so 300 seconds gives 1.0
    // and 60 seconds 0.2. The four tests together check the absolute difference in either
    // direction.
    const float threshold = s.transitionTime / 60.0f * 0.2f;
    const bool moved = s.areaLatitude - s.predictedLatitude >= threshold ||
                       s.predictedLatitude - s.areaLatitude >= threshold ||
                       s.areaLongitude - s.predictedLongitude >= threshold ||
                       s.predictedLongitude - s.areaLongitude >= threshold;
    // snapshotPending is set before the reset so resetLiveWeather copies the old area into the
    // backward area before clearing it; newStationPending is set after, as the reset leaves it
    // alone.
    if (moved || s.stationIcao != s.areaIcao || s.forceStationSearch == "YES") {
        s.snapshotPending = 1;
        resetLiveWeather();
        s.newStationPending = 1;
    }
    CLM_TRACE("CLM0192E");
}

// XPLMFindNavAid with only a position and the airport type returns the airport nearest that point;
// with none found the position stays 0,0 and is judged by its distance from the aircraft like any
// other.
void findNearestStation(float latitude, float longitude, float& stationLatitude,
                        float& stationLongitude, std::string& icao, std::string& name) {
    CLM_TRACE("CLM0191S");
    CLM_REQUIRE_MAIN_THREAD("XPLMFindNavAid");
    float searchLatitude = latitude;
    float searchLongitude = longitude;
    const XPLMNavRef airport = XPLMFindNavAid(nullptr, nullptr, &searchLatitude, &searchLongitude,
                                              nullptr, xplm_Nav_Airport);
    float airportLatitude = 0.0f;
    float airportLongitude = 0.0f;
    char id[32] = {};
    char airportName[256] = {};
    if (airport != XPLM_NAV_NOT_FOUND) {
        XPLMGetNavAidInfo(airport, nullptr, &airportLatitude, &airportLongitude, nullptr, nullptr,
                          nullptr, id, airportName, nullptr);
        // The last byte is forced to 0 so each buffer always ends as a C string.
        id[sizeof id - 1] = '\0';
        airportName[sizeof airportName - 1] = '\0';
    }
    // The 40 NM are measured from the aircraft, not from the point ahead.
    if (fromAircraftTo(airportLatitude, airportLongitude).distance > maxStationDistanceNm) {
        stationLatitude = latitude;
        stationLongitude = longitude;
        icao.clear();
        name.clear();
    } else {
        stationLatitude = airportLatitude;
        stationLongitude = airportLongitude;
        icao = id;
        name = airportName;
    }
    CLM_TRACE("CLM0191E");
}

// Also used by switchOff and the area change; the order below matters, since the backward copy has
// to read the flags and the table before they are cleared.
void resetLiveWeather() {
    LiveWeatherState& s = liveWeatherState;
    CLM_TRACE("CLM0190S");
    // First: the running download publishes nothing into the area cleared below.
    abandonLiveWeatherDownload();
    if (s.snapshotPending) {
        s.backwardMetarPresent = s.metarPresent;
        s.backwardForecastPresent = s.forecastPresent;
        s.backwardIcao = s.areaIcao;
        s.backwardName = s.areaName;
        copyLiveWeatherToBackwardArea();
        s.snapshotPending = 0;
    }
    s.metarPresent = s.forecastPresent = 0;
    std::memset(s.cumulonimbusFlags, 0, sizeof s.cumulonimbusFlags);
    std::memset(s.toweringCumulusFlags, 0, sizeof s.toweringCumulusFlags);
    s.fetchLaunched = s.weatherSettled = s.fetchDone = 0;
    // While live weather is on the values stay: they are the applier's targets until the new
    // area's replies are decoded.
    if (liveWeatherOn()) {
        emptyWeatherTexts(liveWeatherTable);
    } else {
        clearWeatherTable(liveWeatherTable);
    }
    // Empties the URLs, the replies and currentWeatherTime, so a new download rebuilds them from
    // the state.
    liveWeatherExchange = LiveWeatherExchange{};
    s.statusText.clear();
    if (!liveWeatherOn()) {
        s.snapshotPending = s.backwardMetarPresent = s.backwardForecastPresent = 0;
        s.backwardIcao.clear();
        s.backwardName.clear();
        // Distance and heading are skipped; every other backward record goes back to an empty
        // WeatherValue.
        for (std::size_t i = 0; i < backwardAreaRecordCount; ++i) {
            if (i != backwardDistance && i != backwardHeading) {
                backwardAreaRecord(i) = WeatherValue{};
            }
        }
    }
    // Every timer restarts, so the recheck, refresh and settle counts run from the area change.
    s.transitionElapsed = s.fullRefreshTimer = s.stationRecheckTimer = s.settledTimer = 0.0f;
    CLM_TRACE("CLM0190E");
}

// A negative return asks X-Plane to call again on the next flight loop; the request is cleared
// even when the command is not found, so it is not retried.
float regenWeatherFlightLoop(float, float, int, void*) {
    if (weatherRegenRequest) {
        CLM_TRACE("CLM0115S");
        CLM_REQUIRE_MAIN_THREAD("XPLMFindCommand");
        if (XPLMCommandRef regen = XPLMFindCommand("sim/operation/regen_weather")) {
            XPLMCommandOnce(regen);
        }
        weatherRegenRequest = 0;
        CLM_TRACE("CLM0115E");
    }
    return -1.0f;
}
