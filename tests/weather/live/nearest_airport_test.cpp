// The nearest airport and the ground level: the level choice's edges, the reference ground
// elevation with live weather on and off, the record's fields, the loop's timing in process, and
// in a flight of the real plug-in one navigation search per 10 s after the warm-up.

#include "applier_host_fixture.h"
#include "support/temp_sim_root.h"

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

namespace {

// The simulator's default level altitudes.
constexpr std::array<float, 13> levels = {111,  540,  988,   1949,  3012,  4206, 5574,
                                          7185, 9164, 10363, 11784, 13608, 16180};

struct LevelCase {
    const char* what;
    float elevation;
    int expected;
};

TEST(GroundLevelIndex, TakesTheLevelWhoseBandHoldsTheElevation) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const LevelCase cases[] = {
        {"below level 0", -50.0f, 0},        {"exactly level 0", 111.0f, 0},
        {"just above level 0", 111.5f, 1},   {"exactly level 3", 1949.0f, 3},
        {"just above level 3", 1949.01f, 4}, {"exactly level 12", 16180.0f, 12},
        {"above level 12", 25000.0f, 12},    {"not a number", nan, -1},
    };
    for (const LevelCase& c : cases) {
        EXPECT_EQ(groundLevelIndex(levels, c.elevation), c.expected) << c.what;
    }
    std::array<float, 13> broken = levels;
    broken[0] = nan;
    EXPECT_EQ(groundLevelIndex(broken, 50.0f), -1); // no band holds it: the values stay
}

class NearestAirportTest : public LiveApplyTest {
protected:
    void SetUp() override {
        simhost::WorldOptions options;
        options.airportsFile = testpaths::fixture("navigation/airports_small.json");
        simhost::reset(options);
        LiveApplyTest::SetUp();
        simhost::loadAirports(testpaths::fixture("navigation/airports_small.json"));
    }

    static void setLevels(const std::array<float, 13>& altitudes) {
        simhost::setArray("sim/weather/region/temperature_altitude_msl_m",
                          std::vector<double>(altitudes.begin(), altitudes.end()));
        std::vector<double> temperatures, dewpoints;
        for (int k = 0; k < 13; ++k) {
            temperatures.push_back(20.0 - k);
            dewpoints.push_back(-10.0 - k);
        }
        simhost::setArray("sim/weather/region/temperatures_aloft_deg_c", temperatures);
        simhost::setArray("sim/weather/region/dewpoint_deg_c", dewpoints);
    }

    static void setViewElevation(double msl, double agl) {
        simhost::setValue("sim/graphics/view/view_elevation_msl_mtrs", msl);
        simhost::setValue("sim/graphics/view/view_elevation_agl_mtrs", agl);
    }

    static void refreshNow() {
        liveSnapshotFlightLoop(0.0f, 0.0f, 1, nullptr);
        refreshNearestAirport();
    }
};

TEST_F(NearestAirportTest, HoldsTheAirportNearestTheAircraft) {
    simhost::AircraftState near;
    near.lat = 51.3;
    near.lon = -0.3; // nearer Gatwick than Heathrow
    simhost::setAircraft(near);
    refreshNow();
    const NearestAirportInfo& info = nearestAirportInfo;
    EXPECT_STREQ(info.id, "EGKK");
    EXPECT_STREQ(info.name, "London Gatwick Airport");
    EXPECT_FLOAT_EQ(info.latitude, 51.148102f);
    EXPECT_FLOAT_EQ(info.longitude, -0.190278f);
    EXPECT_NEAR(info.elevation, 202 * 0.3048f, 0.01f);

    simhost::AircraftState sydney;
    sydney.lat = -33.9;
    sydney.lon = 151.1;
    simhost::setAircraft(sydney);
    refreshNow();
    EXPECT_STREQ(info.id, "YSSY");

    // A database without airports names none, rather than the last one found.
    const std::filesystem::path folder = makeTempFolder("cirelumo-airports");
    writeTextFile(folder / "none.json", "[]");
    simhost::loadAirports((folder / "none.json").string());
    std::filesystem::remove_all(folder);
    refreshNow();
    EXPECT_STREQ(info.id, "");
    EXPECT_STREQ(info.name, "");
    EXPECT_EQ(info.latitude, 0.0f);
}

struct ReferenceCase {
    const char* what;
    std::int32_t liveWeather;
    float forecastPointElevation;
    double viewMsl, viewAgl;
    float expectedElevation;
    int expectedLevel;
};

TEST_F(NearestAirportTest, GroundLevelFollowsTheReferenceElevation) {
    const ReferenceCase cases[] = {
        {"off: the ground under the view", 0, 9999.0f, 800.0, 300.0, 500.0f, 1},
        {"off: ground on a level", 0, 0.0f, 1949.0 + 100.0, 100.0, 1949.0f, 3},
        {"off: below level 0", 0, 0.0f, 60.0, 100.0, -40.0f, 0},
        {"on: the forecast point", 1, 3500.0f, 800.0, 300.0, 3500.0f, 5},
        {"on: no elevation reply yet", 1, 1.0f, 800.0, 300.0, 1.0f, 0},
        {"on: above level 12", 1, 17000.0f, 800.0, 300.0, 17000.0f, 12},
        {"another setting value counts as off", 2, 3500.0f, 800.0, 300.0, 500.0f, 1},
    };
    setLevels(levels);
    for (const ReferenceCase& c : cases) {
        settingsValues.LiveWeatherSwitch = c.liveWeather;
        liveWeatherState.forecastPointElevation = c.forecastPointElevation;
        setViewElevation(c.viewMsl, c.viewAgl);
        refreshNow();
        EXPECT_FLOAT_EQ(nearestAirportInfo.referenceGroundElevation, c.expectedElevation) << c.what;
        EXPECT_EQ(nearestAirportInfo.groundLevelTemperature, 20.0f - c.expectedLevel) << c.what;
        EXPECT_EQ(nearestAirportInfo.groundLevelDewpoint, -10.0f - c.expectedLevel) << c.what;
    }
    // No level holds an elevation that is not a number: the ground values stay.
    settingsValues.LiveWeatherSwitch = 1;
    liveWeatherState.forecastPointElevation = std::numeric_limits<float>::quiet_NaN();
    refreshNow();
    EXPECT_EQ(nearestAirportInfo.groundLevelTemperature, 19.0f); // the last case's level 1
    EXPECT_EQ(nearestAirportInfo.groundLevelDewpoint, -11.0f);
}

TEST_F(NearestAirportTest, LoopRefreshesEveryTenSecondsOnceWarmedUp) {
    struct Step {
        double flightTime;
        float countdown;
        float expectedReturn;
        bool searches;
    };
    const Step steps[] = {
        {2.0, 30.0f, -1.0f, false},  {3.0, 30.0f, -1.0f, false},  {3.5, 2.0f, 10.0f, false},
        {18.0, 30.0f, 10.0f, false}, {25.0, 19.0f, 10.0f, false}, {25.0, 19.5f, 10.0f, true},
    };
    for (const Step& s : steps) {
        simhost::setValue("sim/time/total_flight_time_sec", s.flightTime);
        liveSnapshotFlightLoop(0.0f, 0.0f, 1, nullptr);
        pluginState.startupCountdown = s.countdown;
        const std::size_t before = simhost::navigationSearches().size();
        EXPECT_EQ(nearestAirportFlightLoop(0.0f, 0.0f, 1, nullptr), s.expectedReturn)
            << s.flightTime;
        EXPECT_EQ(simhost::navigationSearches().size() - before, s.searches ? 1u : 0u)
            << s.flightTime << " " << s.countdown;
    }
}

} // namespace
