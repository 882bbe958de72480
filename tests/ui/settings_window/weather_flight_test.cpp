// The Weather tab's Live Weather and Weather Search sub-pages in flights of the real plug-in with
// the simulated weather services answering from recorded replies near Zurich: the switch, the
// status and reports of the decoded replies, Re-Check Now, Apply Now, the cloud presets, and the
// airport lookups with their failures, the refused ICAO, the redownload, the refresh interval and
// a field being typed in when the refresh comes.

#include "settings_window_flight.h"

#include "support/test_paths.h"
#include "support/workers_caught_up.h"
#include "weather/live/reply_folder.h"
#include "weather/live/weather_service_helpers.h"

#include "weather/live/live_weather.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

class WeatherTabFlight : public SettingsWindowFlight {
protected:
    void SetUp() override {
        SettingsWindowFlight::SetUp();
        useWeatherServices(replies_.path().string());
    }

    // The plug-in with these settings, on the Weather tab's sub-page behind subTab.
    void startOnWeatherPage(const std::string& settingsJson, const char* subTab) {
        writeTextFile(root().pluginFile("Settings.json"), settingsJson);
        startOnSettingsPage();
        ASSERT_TRUE(drawn::click(" Weather "));
        ASSERT_TRUE(drawn::click(subTab));
    }

    // Frames, each followed by the workers' time to catch up, until done() holds; false when
    // the bound of simulated seconds came first.
    static bool flyUntil(const std::function<bool()>& done, double boundSeconds = 120.0) {
        const double end = simhost::elapsedSeconds() + boundSeconds;
        while (!done()) {
            if (simhost::elapsedSeconds() >= end) {
                return false;
            }
            simhost::runFrame();
            if (!workersCaughtUp()) {
                ADD_FAILURE() << "a worker neither ended nor waited on the timer";
                return false;
            }
        }
        return true;
    }
    static void flyFor(double seconds) {
        flyUntil([] { return false; }, seconds);
    }

    static std::size_t requestCount() { return simhost::weatherRequests().size(); }
    // The METAR requests from the index first on, by the station they asked for.
    static std::vector<std::string> metarStationsFrom(std::size_t first) {
        std::vector<std::string> stations;
        const std::vector<simhost::WeatherRequest> all = simhost::weatherRequests();
        for (std::size_t i = first; i < all.size(); ++i) {
            if (all[i].path == metarPath) {
                stations.push_back(queryParameter(all[i], "stationString"));
            }
        }
        return stations;
    }

    // Both lookups run at once: answered in either order.
    static std::vector<std::string> sortedMetarStationsFrom(std::size_t first) {
        std::vector<std::string> stations = metarStationsFrom(first);
        std::sort(stations.begin(), stations.end());
        return stations;
    }

    // LSZH fetched, so that the scheduled refresh runs, every 5 minutes, and "ls gg" typed into
    // the arrival field, which keeps the keyboard.
    void typeLsGgWithTheRefreshEveryFiveMinutes() {
        startOnWeatherPage("{}", " Weather Search ");
        type("##ICAOdep", "lszh");
        ASSERT_TRUE(drawn::click(" Get Dep Weather "));
        ASSERT_TRUE(flyUntil(lszhMetarShown, 30.0));
        ASSERT_TRUE(drawn::click("##METARTimeSequence"));
        ASSERT_TRUE(drawn::click("Every 5m"));
        type("##ICAOarr", "ls gg");
        ASSERT_EQ(drawn::find("##ICAOarr")->value, "LS GG");
    }

    static void type(const std::string& field, const std::string& text) {
        ASSERT_TRUE(drawn::click(field));
        pressKeys(text);
    }
    // Into the control that has the keyboard.
    static void pressKeys(const std::string& text) {
        for (const char c : text) {
            simhost::keyDown(c, 0);
            simhost::runFrame();
            simhost::keyUp(c, 0);
            simhost::runFrame();
        }
    }
    // The value drawn level with a label, to its right.
    static std::string valueBeside(const std::string& label) {
        const DrawnControl* l = drawn::find(label);
        if (!l) {
            return "(no label)";
        }
        for (const DrawnControl& c : drawnControls()) {
            if (c.kind == DrawnKind::Text && c.left > l->right && std::abs(c.top - l->top) < 0.5f) {
                return c.label;
            }
        }
        return "(no value)";
    }
    static bool textStartingWith(const std::string& prefix) {
        for (const DrawnControl& c : drawnControls()) {
            if (c.kind == DrawnKind::Text && c.label.rfind(prefix, 0) == 0) {
                return true;
            }
        }
        return false;
    }
    static bool failureTextShown() {
        return textStartingWith("*It seems you've Connection timeout! you are offline!");
    }
    // The airport's METAR, broken over the lines of its column.
    static bool lszhMetarShown() { return textStartingWith("LSZH 291450Z 24008KT"); }

private:
    ReplyFolder replies_;
};

constexpr const char* lszhMetar =
    "LSZH 291450Z 24008KT 9999 FEW030 SCT045 BKN080 12/07 Q1015 NOSIG";

TEST_F(WeatherTabFlight, TheSwitchTurnsLiveWeatherOnWithItsReportsAndOffAgain) {
    startOnWeatherPage(R"({"onControlUseNOAAWhenAvailable":1})", " Live Weather ");
    const double changeModeBefore = simhost::getValue("sim/weather/region/change_mode");
    EXPECT_TRUE(drawn::shown("Custom Clouds Presets"));
    EXPECT_EQ(requestCount(), 0u);

    ASSERT_TRUE(drawn::drag("##Get Live Weather", 200));
    EXPECT_EQ(settingsValues.LiveWeatherSwitch, 1);
    ASSERT_TRUE(flyUntil([] { return drawn::shown("AHEAD METAR Data : "); }));
    EXPECT_EQ(metarStationsFrom(0), std::vector<std::string>{"LSZH"});
    EXPECT_EQ(requestPaths(),
              (std::vector<std::string>{metarPath, "/v1/forecast", "/v1/elevation"}));
    EXPECT_EQ(drawn::textAfter("*The current weather at :"), "LSZH");
    EXPECT_TRUE(drawn::shown(lszhMetar));
    EXPECT_FALSE(drawn::shown("Custom Clouds Presets"));
    EXPECT_TRUE(drawn::shown("##LIVEWEATHERTimeSequence"));
    EXPECT_EQ(simhost::getValue("sim/weather/region/change_mode"), 3.0);

    // The briefing of the area ahead, decoded from the recorded reply.
    struct Row {
        const char* label;
        const char* value;
    };
    for (const Row row :
         {Row{"Ahead About", "LSZH"}, Row{"Temperature", "12.00 C | 53.60 F"},
          Row{"Dewpoint", "7.00 C | 44.60 F"}, Row{"Wind speed", "8.0 kts | 9.2 mph"},
          Row{"Pressure", "1015 hPa | 29.97 inHg"}, Row{"Flight category", "VFR"}}) {
        EXPECT_EQ(valueBeside(row.label), row.value) << row.label;
    }

    ASSERT_TRUE(drawn::drag("##Get Live Weather", -200));
    EXPECT_EQ(settingsValues.LiveWeatherSwitch, 0);
    flyFor(2.0);
    EXPECT_EQ(simhost::getValue("sim/weather/region/change_mode"), changeModeBefore);
    EXPECT_TRUE(drawn::shown("Custom Clouds Presets"));
    EXPECT_FALSE(drawn::shown("AHEAD METAR Data : "));
}

TEST_F(WeatherTabFlight, ReCheckNowAsksAgainAndApplyNowSettlesTheWeatherAtOnce) {
    startOnWeatherPage(R"({"LiveWeatherSwitch":1})", " Live Weather ");
    ASSERT_TRUE(flyUntil([] { return drawn::shown(" Apply Now "); }));
    // The METAR source is off: the forecast alone, with a report built from it.
    EXPECT_TRUE(drawn::shown("AHEAD Cirelumo Auto METAR Builder : "));
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/v1/forecast", "/v1/elevation"}));

    const std::uint64_t regenerations = simhost::commandRuns("sim/operation/regen_weather");
    ASSERT_TRUE(drawn::click(" Apply Now "));
    ASSERT_TRUE(flyUntil([] { return liveWeatherState.weatherSettled == 1; }, 5.0));
    flyFor(2.0);
    EXPECT_FALSE(drawn::shown(" Apply Now "));
    EXPECT_EQ(liveWeatherState.applyNowRequested, 0);
    EXPECT_EQ(simhost::commandRuns("sim/operation/regen_weather"), regenerations + 1);

    const std::size_t before = requestCount();
    ASSERT_TRUE(drawn::click(" Re-Check Now "));
    ASSERT_TRUE(flyUntil([&] { return requestCount() >= before + 2; }, 60.0));
    EXPECT_TRUE(flyUntil([] { return drawn::shown(" Re-Check Now "); }, 60.0));
}

TEST_F(WeatherTabFlight, TheCloudPresetsWriteTheirLayersWhileLiveWeatherIsOff) {
    startOnWeatherPage("{}", " Live Weather ");
    flyFor(30.0); // past the time nudge of the warm-up
    ASSERT_TRUE(drawn::shown(" Cumulus "));
    const std::uint64_t regenerations = simhost::commandRuns("sim/operation/regen_weather");
    ASSERT_TRUE(drawn::click(" Cumulus "));
    flyFor(1.0);
    EXPECT_EQ(simhost::getArray("sim/weather/region/cloud_type"),
              (std::vector<double>{2.2f, 2.2f, 2.2f}));
    EXPECT_EQ(simhost::getArray("sim/weather/region/cloud_coverage_percent"),
              (std::vector<double>{0.25f, 0.0f, 0.0f}));
    EXPECT_EQ(simhost::commandRuns("sim/operation/regen_weather"), regenerations + 1);
    EXPECT_EQ(uiState.cloudPresetIndex, 0);
}

TEST_F(WeatherTabFlight, AirportLookupsShowTheirReportFailureOrRefusal) {
    startOnWeatherPage("{}", " Weather Search ");
    type("##ICAOdep", "ls zh");
    EXPECT_EQ(drawn::find("##ICAOdep")->value, "LS ZH");
    ASSERT_TRUE(drawn::click(" Get Dep Weather "));
    EXPECT_EQ(drawn::find("##ICAOdep")->value, "LSZH");
    ASSERT_TRUE(flyUntil(lszhMetarShown, 30.0));
    EXPECT_EQ(metarStationsFrom(0), std::vector<std::string>{"LSZH"});
    struct Row {
        const char* label;
        const char* value;
    };
    for (const Row row :
         {Row{"Temperature", "12.00 C | 53.60 F"}, Row{"Wind speed", "8.0 kts | 9.2 mph"},
          Row{"Pressure", "1015 hPa | 29.97 inHg"}, Row{"Flight category", "VFR"}}) {
        EXPECT_EQ(valueBeside(row.label), row.value) << row.label;
    }
    // Distance and bearing from the aircraft, once the scheduler has run.
    ASSERT_TRUE(flyUntil([] { return drawn::shown("Distance To Dep"); }, 5.0));
    EXPECT_TRUE(drawn::shown("Heading To Dep"));
    EXPECT_NE(valueBeside("Distance To Dep").find(" NM | "), std::string::npos);

    // An airport the service has no report for: the failure text for 5 s, then nothing.
    type("##ICAOarr", "egll");
    std::size_t before = requestCount();
    ASSERT_TRUE(drawn::click(" Get Arr Weather "));
    ASSERT_TRUE(flyUntil(failureTextShown, 30.0));
    EXPECT_EQ(metarStationsFrom(before), std::vector<std::string>{"EGLL"});
    const double failedAt = simhost::elapsedSeconds();
    ASSERT_TRUE(flyUntil([] { return !failureTextShown(); }, 10.0));
    EXPECT_NEAR(simhost::elapsedSeconds() - failedAt, 5.0, 0.2);

    // Not an ICAO: refused with the failure text and no request.
    type("##ICAOalt", "kj&fk");
    before = requestCount();
    EXPECT_EQ(drawn::find("##ICAOalt")->value, "KJ&FK");
    ASSERT_TRUE(drawn::click(" Get Alt Weather "));
    EXPECT_TRUE(failureTextShown());
    flyFor(3.0);
    EXPECT_EQ(requestCount(), before);

    // The redownload relaunches every typed airport; the refused one again makes no request.
    ASSERT_TRUE(flyUntil([] { return drawn::shown(" Redownload METARS Now "); }, 10.0));
    before = requestCount();
    ASSERT_TRUE(drawn::click(" Redownload METARS Now "));
    ASSERT_TRUE(flyUntil([&] { return requestCount() >= before + 2; }, 30.0));
    flyFor(3.0);
    EXPECT_EQ(sortedMetarStationsFrom(before), (std::vector<std::string>{"EGLL", "LSZH"}));
    EXPECT_LT(stationRefresh.timer, 10.0f);
}

TEST_F(WeatherTabFlight, TheRefreshIntervalChoiceSetsTheScheduleOfEveryFilledField) {
    startOnWeatherPage("{}", " Weather Search ");
    type("##ICAOdep", "lszh");
    ASSERT_TRUE(drawn::click(" Get Dep Weather "));
    ASSERT_TRUE(flyUntil(lszhMetarShown, 30.0));
    // Typed with a blank, never fetched with its Get button: the schedule reads it as Get would.
    type("##ICAOarr", "ls gg");
    ASSERT_TRUE(drawn::click("##METARTimeSequence"));
    ASSERT_TRUE(drawn::click("Every 5m"));
    EXPECT_EQ(settingsValues.weatherSearchTimeUpdateItems_Current, 4);
    flyFor(1.0);
    EXPECT_FLOAT_EQ(stationRefresh.interval, 300.0f);
    const std::size_t before = requestCount();
    const double chosenAt = simhost::elapsedSeconds();
    // The lookups' own start counted from the Get: at most 300 s after the choice. Their launch,
    // not their requests, which come when the workers get round to them.
    ASSERT_TRUE(flyUntil([] { return departureLookup.busy == 1; }, 400.0));
    EXPECT_LE(simhost::elapsedSeconds() - chosenAt, 300.0);
    EXPECT_EQ(arrivalLookup.busy, 1);
    ASSERT_TRUE(flyUntil([&] { return requestCount() >= before + 2; }, 60.0));
    EXPECT_EQ(sortedMetarStationsFrom(before), (std::vector<std::string>{"LSGG", "LSZH"}));
    EXPECT_EQ(arrivalLookup.icao, "LSGG");
}

// The scheduled refresh drops the blanks of a field still being typed in: the field, keeping
// the keyboard, shows what was fetched and goes on from there.
TEST_F(WeatherTabFlight, AFocusedFieldShowsTheTextTheScheduledRefreshFetched) {
    ASSERT_NO_FATAL_FAILURE(typeLsGgWithTheRefreshEveryFiveMinutes());
    const std::size_t before = requestCount();

    // Nothing else clicked: the field keeps the keyboard until the refresh comes.
    ASSERT_TRUE(flyUntil([] { return arrivalLookup.busy == 1; }, 400.0));
    flyFor(0.5);
    EXPECT_EQ(drawn::find("##ICAOarr")->value, "LSGG");
    EXPECT_EQ(arrivalLookup.icao, "LSGG");
    ASSERT_TRUE(flyUntil([&] { return requestCount() >= before + 2; }, 60.0));
    EXPECT_EQ(sortedMetarStationsFrom(before), (std::vector<std::string>{"LSGG", "LSZH"}));

    // Typing on edits the fetched text, not the one typed before.
    pressKeys("x");
    EXPECT_EQ(drawn::find("##ICAOarr")->value, "LSGGX");
    EXPECT_EQ(arrivalLookup.icao, "LSGGX");
}

// The refresh due in the very frame that delivers a key typed inside the text: the key lands on
// the fetched text where it was typed, and the cursor stays after it.
TEST_F(WeatherTabFlight, AKeyTypedAsTheScheduledRefreshComesIsKept) {
    ASSERT_NO_FATAL_FAILURE(typeLsGgWithTheRefreshEveryFiveMinutes());
    ASSERT_EQ(arrivalLookup.busy, 0);
    // The cursor back between the blank and "GG": a cursor put at the end would show.
    for (int i = 0; i < 2; ++i) {
        simhost::keyDown(0, XPLM_VK_LEFT);
        simhost::runFrame();
        simhost::keyUp(0, XPLM_VK_LEFT);
        simhost::runFrame();
    }
    const std::size_t before = requestCount();

    // Due now: the engine cycle launches it before the window draws this frame's key.
    stationRefresh.timer = stationRefresh.interval;
    simhost::keyDown('1', 0);
    simhost::runFrame();
    ASSERT_EQ(arrivalLookup.busy, 1);
    EXPECT_EQ(drawn::find("##ICAOarr")->value, "LS1GG");
    EXPECT_EQ(arrivalLookup.icao, "LS1GG");
    simhost::keyUp('1', 0);
    simhost::runFrame();

    // Fetched as launched, before the key came: without the blank.
    ASSERT_TRUE(flyUntil([&] { return requestCount() >= before + 2; }, 60.0));
    EXPECT_EQ(sortedMetarStationsFrom(before), (std::vector<std::string>{"LSGG", "LSZH"}));

    pressKeys("2");
    EXPECT_EQ(drawn::find("##ICAOarr")->value, "LS12GG");
    EXPECT_EQ(arrivalLookup.icao, "LS12GG");
}

} // namespace
