// The Live Weather and Weather Search sub-pages laid out in a window of the simulated simulator on
// settings, live weather state, lookups and tables of their own: the status as the download
// moves on, the requests the buttons hand over, the strength sliders, the reports of the two
// areas, the cloud presets, and the airport lookups with their errors, failure text and
// redownload.

#include "rows_window.h"

#include "core/core.h"
#include "ui/settings_window/weather_pages.h"
#include "weather/live/live_weather.h"
#include "weather/store/weather_store.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using S = SettingsValues;

// Flight time the stubbed simulator clock reports; SetUp sets it to 100 s, and cases lower it
// before drawing to stay inside the warm-up.
float testFlightTime = 0.0f;
// Builds fresh clocks on every call with only flightTime filled from the global, so each draw
// reads whatever value the test wrote last; the other fields keep their defaults.
SimulatorClocks testClocks() {
    SimulatorClocks clocks;
    clocks.flightTime = testFlightTime;
    return clocks;
}

// Every preset value the page hands to applyCloudPreset, in click order.
std::vector<std::int32_t> presetsApplied;
// Logs the preset, then zeroes the value it was passed by reference; the preset test relies on
// this when it checks that uiState.cloudPresetIndex reads 0 after three clicks.
void recordPreset(std::int32_t& preset) {
    presetsApplied.push_back(preset);
    preset = 0;
}

// The launchers as the pages see them: every call logged with its station and the ICAO its
// lookup held.
struct LaunchCall {
    // 0 for departure, 1 for arrival, 2 for alternate, the same order SetUp uses for the tables
    // and lookups.
    int station;
    std::string icao;
};
// Cleared in SetUp, so each test sees only its own launches.
std::vector<LaunchCall> launches;
// Points at the fixture's lookups array once SetUp has run; recordLaunch indexes it, so a launch
// before SetUp would dereference null.
StationMetarLookup* launchedLookups = nullptr;
// One instantiation per station gives a capture-free function that fits the services' plain
// launcher slot; it reads the ICAO at the moment of the call, so the log shows what the page had
// written into the lookup before launching, and it always reports a started launch.
template <int Station> bool recordLaunch() {
    launches.push_back({Station, launchedLookups[Station].icao});
    return true;
}

// The texts of the last frame, text items and drawn texts alike.
std::vector<std::string> texts() {
    // Both plain text items and directly drawn texts count, so a prefix search finds a line
    // whichever way the page put it on screen.
    std::vector<std::string> all;
    for (const DrawnControl& control : drawnControls()) {
        if (control.kind == DrawnKind::Text || control.kind == DrawnKind::DrawnText) {
            all.push_back(control.label);
        }
    }
    return all;
}
// rfind with position 0 only looks for a match at the very start, so this is a starts-with test.
bool textStartingWith(const std::string& prefix) {
    for (const std::string& text : texts()) {
        if (text.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

// Wires every service the weather pages read to doubles owned by the fixture, so each test sets
// state, tables and lookups directly and draws one frame with showTab.
class WeatherPages : public RowWidgets {
protected:
    void SetUp() override {
        RowWidgets::SetUp();
        // 100 s on both clocks is past every warm-up bound the tests probe (19 s of flight time,
        // 20 s of both clocks), so pages draw their full content unless a test lowers a clock.
        testFlightTime = 100.0f;
        presetsApplied.clear();
        launches.clear();
        // uiState is global: failure timers and the preset index left by an earlier test would
        // otherwise change what this one draws.
        uiState = UiState{};
        plugin.runningTime = 100.0f;
        // The frame step is fixed so timed texts depend only on how many frames run; the
        // five-second failure test counts frames against it.
        frameClock.framePeriod = maxFramePeriod;
        SettingsWindowServices& services = window().services;
        services.simulatorClocks = testClocks;
        services.plugin = &plugin;
        services.timeNudgeRequest = &nudge;
        services.liveWeatherState = &state;
        services.liveWeather = &liveTable;
        services.backwardArea = backward.data();
        services.applyCloudPreset = recordPreset;
        services.departureStation = &stationTables[0];
        services.arrivalStation = &stationTables[1];
        services.alternateStation = &stationTables[2];
        for (int i = 0; i < 3; ++i) {
            services.stationLookups[i] = &lookups[i];
        }
        // Must be set before any click, since each recordLaunch instantiation reads
        // launchedLookups[Station].
        launchedLookups = lookups;
        services.startStationLookup[0] = recordLaunch<0>;
        services.startStationLookup[1] = recordLaunch<1>;
        services.startStationLookup[2] = recordLaunch<2>;
        services.stationRefresh = &refresh;
        // A long default interval; the redownload test sets its own interval and timer when it
        // reads the countdown.
        refresh.interval = 3600.0f;
    }
    void TearDown() override {
        // Reset again on the way out so no other suite sees this fixture's UI state.
        uiState = UiState{};
        RowWidgets::TearDown();
    }

    // Live weather on, the first download ended with a METAR of the area ahead.
    void withMetarAhead() {
        // Gives the state of a finished first download with a METAR, so the page draws the status,
        // both buttons and the options row; the live table gets the ICAO and METAR texts with a
        // numeric value of 0.
        window().settings.LiveWeatherSwitch = 1;
        state.fetchDone = 1;
        state.metarPresent = 1;
        state.statusText = currentWeatherStatusText;
        state.stationIcao = "LSZH";
        state.stationName = "Zurich";
        writeWeather(liveTable, "ICAO", "LSZH", 0.0f);
        writeWeather(liveTable, "METAR", "LSZH 291450Z 24008KT 9999 FEW030 12/07 Q1015", 0.0f);
    }
    // Each key is pressed and released in separate frames so the text field sees both edges of
    // every key.
    void typeKeys(const std::string& text) {
        for (const char c : text) {
            simhost::keyDown(c, 0);
            simhost::runFrame();
            simhost::keyUp(c, 0);
            simhost::runFrame();
        }
    }
    // A missing field yields "(not drawn)", which fails any equality with a readable message
    // instead of dereferencing null.
    std::string fieldText(const std::string& id) {
        const DrawnControl* field = drawn::find(id);
        return field ? field->value : "(not drawn)";
    }

    PluginState plugin;
    std::uint8_t nudge = 0;
    LiveWeatherState state;
    // The live table uses the live key set; the three station tables below share the station key
    // set and differ only by name.
    WeatherTable liveTable{"live", liveWeatherKeys, 0.0f, false};
    // The area behind is a flat array of records indexed by backwardAreaIndex(key), not a
    // WeatherTable.
    std::array<WeatherValue, backwardAreaRecordCount> backward{};
    WeatherTable stationTables[3] = {{"departure", stationWeatherKeys, 0.0f, true},
                                     {"arrival", stationWeatherKeys, 0.0f, true},
                                     {"alternate", stationWeatherKeys, 0.0f, true}};
    // Indexed like stationTables and the launchers: 0 departure, 1 arrival, 2 alternate.
    StationMetarLookup lookups[3];
    StationRefresh refresh;
};

using LiveWeatherPage = WeatherPages;
using WeatherSearchPage = WeatherPages;

// ---- Live Weather ----

TEST_F(LiveWeatherPage, TheStatusFollowsTheWarmUpAndTheDownload) {
    struct Case {
        const char* name;
        float flightTime, runningTime;
        std::uint8_t fetchDone, metar, forecast, settled;
        const char* status;     // the text after the switch, "" for none
        bool applyNow, recheck; // buttons drawn
        bool options;           // the options row
    };
    // The first two cases fall inside the warm-up by one clock each (12 s of flight time, 15 s of
    // running time); the rest differ only by which of fetchDone, METAR, forecast and settled are
    // set.
    const Case cases[] = {
        {"flight time short", 12.0f, 100.0f, 0, 0, 0, 0,
         "Initializing weather for the new Area, please wait for ... ", false, false, false},
        {"running time short", 100.0f, 15.0f, 1, 1, 0, 0,
         "Initializing weather for the new Area, please wait for ... ", false, false, false},
        {"downloading", 100.0f, 100.0f, 0, 0, 0, 0, "Getting Live Weather Please Wait...", false,
         false, false},
        {"metar, settling", 100.0f, 100.0f, 1, 1, 0, 0, "Weather fully applied within", true, true,
         true},
        {"forecast, settling", 100.0f, 100.0f, 1, 0, 1, 0, "Weather fully applied within", true,
         true, true},
        {"settled", 100.0f, 100.0f, 1, 1, 0, 1, "Re-Checking After", false, true, true},
        {"no data", 100.0f, 100.0f, 1, 0, 0, 0, "Re-Checking After", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window().settings.LiveWeatherSwitch = 1;
        testFlightTime = c.flightTime;
        plugin.runningTime = c.runningTime;
        // State is rebuilt for each case so flags from the previous case cannot leak in.
        state = LiveWeatherState{};
        state.fetchDone = c.fetchDone;
        state.metarPresent = c.metar;
        state.forecastPresent = c.forecast;
        state.weatherSettled = c.settled;
        // A current-weather status only when some data came back, else the offline text, matching
        // what the controller would leave.
        state.statusText = c.metar || c.forecast ? currentWeatherStatusText : offlineStatusText;
        showTab(drawLiveWeatherPage);
        EXPECT_TRUE(drawn::shown(c.status));
        EXPECT_EQ(drawn::shown(" Apply Now "), c.applyNow);
        EXPECT_EQ(drawn::shown(" Re-Check Now "), c.recheck);
        // The export checkbox is drawn exactly when Re-Check Now is, so both share the recheck
        // column.
        EXPECT_EQ(drawn::shown("##Export Live Weather Data"), c.recheck);
        EXPECT_EQ(drawn::shown("##LIVEWEATHERTimeSequence"), c.options);
        EXPECT_EQ(drawn::shown("##Weather_WindGust_Strength"), c.options);
        // The cloud presets never appear while the switch is on, in every case.
        EXPECT_FALSE(drawn::shown(" Cumulus "));
    }
    // The countdowns: 19 - 12 s of warm-up left; transition + 120 - settled; 900 - refresh.
    testFlightTime = 12.0f;
    showTab(drawLiveWeatherPage);
    EXPECT_EQ(drawn::textAfter("Initializing weather for the new Area, please wait for ... "),
              "7 Sec");
    testFlightTime = 100.0f;
    state = LiveWeatherState{};
    state.fetchDone = state.metarPresent = 1;
    // Worked numbers: 300 + 120 - 60 = 360 s reads "6 Min 0 Sec", and 900 - 840 = 60 s reads "1
    // Min 0 Sec".
    state.transitionTime = 300.0f;
    state.settledTimer = 60.0f;
    state.fullRefreshTimer = 840.0f;
    showTab(drawLiveWeatherPage);
    EXPECT_EQ(drawn::textAfter("Weather fully applied within"), "6 Min 0 Sec");
    EXPECT_EQ(drawn::textAfter("Re-Checking After"), "1 Min 0 Sec");
}

// With no METAR and no forecast, the offline text is drawn as it stands, while any other status
// text is replaced by the general message and never shown itself.
TEST_F(LiveWeatherPage, WithoutDataTheControllersTextOrTheGeneralOneStandsAlone) {
    window().settings.LiveWeatherSwitch = 1;
    state.fetchDone = 1;
    state.statusText = offlineStatusText;
    showTab(drawLiveWeatherPage);
    EXPECT_TRUE(textStartingWith("*It seems you've Connection timeout! you are offline! Or"));
    EXPECT_FALSE(drawn::shown("##LIVEWEATHERTimeSequence"));

    state.statusText = "*Anything else";
    showTab(drawLiveWeatherPage);
    EXPECT_TRUE(drawn::shown("*Somthing went wrong try to 'Re-Check Now' for live weather"));
    EXPECT_FALSE(textStartingWith("*Anything else"));
}

// The press flips applyNowRequested each time, but while a time nudge is due the press leaves it
// at 0.
TEST_F(LiveWeatherPage, ApplyNowTogglesItsRequestUnlessATimeNudgeIsDue) {
    withMetarAhead();
    showTab(drawLiveWeatherPage);
    ASSERT_TRUE(click(" Apply Now "));
    EXPECT_EQ(state.applyNowRequested, 1);
    ASSERT_TRUE(click(" Apply Now ")); // a second press before the applier ran cancels it
    EXPECT_EQ(state.applyNowRequested, 0);
    nudge = 1;
    ASSERT_TRUE(click(" Apply Now "));
    EXPECT_EQ(state.applyNowRequested, 0);
}

// A press clears firstSearchDone at once; recheckRequested is back to 0 after the click because
// the request was served within it.
TEST_F(LiveWeatherPage, ReCheckNowMakesTheControllerSearchAgain) {
    withMetarAhead();
    state.firstSearchDone = 1;
    showTab(drawLiveWeatherPage);
    ASSERT_TRUE(click(" Re-Check Now "));
    EXPECT_EQ(state.firstSearchDone, 0);
    EXPECT_EQ(state.recheckRequested, 0); // served at once
}

// Each checkbox writes its own setting to 1; in the refresh combo "Apply in 15M" is item index 3.
TEST_F(LiveWeatherPage, TheOptionsRowEditsItsSettings) {
    withMetarAhead();
    showTab(drawLiveWeatherPage);
    ASSERT_TRUE(click("##Use Live Weather NOAA when Available"));
    EXPECT_EQ(window().settings.onControlUseNOAAWhenAvailable, 1);
    ASSERT_TRUE(click("##Force Live Weather Clouds Types"));
    EXPECT_EQ(window().settings.onControlForceCloudsTypes, 1);
    ASSERT_TRUE(click("##Export Live Weather Data"));
    EXPECT_EQ(window().settings.exportLiveWeatherDataEnabled, 1);
    ASSERT_TRUE(click("##LIVEWEATHERTimeSequence"));
    ASSERT_TRUE(click("Apply in 15M"));
    EXPECT_EQ(window().settings.liveWeatherTimeUpdatesItems_Current, 3);
}

TEST_F(LiveWeatherPage, StrengthSlidersShowTheirShareAndRestoreTheirDefault) {
    struct Case {
        float value;
        const char* percent;
        bool green;
    };
    // The expected percentages fit the share of the range 0.001 to 1 cut toward zero: 0.9 gives
    // 0.899 / 0.999 = 89.99, shown as 89; 5.0 gives 500.4, shown as 500.
    const Case cases[] = {
        {1.0f, "100", true},  {0.9f, "89", true},   {0.89f, "88", false},
        {0.001f, "0", false}, {5.0f, "500", false}, // a hand-edited value shows as stored
    };
    withMetarAhead();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        window().settings.slider_weather_turbulence_strength = c.value;
        showTab(drawLiveWeatherPage);
        EXPECT_EQ(drawn::textAfter("##Default_Weather_Turbulence_Strength"), c.percent);
        const std::uint32_t face = faceOf("##Default_Weather_Turbulence_Strength");
        // The red byte of the default button's face above 0x60 counts as not green; among these
        // cases only 0.9 and 1.0 show green, and 5.0 past the range does not.
        EXPECT_EQ(((face >> 16) & 0xFF) > 0x60, !c.green) << std::hex << face;
    }
    // Dragged to its left end it stays within the range and reads 0.
    window().settings.slider_weather_windgust_strength = 1.0f;
    showTab(drawLiveWeatherPage);
    // A drag far past the left end clamps the setting to the range's floor of 0.001 rather than 0
    // or below.
    ASSERT_TRUE(drag("##Weather_WindGust_Strength", -400));
    EXPECT_FLOAT_EQ(window().settings.slider_weather_windgust_strength, 0.001f);
    // One more frame so the percent text is read from the clamped value.
    simhost::runFrame();
    EXPECT_EQ(drawn::textAfter("##Default_Weather_WindGust_Strength"), "0");
    // The default button restores the strength to 1.0.
    ASSERT_TRUE(click("##Default_Weather_WindGust_Strength"));
    EXPECT_FLOAT_EQ(window().settings.slider_weather_windgust_strength, 1.0f);
}

TEST(StrengthPercent, IsTheShareOfTheRangeTheSettingHoldsWithoutAFloor) {
    struct Case {
        float value;
        int percent;
    };
    // A hand-edited value past either end shows where it stands, as the other sliders do.
    for (const Case c :
         {Case{0.001f, 0}, Case{0.5f, 49}, Case{1.0f, 100}, Case{0.0f, 0}, Case{-3.0f, -300},
          Case{2.0f, 200}, Case{NAN, 0}, Case{INFINITY, 2000000000}}) {
        EXPECT_EQ(strengthPercent(c.value), c.percent) << c.value;
    }
}

// The text after the status is the METAR's ICAO with a METAR, the station ICAO with a forecast and
// an airport near enough, "Ahead Area" with position rows when the airport is too far, and nothing
// when there is no station ICAO.
TEST_F(LiveWeatherPage, TheAreaAheadIsNamedByItsReportItsAirportOrItsPosition) {
    struct Case {
        const char* name;
        std::uint8_t metar;
        double stationLatitude; // the predicted point is at 47.0, 8.0
        const char* stationIcao;
        const char* shown; // after the status
        const char* heading;
        bool positionRows; // "Ahead Latitude" and "Ahead Longitude"
    };
    const Case cases[] = {
        {"metar", 1, 47.0, "LSZH", "LSZH-REPORT", "AHEAD METAR Data : ", false},
        {"forecast, airport near", 0, 47.1, "LSZH", "LSZH",
         "AHEAD Cirelumo Auto METAR Builder : ", false},
        // 600 s of transition: 2 degrees.
        {"forecast, airport far", 0, 49.0, "LSZH", "Ahead Area",
         "AHEAD Cirelumo Auto METAR Builder : ", true},
        // No airport within 40 NM: the station is the predicted point itself.
        {"forecast, no airport", 0, 47.0, "", "", "AHEAD Cirelumo Auto METAR Builder : ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        withMetarAhead();
        // The report's ICAO is written as LSZH-REPORT, unlike the station ICAO LSZH, so the shown
        // text tells which of the two named the area.
        writeWeather(liveTable, "ICAO", "LSZH-REPORT", 0.0f);
        state.metarPresent = c.metar;
        // Exactly one of METAR and forecast is present in each case.
        state.forecastPresent = 1 - c.metar;
        state.transitionTime = 600.0f;
        state.predictedLatitude = 47.0;
        state.predictedLongitude = 8.0;
        state.stationLatitude = c.stationLatitude;
        state.stationLongitude = 8.0;
        state.stationIcao = c.stationIcao;
        showTab(drawLiveWeatherPage);
        EXPECT_EQ(drawn::textAfter(currentWeatherStatusText), c.shown);
        // The heading stands below the status line, named or not.
        const DrawnControl* status = drawn::find(currentWeatherStatusText);
        const DrawnControl* heading = drawn::find(c.heading);
        ASSERT_TRUE(status && heading);
        // Only the vertical order is checked: the heading's top is at or below the status line's
        // bottom.
        EXPECT_GE(heading->top, status->bottom);
        EXPECT_EQ(drawn::shown("Ahead Latitude"), c.positionRows);
        EXPECT_EQ(drawn::shown("Ahead Name"), !c.positionRows);
    }
}

// The METAR needs more than 20 s on both clocks, while the briefing appears earlier: 19.5 s of
// running time shows it, 18 s hides it.
TEST_F(LiveWeatherPage, TheAreaAheadsMetarWaitsForTwentySecondsOfBothClocks) {
    struct Case {
        float flightTime, runningTime;
        bool metarShown, briefingShown;
    };
    for (const Case c : {Case{19.5f, 100.0f, false, true}, Case{100.0f, 19.5f, false, true},
                         Case{20.5f, 20.5f, true, true}, Case{100.0f, 18.0f, false, false}}) {
        SCOPED_TRACE(std::to_string(c.flightTime) + " / " + std::to_string(c.runningTime));
        withMetarAhead();
        testFlightTime = c.flightTime;
        plugin.runningTime = c.runningTime;
        showTab(drawLiveWeatherPage);
        EXPECT_EQ(drawn::shown("AHEAD METAR Data : "), c.metarShown);
        EXPECT_EQ(drawn::shown("Ahead Area Weather Briefing"), c.briefingShown);
    }
}

TEST_F(LiveWeatherPage, BriefingRowsShowOnlyFilledEntriesLevelWithTheirLabels) {
    withMetarAhead();
    writeWeather(liveTable, "ICAO", "LSZH-REPORT", 0.0f);
    writeWeather(liveTable, "TEMPERATURE_GL", "12.00 C | 53.60 F", 12.0f);
    writeWeather(liveTable, "PRESSURE_SL", "1015 hPa | 29.97 inHg", 101500.0f);
    // A text of blanks counts as empty, so no Weather Status row is drawn for it.
    writeWeather(liveTable, "WXCONDITION", "   ", 0.0f); // blank: no row
    writeWeather(liveTable, "WINDSHEAR_GL", "15.0 kts | 17.3 mph", 15.0f);
    writeWeather(liveTable, "WINDSHEARDIRECTION_GL", "240 deg", 240.0f);
    showTab(drawLiveWeatherPage);
    struct Row {
        const char* label;
        const char* value;
    };
    // Each pair must be on one line within half a unit, with the label to the left of its value.
    for (const Row row :
         {Row{"Temperature", "12.00 C | 53.60 F"}, Row{"Pressure", "1015 hPa | 29.97 inHg"},
          Row{"Wind gust", "15.0 kts | 17.3 mph"}, Row{"Gust direction", "240 deg"},
          Row{"Ahead About", "LSZH"}, Row{"Ahead Name", "Zurich"}}) {
        SCOPED_TRACE(row.label);
        const DrawnControl* label = drawn::find(row.label);
        const DrawnControl* value = drawn::find(row.value);
        ASSERT_TRUE(label && value);
        EXPECT_NEAR(label->top, value->top, 0.5f);
        EXPECT_LT(label->left, value->left);
    }
    // Visibility was never written for the area ahead, and the backward briefing stays hidden
    // while backwardMetarPresent is 0.
    for (const char* absent : {"Weather Status", "Visibility", "Backward Area Weather Briefing"}) {
        EXPECT_FALSE(drawn::shown(absent)) << absent;
    }

    // The area left behind, from its own records.
    state.backwardMetarPresent = 1;
    state.backwardIcao = "LSGG";
    state.backwardName = "Geneva";
    backward[backwardAreaIndex("ICAO")].text = "LSGG";
    backward[backwardAreaIndex("METAR")].text = "LSGG 291450Z 22004KT CAVOK 14/05 Q1016";
    backward[backwardAreaIndex("VISIBILITY")].text = "10.00 SM | 16.09 KM";
    showTab(drawLiveWeatherPage);
    EXPECT_TRUE(drawn::shown("BACKWARD METAR Data : "));
    EXPECT_TRUE(drawn::shown("LSGG 291450Z 22004KT CAVOK 14/05 Q1016"));
    EXPECT_TRUE(drawn::shown("Backward Area Weather Briefing"));
    const DrawnControl* visibility = drawn::find("Visibility");
    const DrawnControl* visibilityValue = drawn::find("10.00 SM | 16.09 KM");
    ASSERT_TRUE(visibility && visibilityValue);
    EXPECT_NEAR(visibility->top, visibilityValue->top, 0.5f);
}

// A cloud summary of three layers, as the decoders write it: one line per layer.
constexpr const char* threeLayers = "FEW at 3000 ft AGL | 4400 ft MSL\n"
                                    "SCT at 4500 ft AGL | 5900 ft MSL\n"
                                    "BKN at 8000 ft AGL | 9400 ft MSL";

// The text items of the last frame that overlap another one.
std::string overlappingTexts() {
    // Only Text items are compared; drawn texts are left out of the overlap check.
    std::vector<DrawnControl> items;
    for (const DrawnControl& control : drawnControls()) {
        if (control.kind == DrawnKind::Text) {
            items.push_back(control);
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const DrawnControl& a = items[i];
            const DrawnControl& b = items[j];
            // Strict comparisons on both axes, so items that only touch at an edge do not count as
            // overlapping; the first overlapping pair found is returned, "" when there is none.
            if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) {
                return a.label + " and " + b.label;
            }
        }
    }
    return "";
}

// Whether the label and the text starting with value stand on one line, the label to the left.
bool levelWith(const std::string& label, const std::string& value) {
    // Uses only the first Text item starting with value and decides on it alone; a missing label
    // gives false.
    const DrawnControl* l = drawn::find(label);
    for (const DrawnControl& control : drawnControls()) {
        if (l && control.kind == DrawnKind::Text && control.label.rfind(value, 0) == 0) {
            // Level means tops within half a unit, and the label's right edge at or before the
            // value's left edge.
            return std::abs(control.top - l->top) < 0.5f && l->right <= control.left;
        }
    }
    return false;
}

TEST_F(WeatherPages, ReportValuesShowEveryLineAndTheRowsBelowStayLevel) {
    struct Case {
        const char* name;
        void (*page)(const RowContext&);
        const char* cloudsLabel;
        const char* belowLabel; // a row under a value of two lines
        const char* belowValue;
    };
    const Case cases[] = {
        {"area ahead", drawLiveWeatherPage, "Sky Condition", "Precipitation", "Rain"},
        {"area behind", drawLiveWeatherPage, "Sky Condition", "Precipitation", "Snow"},
        {"departure", drawWeatherSearchPage, "Clouds", "Runways status", "Wet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        // Routes each write to the place the case draws from: the live table, the backward
        // records, or the departure table.
        const auto write = [&](const char* key, const char* text) {
            if (name == "area ahead") {
                writeWeather(liveTable, key, text, 1.0f);
            } else if (name == "area behind") {
                backward[backwardAreaIndex(key)].text = text;
            } else {
                writeWeather(stationTables[0], key, text, 1.0f);
            }
        };
        // Tables and records are cleared per case so texts from the previous case cannot be
        // matched.
        clearWeatherTable(liveTable);
        clearWeatherTable(stationTables[0]);
        backward = {};
        withMetarAhead();
        state.backwardMetarPresent = name == "area behind" ? 1 : 0;
        // Marks the departure lookup as finished with a report, so the airport page draws its
        // rows.
        lookups[0].done = lookups[0].present = 1;
        write("METAR", "LSZH 291450Z 24008KT 9999 FEW030 SCT045 BKN080 12/07 Q1015");
        write("TOTALCLOUDSCOVERAGE", threeLayers);
        // Two lines above a row in the live briefing and in the airport report.
        write("WXCONDITION", "Light Rain\nMist");
        write("FLIGHTCATEGORY", "VFR\nMarginal");
        // The row under the two-line values is Runways status on the airport page and
        // Precipitation on the live page.
        write(name == "departure" ? "RUNWAYFRICTION" : "PRECIPITATION", c.belowValue);
        showTab(c.page);
        for (const char* layer : {"FEW at 3000 ft", "SCT at 4500 ft", "BKN at 8000 ft"}) {
            EXPECT_TRUE(textStartingWith(layer)) << layer;
        }
        EXPECT_TRUE(levelWith(c.cloudsLabel, "FEW at 3000 ft"));
        EXPECT_TRUE(levelWith(c.belowLabel, c.belowValue));
        EXPECT_EQ(overlappingTexts(), "");
    }
}

// A METAR as long as the longest real ones: 332 characters.
constexpr const char* longMetar =
    "KJFK 291451Z 24015G28KT 1 1/2SM R04R/2200V6000FT -TSRA BR FEW008 BKN015CB OVC025 12/11 "
    "A2992 RMK AO2 PK WND 25032/1420 WSHFT 1425 TSB20 OCNL LTGICCG OHD TS OHD MOV E P0012 "
    "60025 T01220111 10128 20117 51012 SLP132 FRQ LTGCCCA VCSH SW-NW CB DSNT N MOV NE "
    "RAB12E30B45 PRESRR VIS 1/2V2 CIG 008V015 WND DATA ESTMD FROPA PNO FZRANO TSNO $";

// Removes spaces only; tabs and line breaks stay.
std::string withoutBlanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// The lines a text was drawn on: the text items from the one that starts it, as long as they go
// on with it, in drawing order.
struct DrawnLines {
    std::string joined; // their texts without blanks
    std::vector<DrawnControl> lines;
};
// Starts at the first Text item beginning with start, then appends following items while their
// joined text without spaces is still a prefix of the whole; blanks are dropped from the
// comparison because wrapping may eat the space at a break.
DrawnLines drawnLinesOf(const std::string& text, const std::string& start) {
    DrawnLines drawn;
    const std::string whole = withoutBlanks(text);
    for (const DrawnControl& control : drawnControls()) {
        if (control.kind != DrawnKind::Text) {
            continue;
        }
        const bool first = drawn.lines.empty() && control.label.rfind(start, 0) == 0;
        const std::string next = drawn.joined + withoutBlanks(control.label);
        // An empty item, a text that leaves the prefix, or a join that is already whole ends the
        // match.
        if (first || (!drawn.lines.empty() && !control.label.empty() &&
                      whole.compare(0, next.size(), next) == 0 && drawn.joined != whole)) {
            drawn.joined = next;
            drawn.lines.push_back(control);
        } else if (!drawn.lines.empty()) {
            // The first non-matching item after the start ends the lines, so a later copy of the
            // text is never joined in.
            break;
        }
    }
    return drawn;
}

TEST_F(WeatherPages, TheMetarIsShownWholeWrappedAboveTheRowsBelow) {
    struct Case {
        const char* name;
        void (*page)(const RowContext&);
        const char* below; // the first row under the METAR's columns
    };
    const Case cases[] = {
        {"area ahead", drawLiveWeatherPage, "Ahead Area Weather Briefing"},
        {"area behind", drawLiveWeatherPage, "Ahead Area Weather Briefing"},
        {"departure", drawWeatherSearchPage, "Distance To Dep"},
        {"alternate", drawWeatherSearchPage, "Distance To Dep"},
    };
    // Every other METAR slot gets this short report, so the only KJFK text on screen is the case's
    // long METAR.
    constexpr const char* shortMetar = "LSGG 291450Z 22004KT CAVOK 14/05 Q1016";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        clearWeatherTable(liveTable);
        for (WeatherTable& table : stationTables) {
            clearWeatherTable(table);
        }
        backward = {};
        withMetarAhead();
        // The long METAR in the case's place, a short one beside it.
        writeWeather(liveTable, "METAR", name == "area ahead" ? longMetar : shortMetar, 0.0f);
        state.backwardMetarPresent = 1;
        state.backwardIcao = "LSGG";
        backward[backwardAreaIndex("ICAO")].text = "LSGG";
        backward[backwardAreaIndex("METAR")].text = name == "area behind" ? longMetar : shortMetar;
        lookups[0].done = lookups[0].present = 1;
        lookups[2].done = lookups[2].present = 1;
        writeWeather(stationTables[0], "METAR", name == "departure" ? longMetar : shortMetar, 0.f);
        writeWeather(stationTables[2], "METAR", name == "alternate" ? longMetar : shortMetar, 0.f);
        for (WeatherTable& table : stationTables) {
            // A distance in every table so the Distance To Dep row is drawn for the airport cases
            // to anchor "below".
            writeWeather(table, "STATIONDISTANCE", "5.00 NM | 9.26 KM", 5.0f);
        }
        showTab(c.page);

        // The wrapped lines must rebuild the whole METAR, span at least two lines, and all start
        // at the first line's left edge.
        const DrawnLines metar = drawnLinesOf(longMetar, "KJFK 291451Z");
        EXPECT_EQ(metar.joined, withoutBlanks(longMetar));
        ASSERT_GE(metar.lines.size(), 2u);
        for (const DrawnControl& line : metar.lines) {
            EXPECT_FLOAT_EQ(line.left, metar.lines[0].left) << line.label;
        }
        const DrawnControl* below = drawn::find(c.below);
        ASSERT_TRUE(below);
        EXPECT_GE(below->top, metar.lines.back().bottom);
        EXPECT_EQ(overlappingTexts(), "");
    }
}

// Printf-style sequences in fetched text are drawn literally, both in the ICAO and in a METAR of
// 60 repeats long enough to wrap.
TEST_F(LiveWeatherPage, TextsFromTheWebAreDrawnAsTheyStandAndCutToTheirColumn) {
    withMetarAhead();
    std::string metar;
    for (int i = 0; i < 60; ++i) {
        metar += "%s%n%d%% ";
    }
    writeWeather(liveTable, "METAR", metar, 0.0f);
    writeWeather(liveTable, "ICAO", "%s%s%s", 0.0f);
    showTab(drawLiveWeatherPage);
    EXPECT_TRUE(drawn::shown("%s%s%s"));
    // Worked number: 1056 / 1.0869565 / 2 is about 485.8 units, the widest any wrapped line may
    // be.
    const float halfPage = 1056.0f / 1.0869565f / 2.0f;
    int lines = 0;
    for (const DrawnControl& control : drawnControls()) {
        if (control.kind == DrawnKind::Text && control.label.rfind("%s%n%d%%", 0) == 0) {
            ++lines;
            EXPECT_LE(control.right - control.left, halfPage) << control.label;
        }
    }
    EXPECT_GE(lines, 2);
    EXPECT_EQ(drawnLinesOf(metar, "%s%n%d%%").joined, withoutBlanks(metar));
}

// Clicks log presets 3, 1 and 2 for Cumulus, Cumulonimbus and ToweringCumulus; a due nudge hides
// the buttons but keeps the heading, and the switch turned on hides the heading too.
TEST_F(LiveWeatherPage, CloudPresetsApplyWhileLiveWeatherIsOffAndNoNudgeIsDue) {
    window().settings.LiveWeatherSwitch = 0;
    showTab(drawLiveWeatherPage);
    EXPECT_TRUE(drawn::shown("Custom Clouds Presets"));
    EXPECT_FALSE(drawn::shown(" Re-Check Now "));
    ASSERT_TRUE(click(" Cumulus "));
    ASSERT_TRUE(click(" Cumulonimbus "));
    ASSERT_TRUE(click(" ToweringCumulus "));
    EXPECT_EQ(presetsApplied, (std::vector<std::int32_t>{3, 1, 2}));
    EXPECT_EQ(uiState.cloudPresetIndex, 0);

    nudge = 1;
    simhost::runFrame();
    EXPECT_TRUE(drawn::shown("Custom Clouds Presets"));
    EXPECT_FALSE(drawn::shown(" Cumulus "));

    nudge = 0;
    window().settings.LiveWeatherSwitch = 1;
    simhost::runFrame();
    EXPECT_FALSE(drawn::shown("Custom Clouds Presets"));
}

// The switch is drawn with value "0" when off; a drag to the right turns it on and one to the left
// turns it off again.
TEST_F(LiveWeatherPage, TheSwitchTurnsLiveWeatherOnAndOff) {
    showTab(drawLiveWeatherPage);
    const DrawnControl* control = drawn::find("##Get Live Weather");
    ASSERT_TRUE(control);
    EXPECT_EQ(control->value, "0");
    ASSERT_TRUE(drag("##Get Live Weather", 200));
    EXPECT_EQ(window().settings.LiveWeatherSwitch, 1);
    ASSERT_TRUE(drag("##Get Live Weather", -200));
    EXPECT_EQ(window().settings.LiveWeatherSwitch, 0);
}

// ---- Weather Search ----

TEST(RemoveWhiteSpace, TakesOutEveryBlankTabAndLineBreak) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    // Vertical tabs and form feeds go as well as blanks, tabs and line breaks, while other
    // characters such as & stay; an empty or all-blank text ends empty.
    for (const Case c : {Case{"KJ FK", "KJFK"}, Case{" \tLSZH\r\n", "LSZH"}, Case{"", ""},
                         Case{"   ", ""}, Case{"K J\vF\fK", "KJFK"}, Case{"KJ&FK", "KJ&FK"}}) {
        std::string text = c.typed;
        removeWhiteSpace(text);
        EXPECT_EQ(text, c.kept) << c.typed;
    }
}

// Typing uppercases as it goes but keeps the blank; the Get press removes it both in the field and
// in the lookup before the launcher is called.
TEST_F(WeatherSearchPage, TypedIcaosAreUpperCasedAndLoseTheirBlanksOnGet) {
    showTab(drawWeatherSearchPage);
    ASSERT_TRUE(click("##ICAOdep"));
    typeKeys("kj fk");
    EXPECT_EQ(fieldText("##ICAOdep"), "KJ FK");
    // The field is the lookup's own ICAO, which the scheduler relaunches without a Get.
    EXPECT_EQ(lookups[0].icao, "KJ FK");
    ASSERT_TRUE(click(" Get Dep Weather "));
    EXPECT_EQ(fieldText("##ICAOdep"), "KJFK");
    EXPECT_EQ(lookups[0].icao, "KJFK");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].station, 0);
    EXPECT_EQ(launches[0].icao, "KJFK");

    // Anything but letters and digits goes to the launcher, which refuses it without a request.
    ASSERT_TRUE(click("##ICAOarr"));
    typeKeys("kj&fk");
    ASSERT_TRUE(click(" Get Arr Weather "));
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1].station, 1);
    EXPECT_EQ(launches[1].icao, "KJ&FK");
}

// Get on an empty field flips the error on and off with each press, a click on the field clears
// it, three blanks count as empty, and no launch is made at any step.
TEST_F(WeatherSearchPage, GetOnABlankFieldTogglesTheErrorAndStartsNothing) {
    showTab(drawWeatherSearchPage);
    const char* error = "Please Enter Alternate ICAO! The field can not be empty!";
    ASSERT_TRUE(click(" Get Alt Weather "));
    EXPECT_TRUE(drawn::shown(error));
    ASSERT_TRUE(click(" Get Alt Weather "));
    EXPECT_FALSE(drawn::shown(error));
    ASSERT_TRUE(click(" Get Alt Weather "));
    EXPECT_TRUE(drawn::shown(error));
    ASSERT_TRUE(click("##ICAOalt")); // a click on the field clears it
    EXPECT_FALSE(drawn::shown(error));
    typeKeys("   ");
    ASSERT_TRUE(click(" Get Alt Weather "));
    EXPECT_TRUE(drawn::shown(error));
    EXPECT_TRUE(launches.empty());
}

// A busy lookup replaces only its own Get button with its waiting text; the other stations keep
// theirs.
TEST_F(WeatherSearchPage, ABusyLookupShowsItsWaitingTextInPlaceOfGet) {
    lookups[1].busy = 1;
    showTab(drawWeatherSearchPage);
    EXPECT_TRUE(drawn::shown("Getting Arrival Weather Please Wait..."));
    EXPECT_FALSE(drawn::shown(" Get Arr Weather "));
    EXPECT_TRUE(drawn::shown(" Get Dep Weather "));
}

TEST_F(WeatherSearchPage, ALookupWithoutAMetarShowsTheFailureTextForFiveSeconds) {
    lookups[0].done = 1;
    showTab(drawWeatherSearchPage);
    EXPECT_TRUE(textStartingWith("*It seems you've Connection timeout!"));
    // 5 s of frames at 1/30 s, two of them already run.
    simhost::runFrames(145);
    EXPECT_TRUE(textStartingWith("*It seems you've Connection timeout!"));
    EXPECT_EQ(lookups[0].done, 1);
    simhost::runFrames(6);
    EXPECT_FALSE(textStartingWith("*It seems you've Connection timeout!"));
    EXPECT_EQ(lookups[0].done, 0);
    EXPECT_FLOAT_EQ(uiState.weatherSearch.stations[0].failureTimer, 0.0f);

    // With a METAR the report shows in grey instead, with its decoded rows.
    lookups[0].done = 1;
    writeWeather(stationTables[0], "METAR", "LSZH 291450Z 24008KT 9999 FEW030 12/07 Q1015", 0.f);
    writeWeather(stationTables[0], "TEMPERATURE_GL", "12.00 C | 53.60 F", 12.0f);
    writeWeather(stationTables[0], "STATIONDISTANCE", "5.00 NM | 9.26 KM", 5.0f);
    simhost::runFrames(2);
    EXPECT_FALSE(textStartingWith("*It seems you've Connection timeout!"));
    EXPECT_TRUE(drawn::shown("LSZH 291450Z 24008KT 9999 FEW030 12/07 Q1015"));
    for (const auto& [label, value] : {std::pair{"Temperature", "12.00 C | 53.60 F"},
                                       std::pair{"Distance To Dep", "5.00 NM | 9.26 KM"}}) {
        const DrawnControl* l = drawn::find(label);
        const DrawnControl* v = drawn::find(value);
        ASSERT_TRUE(l && v) << label;
        EXPECT_NEAR(l->top, v->top, 0.5f);
    }
    // Only the departure rows appear: there is no arrival distance, and Wind speed was never
    // written.
    EXPECT_FALSE(drawn::shown("Distance To Arr"));
    EXPECT_FALSE(drawn::shown("Wind speed"));
}

TEST_F(WeatherSearchPage, RedownloadRelaunchesTheTypedAirportsAndRestartsTheCountdown) {
    // The blank in "LS ZH" is removed when the redownload relaunches it; the arrival lookup has no
    // ICAO and is not launched.
    lookups[0].icao = "LS ZH";
    lookups[2].icao = "LSGG";
    showTab(drawWeatherSearchPage);
    // Nothing to redownload before a report is present.
    EXPECT_FALSE(drawn::shown(" Redownload METARS Now "));
    EXPECT_FALSE(drawn::shown("Redownloading After"));

    // One present report, here the alternate's, is enough to draw the button and the countdown.
    lookups[2].present = 1;
    refresh.interval = 300.0f;
    // Worked countdown: 300 - 100 = 200 s reads "3 Min 20 Sec".
    refresh.timer = refresh.displayedTimer = 100.0f;
    simhost::runFrame();
    EXPECT_EQ(drawn::textAfter("Redownloading After"), "3 Min 20 Sec");
    ASSERT_TRUE(click(" Redownload METARS Now "));
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[0].station, 0);
    EXPECT_EQ(launches[0].icao, "LSZH");
    EXPECT_EQ(launches[1].station, 2);
    EXPECT_EQ(launches[1].icao, "LSGG");
    // The press restarts the countdown by zeroing the refresh timer.
    EXPECT_FLOAT_EQ(refresh.timer, 0.0f);
    EXPECT_EQ(lookups[0].icao, "LSZH");

    // While any lookup is busy, the waiting text takes the button's place.
    lookups[0].busy = 1;
    simhost::runFrame();
    EXPECT_TRUE(drawn::shown("Getting Weather Reports, Please Wait..."));
    EXPECT_FALSE(drawn::shown(" Redownload METARS Now "));
}

TEST_F(WeatherSearchPage, TheRefreshChoiceIsASetting) {
    showTab(drawWeatherSearchPage);
    // "Every 5m" is item index 4 of the refresh choice, stored in the settings.
    ASSERT_TRUE(click("##METARTimeSequence"));
    ASSERT_TRUE(click("Every 5m"));
    EXPECT_EQ(window().settings.weatherSearchTimeUpdateItems_Current, 4);
}

} // namespace
