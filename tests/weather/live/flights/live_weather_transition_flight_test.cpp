// The real plug-in's region weather frame by frame while live weather applies: the approach to the
// decoded targets near an airport, the hand-over to a new area as the aircraft flies on, the
// forecast alone where no airport is near, and the simulator's weather given back when live
// weather is switched off.

#include "weather/live/applier_host_fixture.h"
#include "weather/live/flights/plugin_flight.h"
#include "weather/live/flights/region_recording.h"
#include "weather/live/reply_folder.h"
#include "weather/live/weather_service_helpers.h"

#include "settings/settings_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr float frameSeconds = 1.0f / 30.0f;
constexpr double warmUpSeconds = 19.0;
// The shortest transition choice, 60 s (the factory's), keeps the flights short.
const char* const shortTransition = R"(,"liveWeatherTimeUpdatesItems_Current":0)";
constexpr double transitionSeconds = 60.0;

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// The targets a download of these replies gives, decoded here as the plug-in's worker decodes
// them, in the order of the recorded values. Decoded into this program's own live table, so
// consecutive areas build on each other as in the plug-in.
std::vector<float> decodedTargets(const std::string& metarReply, const std::string& forecastReply,
                                  const std::string& elevationReply, LiveDecodeState& state,
                                  const std::string& settingsJson) {
    SettingsValues settings;
    decodeSettings(nlohmann::json::parse(settingsJson), settings);
    WeatherDraft draft;
    takeWeatherDraft(liveWeatherTable, draft);
    buildLiveWeather(metarReply, forecastReply, elevationReply, settings, draft, state);
    publishWeatherDraft(draft);
    std::vector<float> targets;
    for (const RegionQuantity& q : regionQuantities()) {
        targets.push_back(regionTarget(q));
    }
    return targets;
}

// The point a forecast request asked for.
void requestedPoint(const simhost::WeatherRequest& request, double& lat, double& lon) {
    lat = std::stod(queryParameter(request, "latitude"));
    lon = std::stod(queryParameter(request, "longitude"));
}

void expectValuesAre(const RegionSample& sample, const std::vector<float>& expected,
                     const char* what) {
    const std::vector<std::string> names = regionElementNames();
    int reported = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (sample.values[i] != expected[i] && reported++ < 10) {
            ADD_FAILURE() << what << " at " << sample.time << " s: " << names[i] << " is "
                          << sample.values[i] << ", not " << expected[i];
        }
    }
}

std::size_t countDiffering(const std::vector<float>& a, const std::vector<float>& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        n += a[i] != b[i] ? 1 : 0;
    }
    return n;
}

class LiveWeatherTransitionFlight : public ::testing::Test {
protected:
    void SetUp() override { clearLiveWeatherMapsTask(); }
    void TearDown() override { clearLiveWeatherMapsTask(); }

    std::string metarReply() const { return readText(replies.path() / "metar" / "LSZH.xml"); }

    ReplyFolder replies;
};

// Standing at Zurich: the simulator's weather is taken over from the warm-up on, frame by frame;
// the one download's decoded targets are approached as the applier steps, and held.
TEST_F(LiveWeatherTransitionFlight, StandingNearAnAirportTheRegionWeatherReachesTheDecodedTargets) {
    const std::string settings = liveSettings(true, shortTransition);
    const PluginFlight flight(replies.path().string(), settings);
    const RegionRecording recording;
    flight.runTo(warmUpSeconds + transitionSeconds + 25.0);
    expectCleanFlight();
    const std::vector<simhost::WeatherRequest> requests = simhost::weatherRequests();
    ASSERT_EQ(requestPaths(),
              (std::vector<std::string>{metarPath, "/v1/forecast", "/v1/elevation"}));
    const std::vector<RegionSample>& s = recording.samples();

    // From the end of the warm-up on, every frame writes the change mode and the lead time once.
    const std::size_t engaged = recording.firstEngaged();
    ASSERT_LT(engaged, s.size());
    EXPECT_GE(s[engaged].time, warmUpSeconds);
    EXPECT_LE(s[engaged].time, requests[0].time);
    for (std::size_t n = engaged + 1; n < s.size(); ++n) {
        ASSERT_EQ(s[n].changeModeWrites - s[n - 1].changeModeWrites, 1u) << s[n].time;
        ASSERT_EQ(s[n].leadTimeWrites - s[n - 1].leadTimeWrites, 1u) << s[n].time;
        ASSERT_EQ(s[n].changeMode, 3.0) << s[n].time;
        ASSERT_EQ(s[n].leadTime, static_cast<double>(1e-6f)) << s[n].time;
    }

    // The targets, decoded here from the same replies for the same area.
    double lat = 0, lon = 0;
    requestedPoint(requests[1], lat, lon);
    LiveDecodeState area;
    area.predictedLatitude = lat;
    area.predictedLongitude = lon;
    area.stationLatitude = static_cast<float>(47.458056);
    area.stationLongitude = static_cast<float>(8.548056);
    area.stationIcao = "LSZH";
    area.transitionTime = static_cast<float>(transitionSeconds);
    const std::vector<float> targets =
        decodedTargets(metarReply(), readText(replies.path() / "forecast.json"),
                       readText(replies.path() / "elevation.json"), area, settings);
    // The replies carry weather unlike the simulator's own.
    const std::size_t first = recording.firstChangeFrom(engaged);
    ASSERT_LT(first, s.size());
    EXPECT_GT(countDiffering(s[first - 1].values, targets), 100u);
    EXPECT_GT(s[first].time, requests[2].time); // nothing moves before the replies came

    const ApproachResult approach =
        checkApproach(s, first, s.size() - 1, targets, frameSeconds, transitionSeconds);
    EXPECT_GT(approach.measuredSteps, 1000u);
    EXPECT_GT(approach.measuredRatios, 1000u);
    // The transition began when the area was taken up: at the warm-up's end, before its download
    // (the frame that takes it up counts its own period).
    const double takenUp = approach.endTime - transitionSeconds;
    EXPECT_GE(takenUp, s[engaged].time - frameSeconds - approach.endError);
    EXPECT_LE(takenUp, requests[0].time + approach.endError);
    // By the transition time after that every value is its target, and stays so.
    const std::size_t reached = recording.frameAt(approach.endTime);
    ASSERT_LT(reached, s.size());
    for (std::size_t n = reached; n < s.size(); ++n) {
        expectValuesAre(s[n], targets, "after the transition");
    }
}

// Flying east from Zurich, the point one transition ahead moves far enough for the next re-check
// to take a new area, whose forecast the services answer from its own reply: the new triple comes
// within the minute, the values wait where they stand while it downloads, then move from there to
// the new targets, each frame by its share of the new transition's full time. The 300-s
// transition keeps the transition clock apart from the minute of the re-checks.
TEST_F(LiveWeatherTransitionFlight, FlyingFarEnoughTakesANewAreaAndMovesOnFromTheSimulatorsValues) {
    // The forecast of the second area is warmer, windier and lower in pressure; its ground higher.
    const std::string zurichForecast = readText(replies.path() / "forecast.json");
    nlohmann::json east = nlohmann::json::parse(zurichForecast);
    for (auto& [name, series] : east["hourly"].items()) {
        for (auto& v : series) {
            if (!v.is_number()) {
                continue;
            }
            if (name.find("temperature") != std::string::npos ||
                name.find("dewpoint") != std::string::npos) {
                v = v.get<double>() + 6.0;
            } else if (name.find("windspeed") != std::string::npos) {
                v = v.get<double>() * 1.5 + 2.0;
            } else if (name.find("pressure_msl") != std::string::npos) {
                v = v.get<double>() - 15.0;
            }
        }
    }
    const std::string eastForecast = east.dump();
    const std::string eastElevation = R"({"elevation":[560.0]})";
    writeText(replies.path() / "forecast_47.458_8.548.json", zurichForecast);
    writeText(replies.path() / "elevation_47.458_8.548.json",
              readText(replies.path() / "elevation.json"));
    writeText(replies.path() / "forecast_47.458_9.9.json", eastForecast);
    writeText(replies.path() / "elevation_47.458_9.9.json", eastElevation);

    const double transition = 300.0;
    const std::string settings = liveSettings(true, R"(,"liveWeatherTimeUpdatesItems_Current":1)");
    const PluginFlight flight(replies.path().string(), settings);
    const RegionRecording recording;
    // Half way through the first area's transition the aircraft sets off east at 585 kt, 1.2
    // degrees of longitude in 300 s; it stops within a degree of the second area's point and
    // 40 NM of Zurich, so that no later re-check moves the area on.
    const double departure = 100.0;
    flight.runTo(departure);
    ASSERT_EQ(flight.requestCount(), 3u);
    simhost::AircraftState aircraft = simhost::aircraft();
    aircraft.groundspeedKts = 585.0;
    aircraft.trackDeg = 90.0;
    simhost::setAircraft(aircraft);
    flight.runTo(departure + 138.0);
    aircraft = simhost::aircraft();
    EXPECT_NEAR(aircraft.lon, 9.1, 0.02);
    aircraft.groundspeedKts = 0.0;
    simhost::setAircraft(aircraft);
    flight.runTo(departure + 360.0);
    expectCleanFlight();

    const std::vector<simhost::WeatherRequest> requests = simhost::weatherRequests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[3].path, metarPath);
    EXPECT_LE(requests[3].time - departure, 60.0);
    EXPECT_EQ(queryParameter(requests[3], "stationString"), "LSZH");
    double firstLat = 0, firstLon = 0, lat = 0, lon = 0;
    requestedPoint(requests[1], firstLat, firstLon);
    requestedPoint(requests[4], lat, lon);
    EXPECT_NEAR(lat, 47.458, 0.02);
    EXPECT_NEAR(lon, 9.9, 0.05); // 300 s ahead of the aircraft

    LiveDecodeState area;
    area.predictedLatitude = firstLat;
    area.predictedLongitude = firstLon;
    area.stationLatitude = static_cast<float>(47.458056);
    area.stationLongitude = static_cast<float>(8.548056);
    area.stationIcao = "LSZH";
    area.transitionTime = static_cast<float>(transition);
    decodedTargets(metarReply(), zurichForecast, readText(replies.path() / "elevation.json"), area,
                   settings);
    // A new area starts without the previous one's flags; the ground elevation carries over.
    area.predictedLatitude = lat;
    area.predictedLongitude = lon;
    area.flags = LiveDecodeFlags{};
    area.forecastPresent = 0;
    const std::vector<float> second =
        decodedTargets(metarReply(), eastForecast, eastElevation, area, settings);

    const std::vector<RegionSample>& s = recording.samples();
    // While the new area downloads, the simulator keeps the values last written.
    const std::size_t asked = recording.frameAt(requests[3].time);
    const std::size_t moved = recording.firstChangeFrom(asked);
    ASSERT_LT(moved, s.size());
    EXPECT_GT(s[moved].time, requests[5].time);
    EXPECT_GT(countDiffering(s[moved - 1].values, second), 100u);
    // From there every frame steps its share toward the new targets, the first from the values
    // as the simulator holds them, over the whole transition time from the new area's take-up.
    const ApproachResult approach =
        checkApproach(s, moved, s.size() - 1, second, frameSeconds, transition);
    EXPECT_GT(approach.measuredSteps, 1000u);
    const double takenUp = approach.endTime - transition;
    EXPECT_GT(takenUp, departure);
    EXPECT_LE(takenUp, requests[3].time + approach.endError);
    const std::size_t reached = recording.frameAt(approach.endTime);
    ASSERT_LT(reached, s.size());
    for (std::size_t n = reached; n < s.size(); ++n) {
        expectValuesAre(s[n], second, "after the second transition");
    }
}

// Far from every airport the METAR query names no station and its empty answer decodes to
// nothing, but the forecast for the point still moves the region weather to its targets.
TEST_F(LiveWeatherTransitionFlight, WithNoAirportWithin40NauticalMilesTheForecastAloneApplies) {
    const std::string settings = liveSettings(true, shortTransition);
    const PluginFlight flight(replies.path().string(), settings);
    moveAircraft(45.0, 15.0); // the nearest fixture airport, Zurich, is 400 NM away
    const RegionRecording recording;
    flight.runTo(warmUpSeconds + transitionSeconds + 10.0);
    expectCleanFlight();
    const std::vector<simhost::WeatherRequest> requests = simhost::weatherRequests();
    ASSERT_EQ(requestPaths(),
              (std::vector<std::string>{metarPath, "/v1/forecast", "/v1/elevation"}));
    EXPECT_EQ(queryParameter(requests[0], "stationString"), "");
    EXPECT_EQ(requests[0].query.substr(requests[0].query.size() - 15), "&stationString=");
    double lat = 0, lon = 0;
    requestedPoint(requests[1], lat, lon);
    EXPECT_NEAR(lat, 45.0, 1e-4);
    EXPECT_NEAR(lon, 15.0, 1e-4);

    LiveDecodeState area;
    area.predictedLatitude = lat;
    area.predictedLongitude = lon;
    area.stationLatitude = static_cast<float>(lat);
    area.stationLongitude = static_cast<float>(lon);
    area.transitionTime = static_cast<float>(transitionSeconds);
    // What the service answers for no station: the server's empty reply, found by no report.
    const std::vector<float> targets =
        decodedTargets("<response><data num_results=\"0\"/></response>",
                       readText(replies.path() / "forecast.json"),
                       readText(replies.path() / "elevation.json"), area, settings);
    const std::vector<RegionSample>& s = recording.samples();
    const std::size_t first = recording.firstChangeFrom(recording.firstEngaged());
    ASSERT_LT(first, s.size());
    EXPECT_GT(countDiffering(s[first - 1].values, targets), 100u);
    const ApproachResult approach =
        checkApproach(s, first, s.size() - 1, targets, frameSeconds, transitionSeconds);
    EXPECT_GT(approach.measuredSteps, 1000u);
    const std::size_t reached = recording.frameAt(approach.endTime);
    ASSERT_LT(reached, s.size());
    expectValuesAre(s.back(), targets, "after the transition");
}

// Switching live weather off mid-transition: the change mode and lead time go back to the
// simulator's own values, and no region value or change mode is written any more.
TEST_F(LiveWeatherTransitionFlight, SwitchingOffGivesTheWeatherBackAndStopsTheRegionWrites) {
    const PluginFlight flight(replies.path().string(), liveSettings(true, shortTransition));
    const double changeMode = simhost::getValue("sim/weather/region/change_mode");
    const double leadTime = simhost::getValue("sim/private/controls/new_clouds/render_lead_time");
    const RegionRecording recording;
    ASSERT_TRUE(flight.runUntil([&] { return flight.requestCount() >= 3; }));
    flight.runTo(simhost::elapsedSeconds() + 10.0);
    const std::vector<RegionSample>& s = recording.samples();
    ASSERT_GT(s.back().regionWrites, s[s.size() - 2].regionWrites); // applying
    ASSERT_EQ(s.back().changeMode, 3.0);

    ASSERT_TRUE(simhost::commandOnce("Cirelumo/turn_off_live_weather"));
    flight.frame(); // the command is served
    flight.frame(); // the next cycle sees the setting off
    const std::size_t off = s.size() - 1;
    EXPECT_EQ(s[off].changeMode, changeMode);
    EXPECT_EQ(static_cast<float>(s[off].leadTime), static_cast<float>(leadTime));
    flight.runTo(simhost::elapsedSeconds() + 30.0);
    expectCleanFlight();
    for (std::size_t n = off + 1; n < s.size(); ++n) {
        ASSERT_EQ(s[n].regionWrites, s[off].regionWrites) << s[n].time;
        ASSERT_EQ(s[n].changeModeWrites, s[off].changeModeWrites) << s[n].time;
        // The clouds section owns the lead time from now on and keeps the simulator's value.
        ASSERT_EQ(static_cast<float>(s[n].leadTime), static_cast<float>(leadTime)) << s[n].time;
    }
    // The region keeps the values last written (the cirrus scale, last, goes to other hands).
    const std::size_t cirrus = regionElement("sim/private/controls/clouds/cirrus/scale");
    for (std::size_t i = 0; i < cirrus; ++i) {
        EXPECT_EQ(s.back().values[i], s[off].values[i]) << regionElementNames()[i];
    }
    EXPECT_EQ(s.back().changeMode, changeMode);
    EXPECT_EQ(flight.requestCount(), 3u);
}

} // namespace
