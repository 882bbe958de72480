// The Weather Briefing in a flight of the real plug-in: the simulator's weather set through its
// datarefs reaches the local weather table and the page once the briefing is open, the nearest
// airport of the navigation data is measured from the aircraft, and the table keeps its last
// frame while another sub-page is shown.

#include "settings_window_flight.h"

#include "support/test_paths.h"
#include "weather/store/weather_store.h"

#include <string>
#include <vector>

namespace {

class BriefingFlight : public SettingsWindowFlight {
protected:
    void SetUp() override {
        SettingsWindowFlight::SetUp();
        simhost::loadAirports(testpaths::fixture("navigation/airports_small.json"));
        // A tenth of a degree north of Heathrow, the aircraft's weather set apart from the
        // region's.
        simhost::AircraftState aircraft;
        aircraft.lat = 51.5706;
        aircraft.lon = -0.461941;
        aircraft.groundElevationM = 25;
        simhost::setAircraft(aircraft);
        simhost::setWeatherFollowsRegion(false);
        setWeather(0.9);
    }

    static void setWeather(double visibility) {
        simhost::setValue("sim/weather/region/qnh_pas", 101325.0);
        simhost::setValue("sim/weather/region/wave_speed", 5.0);
        simhost::setValue("sim/weather/region/rain_percent", 0.0);
        simhost::setValue("sim/weather/aircraft/temperature_ambient_deg_c", 15.0);
        simhost::setValue("sim/weather/aircraft/visibility_reported_sm", visibility);
        simhost::setValue("sim/weather/aircraft/relative_humidity_sealevel_percent", 57.9);
        simhost::setValue("sim/weather/aircraft/barometer_current_pas", 100000.0);
        simhost::setArray("sim/weather/aircraft/cloud_coverage_percent", {0.3, 0.0, 0.9});
        simhost::setArray("sim/weather/aircraft/cloud_base_msl_m", {1025.0, 3000.0, 6000.0});
        simhost::setArray("sim/weather/aircraft/cloud_tops_msl_m", {2025.0, 3500.0, 7000.0});
        simhost::setArray("sim/weather/aircraft/wind_speed_kts", std::vector<double>(13, 15.0));
    }

    static void openBriefing() {
        ASSERT_TRUE(drawn::click(" Weather "));
        ASSERT_TRUE(drawn::click(" Weather Briefing "));
        simhost::runFrames(2);
    }
    static const WeatherValue& local(std::string_view key) {
        return viewWeather(localWeatherTable, key);
    }
};

TEST_F(BriefingFlight, TheSimulatorsWeatherReachesTheTableAndThePage) {
    startOnSettingsPage();
    openBriefing();
    EXPECT_STREQ(uiState.pageTitle, "Settings - Weather - Weather Briefing");

    struct Case {
        const char* key;
        const char* text;
        float value;
    };
    const Case cases[] = {
        {"PRESSURE_SL", "1013 hPa | 29.92 inHg", 101325.0f},
        {"PRESSURE_AIRCRAFT", "1000 hPa | 29.53 inHg", 100000.0f},
        {"TEMPERATURE_AIRCRAFT", "15.00 C | 59.00 F", 15.0f},
        {"FLIGHTCATEGORY", "LIFR", 1.0f},
        {"WAVESSPEED", "9.7 kts | 11.2 mph", 5.0f},
        {"WINDSPEED07", "15.0 kts | 17.3 mph", 15.0f},
        {"CLOUDCOVERAGE00", "FEW", 0.3f},
        {"CLOUDCOVERAGE01", "", 0.0f},
        {"CLOUDALTITUDEBASE01", "", 3000.0f},
        {"CLOUDCOVERAGE02", "OVC", 0.9f},
        {"PRECIPITATIONAREA", "None", 0.0f},
        // The nearest airport of the navigation data, a tenth of a degree south.
        {"ICAO", "EGLL", 1.0f},
        {"LATITUDE", "51.47 degrees", 51.4706f},
        {"STATIONDISTANCE", "6.00 NM | 11.12 KM", 6.004f},
        {"STATIONHEADING", "180 degrees", 180.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(local(c.key).text, c.text);
        EXPECT_NEAR(local(c.key).value, c.value, 0.01f);
    }
    for (const char* shown : {"Nearest Airport Details :", "London Heathrow Airport", "57%",
                              "Clouds at Aircraft Location :", "Seas | Oceans", "LIFR"}) {
        EXPECT_TRUE(drawn::shown(shown)) << shown;
    }
}

TEST_F(BriefingFlight, TheTableKeepsTheLastFrameOfTheOpenBriefing) {
    startOnSettingsPage();
    openBriefing();
    ASSERT_EQ(local("FLIGHTCATEGORY").text, "LIFR");

    ASSERT_TRUE(drawn::click(" Live Weather "));
    setWeather(10.0);
    simhost::runFrames(3);
    EXPECT_EQ(local("FLIGHTCATEGORY").text, "LIFR");
    EXPECT_EQ(local("VISIBILITY").value, 0.9f);

    ASSERT_TRUE(drawn::click(" Weather Briefing "));
    simhost::runFrames(2);
    EXPECT_EQ(local("FLIGHTCATEGORY").text, "VFR");
    EXPECT_EQ(local("VISIBILITY").text, "10.00 SM | 16.09 KM");
    EXPECT_TRUE(drawn::shown("VFR"));
}

} // namespace
