// The Weather Briefing: the local weather table written from the simulator's weather and the
// nearest airport (each entry's source, formatter and unit, the entries that read earlier ones,
// the flight category's edges, cloudless layers, the cloud types' kept values, the convective
// flags with live weather on and off, a full reset between two frames), the live weather report's
// copy of those entries, and the page's seven blocks with texts from outside drawn as they stand.

#include "rows_window.h"

#include "ui/settings_window/settings_tabs.h"

#include "core/core.h"
#include "weather/clouds/cloud_model.h"
#include "weather/decode/decode.h"
#include "weather/live/live_weather.h"
#include "weather/store/weather_store.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// A spring afternoon near Heathrow: three aircraft layers of which the middle one is clear, a
// thick low area layer, a moderate sea.
struct Scene {
    SimulatorWeather weather;
    NearestAirportInfo airport;
};

Scene springAfternoon() {
    Scene s;
    SimulatorWeather& w = s.weather;
    w.aircraftLatitude = 51.4706f;
    w.aircraftLongitude = -1.461941f;
    for (int k = 0; k < 13; ++k) {
        w.temperatures[k] = 15.0f - 5.0f * static_cast<float>(k);
        w.dewpoints[k] = 10.0f - 5.0f * static_cast<float>(k);
        w.windDirections[k] = 200.0f + 5.0f * static_cast<float>(k);
        w.windSpeeds[k] = 5.0f + 2.0f * static_cast<float>(k);
        w.levelAltitudes[k] = 500.0f + 1000.0f * static_cast<float>(k);
        w.shearSpeeds[k] = 2.0f * static_cast<float>(k);
        w.shearDirections[k] = 100.0f + static_cast<float>(k);
        w.turbulence[k] = 0.05f * static_cast<float>(k);
    }
    w.dewpoints[12] = -40.0f;
    w.windDirections[0] = 0.5f; // below one degree: variable
    w.windSpeeds[0] = 0.5f;     // below one knot: calm
    const float cover[3] = {0.3f, 0.0f, 0.9f};
    const float base[3] = {1025.0f, 3000.0f, 6000.0f};
    const float tops[3] = {2025.0f, 3500.0f, 7000.0f};
    const float type[3] = {2.0f, 1.0f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        w.cloudCoverage[i] = cover[i];
        w.cloudBase[i] = base[i];
        w.cloudTops[i] = tops[i];
        w.cloudType[i] = type[i];
    }
    w.regionCloudCoverage[0] = 0.7f;
    w.regionCloudBase[0] = 1025.0f;
    w.regionCloudTops[0] = 8025.0f;
    w.regionCloudType[0] = 3.0f;
    w.temperatureAmbient = 15.0f;
    w.visibility = 10.0f;
    w.barometer = 100000.0f;
    w.precipitation = 0.1f;
    w.humidity = 57.9f;
    w.qnh = 101325.0f;
    w.rain = 0.5f;
    w.runwayFriction = 2.0f;
    w.waveDirection = 180.0f;
    w.waveSpeed = 5.0f;
    w.waveLength = 30.0f;
    w.waveAmplitude = 1.5f;

    NearestAirportInfo& a = s.airport;
    a.latitude = 51.4706f;
    a.longitude = -0.461941f;
    a.elevation = 25.0f;
    std::strcpy(a.id, "EGLL");
    std::strcpy(a.name, "London Heathrow Airport");
    a.groundLevelTemperature = 14.0f;
    a.groundLevelDewpoint = 9.0f;
    a.referenceGroundElevation = 25.0f;
    return s;
}

std::unique_ptr<WeatherTable> newLocalTable() {
    return std::make_unique<WeatherTable>("localWeatherTable", localWeatherKeys, 1.0f, true);
}

const BriefingLiveWeather liveWeatherOff{};

class BriefingTable : public ::testing::Test {
protected:
    void write(const Scene& s, const BriefingLiveWeather& live = liveWeatherOff) {
        writeLocalBriefing(s.weather, s.airport, live, flags, *table);
    }
    const WeatherValue& entry(std::string_view key) { return viewWeather(*table, key); }

    std::unique_ptr<WeatherTable> table = newLocalTable();
    BriefingCloudFlags flags;
};

struct EntryCase {
    const char* key;
    const char* text;
    float value;
};

TEST_F(BriefingTable, EachEntryShowsItsSourceInItsUnitAndHoldsTheSourceNumber) {
    const Scene s = springAfternoon();
    write(s);
    const EntryCase cases[] = {
        // Temperatures: ground level from the nearest airport's record, levels, at the aircraft.
        {"TEMPERATURE_GL", "14.00 C | 57.20 F", 14.0f},
        {"TEMPERATURE00", "15.00 C | 59.00 F", 15.0f},
        {"TEMPERATURE03", "0.00 C | 32.00 F", 0.0f},
        {"TEMPERATURE_AIRCRAFT", "15.00 C | 59.00 F", 15.0f},
        {"DEWPOINT_GL", "9.00 C | 48.20 F", 9.0f},
        {"DEWPOINT12", "-40.00 C | -40.00 F", -40.0f},
        // Winds aloft, in knots as the simulator gives them.
        {"WINDDIRECTION00", "Variable direction", 0.5f},
        {"WINDDIRECTION04", "220 degrees", 220.0f},
        {"WINDSPEED00", "Calm winds", 0.5f},
        {"WINDSPEED05", "15.0 kts | 17.3 mph", 15.0f},
        {"ATMOSPHEREALT01", "4921 ft | 1500 m", 1500.0f},
        {"WINDSHEAR12", "24.0 kts | 27.6 mph", 24.0f},
        {"WINDSHEARDIRECTION07", "107 degrees", 107.0f},
        {"TURBULENCE00", "None turbulence", 0.0f},
        {"TURBULENCE10", "Moderate turbulence", 0.5f},
        // The nearest airport.
        {"ICAO", "EGLL", 1.0f},
        {"LATITUDE", "51.47 degrees", 51.4706f},
        {"LONGITUDE", "-0.46 degrees", -0.461941f},
        {"GROUNDALTITUDE", "82 ft | 25 m", 25.0f},
        // Ground values: pressures shown in hPa and inHg but held in pascals.
        {"VISIBILITY", "10.00 SM | 16.09 KM", 10.0f},
        {"PRESSURE_SL", "1013 hPa | 29.92 inHg", 101325.0f},
        {"PRESSURE_AIRCRAFT", "1000 hPa | 29.53 inHg", 100000.0f},
        {"FLIGHTCATEGORY", "VFR", 5.0f},
        {"PRECIPITATION", "Light", 0.1f},
        {"PRECIPITATIONAREA", "Moderate", 0.5f},
        {"RUNWAYFRICTION", "Moderate Wet", 2.0f},
        // Clouds, above the reference ground and above the sea.
        {"CLOUDCOVERAGE00", "FEW", 0.3f},
        {"CLOUDALTITUDEBASE00", "at 3300 ft AGL | 3400 ft MSL", 1025.0f},
        {"CLOUDALTITUDETOPS02", "at 22900 ft AGL | 23000 ft MSL", 7000.0f},
        {"CLOUDCOVERAGE02", "OVC", 0.9f},
        {"CLOUDAREACOVERAGE00", "BKN", 0.7f},
        {"CLOUDAREAALTITUDEBASE00", "at 3300 ft AGL | 3400 ft MSL", 1025.0f},
        {"CLOUDAREAALTITUDETOPS00", "at 26200 ft AGL | 26300 ft MSL", 8025.0f},
        // The sea: the wave speed shown in knots but held in metres per second.
        {"WAVESDIRECTION", "180 degrees", 180.0f},
        {"WAVESSPEED", "9.7 kts | 11.2 mph", 5.0f},
        {"WAVESLENGTH", "98 ft | 30 m", 30.0f},
        {"WAVESHEIGHT", "4 ft | 1 m", 1.5f},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(entry(c.key).text, c.text);
        EXPECT_FLOAT_EQ(entry(c.key).value, c.value);
    }
}

TEST_F(BriefingTable, TheStationIsMeasuredFromTheAircraftToTheAirportEntries) {
    struct Case {
        const char* what;
        float aircraftLatitude, aircraftLongitude, airportLatitude, airportLongitude;
        float nauticalMiles, heading;
    };
    const Case cases[] = {
        // One degree of latitude: 111.2 km, 60.0 NM with the plug-in's 0.00054.
        {"due north", 45.0f, 7.0f, 46.0f, 7.0f, 60.04f, 0.0f},
        {"due east on the equator", 0.0f, 10.0f, 0.0f, 11.0f, 60.04f, 90.0f},
        {"due south", 46.0f, 7.0f, 45.0f, 7.0f, 60.04f, 180.0f},
        // Before the first airport search the record is all zeros: measured to (0, 0).
        {"no airport yet", 0.0f, -1.0f, 0.0f, 0.0f, 60.04f, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s = springAfternoon();
        s.weather.aircraftLatitude = c.aircraftLatitude;
        s.weather.aircraftLongitude = c.aircraftLongitude;
        s.airport.latitude = c.airportLatitude;
        s.airport.longitude = c.airportLongitude;
        write(s);
        EXPECT_NEAR(entry("STATIONDISTANCE").value, c.nauticalMiles, 0.05f);
        EXPECT_NEAR(entry("STATIONHEADING").value, c.heading, 0.01f);
        EXPECT_EQ(entry("STATIONDISTANCE").text,
                  formatDistanceNmKm(entry("STATIONDISTANCE").value));
        EXPECT_EQ(entry("STATIONHEADING").text,
                  formatHeadingDegrees(entry("STATIONHEADING").value));
    }

    // The initial record: no identifier, every number 0.
    Scene s = springAfternoon();
    s.airport = NearestAirportInfo{};
    write(s);
    EXPECT_EQ(entry("ICAO").text, "");
    EXPECT_EQ(entry("ICAO").value, 1.0f);
    EXPECT_EQ(entry("LATITUDE").text, "0.00 degrees");
    EXPECT_EQ(entry("GROUNDALTITUDE").text, "0 ft | 0 m");
}

TEST_F(BriefingTable, TheFlightCategoryFollowsTheVisibilityJustWritten) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case changes the category, so that a boundary taken on the wrong side shows.
    const EntryCase cases[] =
        {
            {"0.9", "LIFR", 1.0f}, {"5.0", "MVFR", 4.0f}, {"1.0", "IFR", 2.0f},
            {"3.0", "MVFR", 4.0f}, {"2.99", "IFR", 2.0f}, {"5.01", "VFR", 5.0f},
            {"NaN", "VFR", 5.0f}, // not a number: left as it was
            {"0", "LIFR", 1.0f},   {"5.01", "VFR", 5.0f}, {"-1", "LIFR", 1.0f},
        };
    Scene s = springAfternoon();
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.key);
        s.weather.visibility = std::string(c.key) == "NaN" ? nan : std::stof(c.key);
        write(s);
        EXPECT_EQ(entry("FLIGHTCATEGORY").text, c.text);
        EXPECT_EQ(entry("FLIGHTCATEGORY").value, c.value);
    }
}

TEST_F(BriefingTable, ACloudlessLayerHasNoCoverNorBaseButKeepsItsTopsAndType) {
    struct Case {
        const char* coverage;
        const char* base;
        const char* tops;
        const char* type;
    };
    const Case cases[] = {
        {"CLOUDCOVERAGE01", "CLOUDALTITUDEBASE01", "CLOUDALTITUDETOPS01", "CLOUDTYPE01"},
        {"CLOUDAREACOVERAGE02", "CLOUDAREAALTITUDEBASE02", "CLOUDAREAALTITUDETOPS02",
         "CLOUDAREATYPE02"},
    };
    Scene s = springAfternoon();
    s.weather.regionCloudCoverage[2] = 0.5f;
    s.weather.regionCloudBase[2] = 3000.0f;
    s.weather.regionCloudTops[2] = 3500.0f;
    write(s); // both layers cloudy first: their bases have texts
    ASSERT_FALSE(entry("CLOUDAREAALTITUDEBASE02").text.empty());
    s.weather.regionCloudCoverage[2] = 0.0f;
    write(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coverage);
        EXPECT_EQ(entry(c.coverage).text, "");
        EXPECT_EQ(entry(c.coverage).value, 0.0f);
        EXPECT_EQ(entry(c.base).text, "");
        EXPECT_EQ(entry(c.base).value, 3000.0f); // the number is still the simulator's
        EXPECT_EQ(entry(c.tops).text, "at 11400 ft AGL | 11500 ft MSL");
        EXPECT_FALSE(entry(c.type).text.empty());
    }
}

TEST_F(BriefingTable, CloudTypesGetTheirNamesButNeverTheirValues) {
    const char* const typeKeys[] = {"CLOUDTYPE00",     "CLOUDTYPE01",     "CLOUDTYPE02",
                                    "CLOUDAREATYPE00", "CLOUDAREATYPE01", "CLOUDAREATYPE02"};
    const Scene s = springAfternoon();
    write(s);
    for (const char* key : typeKeys) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(entry(key).text.empty());
        EXPECT_EQ(entry(key).value, 1.0f); // as the table was made
    }
    clearWeatherTable(*table); // the full reset
    write(s);
    for (const char* key : typeKeys) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(entry(key).text.empty());
        EXPECT_EQ(entry(key).value, 0.0f);
    }
}

TEST_F(BriefingTable, EveryEntryButTheClockIsWrittenAgainAfterAFullReset) {
    const Scene s = springAfternoon();
    write(s);
    std::vector<WeatherValue> before;
    for (const std::string_view key : localWeatherKeys) {
        before.push_back(entry(key));
    }
    // The reset between two frames of an open briefing with the same weather: nothing the
    // briefing made before may be taken as still in the table.
    clearWeatherTable(*table);
    writeWeather(*table, "TIME", "12:00:00", 7.0f);
    write(s);
    for (std::size_t i = 0; i < std::size(localWeatherKeys); ++i) {
        const std::string key(localWeatherKeys[i]);
        SCOPED_TRACE(key);
        const WeatherValue& now = entry(key);
        if (key == "TIME") {
            EXPECT_EQ(now.text, "12:00:00");
            EXPECT_EQ(now.value, 7.0f);
            continue;
        }
        EXPECT_EQ(now.text, before[i].text);
        if (key.find("TYPE") == std::string::npos) {
            EXPECT_EQ(now.value, before[i].value);
        }
    }
    // Nothing of a blank cloud layer is left behind but its clear texts.
    EXPECT_EQ(entry("CLOUDALTITUDEBASE01").text, "");
    EXPECT_EQ(weatherEntryCount(*table), std::size(localWeatherKeys));
}

TEST_F(BriefingTable, EveryEntryFollowsItsSourceFromFrameToFrame) {
    Scene s = springAfternoon();
    write(s);
    s.weather.temperatures[3] = -7.5f;
    s.weather.qnh = 99000.0f;
    s.weather.cloudCoverage[0] = 0.0f; // the layer clears: its base text goes with it
    s.airport.referenceGroundElevation = 525.0f;
    std::strcpy(s.airport.id, "EGKK");
    write(s);
    EXPECT_EQ(entry("TEMPERATURE03").text, "-7.50 C | 18.50 F");
    EXPECT_EQ(entry("PRESSURE_SL").text, "990 hPa | 29.23 inHg");
    EXPECT_EQ(entry("PRESSURE_SL").value, 99000.0f);
    EXPECT_EQ(entry("CLOUDALTITUDEBASE00").text, "");
    EXPECT_EQ(entry("ICAO").text, "EGKK");
    // Heights above ground follow the reference ground.
    EXPECT_EQ(entry("CLOUDALTITUDETOPS02").text, "at 21200 ft AGL | 23000 ft MSL");
    s.weather.cloudCoverage[0] = 0.3f;
    write(s);
    EXPECT_EQ(entry("CLOUDALTITUDEBASE00").text, "at 1600 ft AGL | 3400 ft MSL");
}

// The flags a frame leaves, and the names the cloud types get with them.
struct FlagCase {
    const char* what;
    BriefingLiveWeather live;
    BriefingCloudFlags before;
    BriefingCloudFlags expected;
};

TEST_F(BriefingTable, ConvectiveFlagsComeFromTheSimulatorsLayersOrFromLiveWeather) {
    const std::uint8_t liveCb[3] = {0, 0, 1};
    const std::uint8_t liveTcu[3] = {1, 0, 0};
    BriefingCloudFlags stale;
    stale.aircraftCumulonimbus[1] = 1;
    stale.areaToweringCumulus[2] = 1;
    // Left from frames when the area layer 0 was still towering cumulus.
    stale.areaToweringCumulus[0] = 1;
    // From the scene: no aircraft layer is thick enough; the area layer 0 (7000 m thick, based
    // in the low band) is a cumulonimbus, and so no longer towering cumulus.
    BriefingCloudFlags fromSimulator;
    fromSimulator.areaCumulonimbus[0] = 1;
    BriefingCloudFlags fromLive;
    for (int i = 0; i < 3; ++i) {
        fromLive.aircraftCumulonimbus[i] = fromLive.areaCumulonimbus[i] = liveCb[i];
        fromLive.aircraftToweringCumulus[i] = fromLive.areaToweringCumulus[i] = liveTcu[i];
    }
    const FlagCase cases[] = {
        {"live weather off", {0, 1, 1, liveCb, liveTcu}, stale, fromSimulator},
        {"live weather not yet applied (2)", {2, 1, 1, liveCb, liveTcu}, stale, fromSimulator},
        {"live weather on with a METAR", {1, 1, 0, liveCb, liveTcu}, stale, fromLive},
        {"live weather on with a forecast", {1, 0, 1, liveCb, liveTcu}, stale, fromLive},
        {"live weather on, nothing decoded yet", {1, 0, 0, liveCb, liveTcu}, stale, stale},
    };
    const Scene s = springAfternoon();
    const auto sameFlags = [](const BriefingCloudFlags& a, const BriefingCloudFlags& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.what);
        flags = c.before;
        write(s, c.live);
        EXPECT_TRUE(sameFlags(flags, c.expected));
        // Each type is named from its layer's entries, the area's precipitation and its flags.
        for (int i = 0; i < 3; ++i) {
            const std::string n = "0" + std::to_string(i);
            EXPECT_EQ(entry("CLOUDTYPE" + n).text,
                      cloudTypeName(s.weather.cloudType[i], 25.0f, s.weather.cloudBase[i],
                                    s.weather.cloudTops[i], s.weather.cloudCoverage[i], 0.5f,
                                    c.expected.aircraftToweringCumulus[i],
                                    c.expected.aircraftCumulonimbus[i]))
                << "aircraft layer " << i;
            EXPECT_EQ(
                entry("CLOUDAREATYPE" + n).text,
                cloudTypeName(s.weather.regionCloudType[i], 25.0f, s.weather.regionCloudBase[i],
                              s.weather.regionCloudTops[i], s.weather.regionCloudCoverage[i], 0.5f,
                              c.expected.areaToweringCumulus[i], c.expected.areaCumulonimbus[i]))
                << "area layer " << i;
        }
    }
}

TEST_F(BriefingTable, TheLiveFlagsNameTheLayersWhateverTheSimulatorsLayersLookLike) {
    // A thin stratus layer named with a live cumulonimbus flag is not named as the simulator's
    // own layers alone would name it.
    const std::uint8_t cb[3] = {1, 1, 1};
    const std::uint8_t none[3] = {0, 0, 0};
    Scene s = springAfternoon();
    write(s, BriefingLiveWeather{1, 1, 0, none, none});
    const std::string withoutFlags = entry("CLOUDTYPE00").text;
    write(s, BriefingLiveWeather{1, 1, 0, cb, none});
    EXPECT_NE(entry("CLOUDTYPE00").text, withoutFlags);
}

// The live weather report copies the briefing's cloud and level entries as they stand.
TEST(BriefingReport, TheLiveWeatherReportCarriesTheEntriesTheBriefingWrote) {
    clearWeatherTable(localWeatherTable);
    BriefingCloudFlags flags;
    const Scene s = springAfternoon();
    writeLocalBriefing(s.weather, s.airport, liveWeatherOff, flags, localWeatherTable);

    LiveWeatherReportTexts texts;
    copyLiveWeatherReportTexts(texts);
    EXPECT_EQ(texts.cloudCoverage[0], "FEW");
    EXPECT_EQ(texts.cloudCoverage[1], "");
    EXPECT_EQ(texts.cloudBase[0], "at 3300 ft AGL | 3400 ft MSL");
    EXPECT_EQ(texts.temperature[0], "15.00 C | 59.00 F");
    EXPECT_EQ(texts.dewpoint[12], "-40.00 C | -40.00 F");
    EXPECT_EQ(texts.windDirection[0], "Variable direction");
    EXPECT_EQ(texts.windSpeed[5], "15.0 kts | 17.3 mph");
    EXPECT_EQ(texts.shear[12], "24.0 kts | 27.6 mph");
    EXPECT_EQ(texts.shearDirection[7], "107 degrees");
    EXPECT_EQ(texts.turbulence[10], "Moderate turbulence");
    EXPECT_EQ(texts.altitude[1], "4921 ft | 1500 m");

    std::string report;
    formatLiveWeatherReport(texts, report);
    for (const char* text : {"FEW", "at 3300 ft AGL | 3400 ft MSL", "-40.00 C | -40.00 F",
                             "Moderate turbulence", "4921 ft | 1500 m"}) {
        EXPECT_NE(report.find(text), std::string::npos) << text;
    }
    clearWeatherTable(localWeatherTable);
}

// ---- The page ----

Scene pageScene = springAfternoon();
void readPageScene(SimulatorWeather& weather) {
    weather = pageScene.weather;
}

class WeatherBriefingPage : public RowWidgets {
protected:
    void SetUp() override {
        RowWidgets::SetUp();
        pageScene = springAfternoon();
        window().services.localWeather = table.get();
        window().services.nearestAirport = &pageScene.airport;
        window().services.readSimulatorWeather = readPageScene;
        window().settings.LiveWeatherSwitch = 0;
    }

    // The texts drawn from a block's title up to the next block's title (or the end).
    static std::vector<std::string> blockTexts(const std::string& title) {
        static const char* const titles[] = {"Nearest Airport Details :",
                                             "Current Weather at Current Area :",
                                             "Current Weather at Aircraft Position :",
                                             "Clouds at the Current Area :",
                                             "Clouds at Aircraft Location :",
                                             "Aircraft Position : Weather Aloft",
                                             "Seas | Oceans"};
        std::vector<std::string> texts;
        bool inside = false;
        for (const DrawnControl& control : drawnControls()) {
            if (control.kind != DrawnKind::Text) {
                continue;
            }
            bool isTitle = false;
            for (const char* t : titles) {
                isTitle = isTitle || control.label == t;
            }
            if (isTitle) {
                inside = control.label == title;
                continue;
            }
            if (inside) {
                texts.push_back(control.label);
            }
        }
        return texts;
    }

    std::unique_ptr<WeatherTable> table = newLocalTable();
};

TEST_F(WeatherBriefingPage, ShowsSevenBlocksOfLabelsAndValues) {
    showTab(drawWeatherBriefingPage);
    struct Block {
        const char* title;
        std::vector<std::string> texts; // in drawing order
    };
    const Block blocks[] = {
        {"Nearest Airport Details :",
         {"ICAO", "Name", "EGLL", "London Heathrow Airport", "LocPress", "Height",
          "1013 hPa | 29.92 inHg", "82 ft | 25 m", "Distance", "Heading",
          viewWeather(*table, "STATIONDISTANCE").text, viewWeather(*table, "STATIONHEADING").text,
          "Lat", "Lon", "51.47 degrees", "-0.46 degrees"}},
        {"Current Weather at Current Area :",
         {"Pressure", "1013 hPa | 29.92 inHg", "Temperature", "14.00 C | 57.20 F", "Dewpoint",
          "9.00 C | 48.20 F", "Visibility", "10.00 SM | 16.09 KM", "Flight category", "VFR",
          "Runways", "Moderate Wet", "Precipitation", "Moderate"}},
        {"Current Weather at Aircraft Position :",
         {"Air Pressure", "1000 hPa | 29.53 inHg", "Humidity", "57%", "Outside Temperature",
          "15.00 C | 59.00 F", "Visibility", "10.00 SM | 16.09 KM", "Flight category", "VFR",
          "Runways", "Moderate Wet", "Precipitation", "Light"}},
        // One area layer has cover; the aircraft's layer 01 is clear and left out.
        {"Clouds at the Current Area :",
         {"Coverage", "BKN", "Type", viewWeather(*table, "CLOUDAREATYPE00").text, "Base",
          "at 3300 ft AGL | 3400 ft MSL", "Top", "at 26200 ft AGL | 26300 ft MSL"}},
        {"Clouds at Aircraft Location :",
         {"Coverage", "FEW", "OVC", "Type", viewWeather(*table, "CLOUDTYPE00").text,
          viewWeather(*table, "CLOUDTYPE02").text, "Base", "at 3300 ft AGL | 3400 ft MSL",
          "at 19600 ft AGL | 19700 ft MSL", "Top", "at 6600 ft AGL | 6600 ft MSL",
          "at 22900 ft AGL | 23000 ft MSL"}},
        {"Seas | Oceans",
         {"Waves Height", "4 ft | 1 m", "Waves Length", "98 ft | 30 m", "Waves Direction",
          "180 degrees", "Waves Speed", "9.7 kts | 11.2 mph"}},
    };
    for (const Block& block : blocks) {
        SCOPED_TRACE(block.title);
        EXPECT_TRUE(drawn::shown(block.title));
        EXPECT_EQ(blockTexts(block.title), block.texts);
    }

    // Weather aloft: eight columns of a label over all 13 levels, level 00 first.
    const std::vector<std::string> aloft = blockTexts("Aircraft Position : Weather Aloft");
    ASSERT_EQ(aloft.size(), 8u * 14u);
    const char* const labels[] = {"At Altitude",    "Wind Direction", "Wind Speed Kts",
                                  "Gust Direction", "Gust Speed Kts", "Turbulence",
                                  "Temperature",    "Dewpoint"};
    for (std::size_t column = 0; column < 8; ++column) {
        EXPECT_EQ(aloft[column * 14], labels[column]);
    }
    EXPECT_EQ(aloft[1], "1640 ft | 500 m");
    EXPECT_EQ(aloft[14 + 1], "Variable direction");
    EXPECT_EQ(aloft[2 * 14 + 1], "Calm winds");
    EXPECT_EQ(aloft[4 * 14 + 1], "Calm winds"); // no shear at level 00
    EXPECT_EQ(aloft[7 * 14 + 13], "-40.00 C | -40.00 F");
}

TEST_F(WeatherBriefingPage, RewritesTheTableOnlyWhileItIsDrawn) {
    showTab(drawWeatherBriefingPage);
    EXPECT_EQ(viewWeather(*table, "TEMPERATURE_AIRCRAFT").text, "15.00 C | 59.00 F");

    pageScene.weather.temperatureAmbient = 20.0f;
    showTab(drawAtmosphereTab); // the briefing closed: the table keeps its last frame
    EXPECT_EQ(viewWeather(*table, "TEMPERATURE_AIRCRAFT").text, "15.00 C | 59.00 F");

    showTab(drawWeatherBriefingPage);
    EXPECT_EQ(viewWeather(*table, "TEMPERATURE_AIRCRAFT").text, "20.00 C | 68.00 F");
    EXPECT_TRUE(drawn::shown("20.00 C | 68.00 F"));
}

TEST_F(WeatherBriefingPage, HumidityShowsItsWholePercent) {
    const std::pair<float, const char*> cases[] = {
        {57.9f, "57%"}, {0.4f, "0%"}, {100.0f, "100%"}, {-0.5f, "0%"}};
    for (const auto& [humidity, shown] : cases) {
        SCOPED_TRACE(shown);
        pageScene.weather.humidity = humidity;
        showTab(drawWeatherBriefingPage);
        const std::vector<std::string> texts = blockTexts("Current Weather at Aircraft Position :");
        ASSERT_GE(texts.size(), 4u);
        EXPECT_EQ(texts[3], shown);
    }
}

TEST_F(WeatherBriefingPage, TextsFromOutsideAreDrawnAsTheyStandAndCutToTheirBox) {
    // An airport name from the navigation data with format directives and far too long for its
    // column, and an identifier with a percent sign.
    const std::string name = "Aer%s%n%d%%o " + std::string(200, 'W') + " End";
    std::strcpy(pageScene.airport.name, name.c_str());
    std::strcpy(pageScene.airport.id, "%s%n");
    showTab(drawWeatherBriefingPage);
    const std::vector<std::string> texts = blockTexts("Nearest Airport Details :");
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[2], "%s%n");
    // Drawn from its start, as it stands, on one line cut where the column ends.
    EXPECT_EQ(texts[3].rfind("Aer%s%n%d%%o", 0), 0u) << texts[3];
    EXPECT_LT(texts[3].size(), name.size());
    const DrawnControl* drawnName = drawn::find(texts[3]);
    ASSERT_NE(drawnName, nullptr);
    const float childWidth = 1056.0f / 1.0869565f; // the window is 1056 boxels wide
    const float column = childWidth / 5.5f;
    EXPECT_LE(drawnName->right - drawnName->left, column);
}

TEST_F(WeatherBriefingPage, WithoutTheWindowsServicesItShowsEmptyBlocks) {
    window().services = SettingsWindowServices{};
    showTab(drawWeatherBriefingPage);
    EXPECT_TRUE(drawn::shown("Nearest Airport Details :"));
    EXPECT_TRUE(drawn::shown("Seas | Oceans"));
    EXPECT_FALSE(drawn::shown("VFR"));
    // Nothing was written anywhere.
    EXPECT_EQ(viewWeather(*table, "FLIGHTCATEGORY").text, "");
}

} // namespace
