// The full reset in process: what it writes to the simulator, and the state it leaves behind.

#include "core/background_tasks.h"
#include "core/plugin_state.h"
#include "core/trace.h"
#include "engine_fixture.h"
#include "plugin/full_reset.h"
#include "plugin/lifecycle_state.h"
#include "plugin/time_nudge.h"
#include "plugin/ui_requests.h"
#include "support/temp_sim_root.h"
#include "ui/host/window_host.h"
#include "ui/settings_window/settings_window.h"
#include "weather/live/live_weather.h"
#include "weather/store/weather_store.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Fixture for the reset tests. Handles are resolved before each test, and every test ends with
// tracing, trace points and settings put back.
class FullReset : public EngineTest {
protected:
    // Handles are resolved after the base setup so that datarefHandle and XPLMCanWriteDataRef have
    // something to work on in every test.
    void SetUp() override {
        EngineTest::SetUp();
        resolveHandles();
    }
    void TearDown() override {
        // The reset may leave the table clearing running in the background, so teardown waits for
        // it before any shared state is put back for the next test.
        waitForTask(TaskKind::TableClearing);
        traceControl.traceEnabled = false;
        rearmTracePoints();
        settingsValues = SettingsValues{};
        EngineTest::TearDown();
    }

    // The baseline as the enable's loop reads it, once the flight has passed 2 s.
    static void takeBaseline() {
        // A flight time of 3.0 s is past the 2 s mark. The loop is then called by hand with zero
        // elapsed times, and it must have taken exactly one baseline.
        setFlightTime(3.0);
        baselineSnapshotFlightLoop(0.0f, 0.0f, 1, nullptr);
        ASSERT_EQ(baselineTaken, 1);
    }

    // Every restored dataref moved away from its baseline, as the sections leave them.
    static void moveEveryRestoredDataref() {
        // Only datarefs whose section is in the baseline are moved. Adding 3.0 to a scalar, or to
        // each array element, makes every restored value differ from its baseline, so a reset that
        // skipped one would show up.
        for (const ManagedDataref& entry : managedDatarefs) {
            if (!inBaseline(entry.section)) {
                continue;
            }
            if (entry.length == 0) {
                simhost::setValue(entry.name, simhost::getValue(entry.name) + 3.0);
            } else {
                std::vector<double> values = simhost::getArray(entry.name);
                for (double& value : values) {
                    value += 3.0;
                }
                simhost::setArray(entry.name, values);
            }
        }
    }

    // Each test gets a fresh simulator root.
    TempSimRoot root; // the trace file lands in its plug-in folder
};

TEST_F(FullReset, BeforeTheBaselineIsReadNothingIsWritten) {
    // Counters start at zero so that only the reset's own writes are counted.
    simhost::clearCounters();
    // With no baseline read, the reset has nothing to restore. It must write no managed dataref,
    // but it still asks for a weather regeneration.
    resetAll();
    for (const ManagedDataref& entry : managedDatarefs) {
        EXPECT_EQ(simhost::counters(entry.name).writes, 0u) << entry.name;
    }
    EXPECT_EQ(weatherRegenRequest, 1);
}

// After a baseline, each writable restored dataref gets exactly one write, carrying its baseline.
// The only exception is the dynamic-spill kill, which goes to 0.
TEST_F(FullReset, WritesEverySimulatorValueBackAtOnce) {
    takeBaseline();
    moveEveryRestoredDataref();
    // Setting the spill kill to 1 proves the reset forces it to 0, not to its baseline.
    simhost::setValue("sim/private/controls/lights/kill_dynamic_spill", 1.0);
    // An array element that could not be read stays 1.0 in the baseline; a broken one is
    // written as 1.0.
    baselineSnapshot.region_cloud_tops_msl_m[1] = std::numeric_limits<float>::quiet_NaN();
    // The moves above also wrote datarefs; clearing here keeps them out of the one-write check.
    simhost::clearCounters();

    resetAll();

    // Counts the datarefs that have a baseline and are writable; the total is checked against 168
    // at the end.
    std::size_t restored = 0;
    for (std::size_t index = 0; index < managedDatarefCount; ++index) {
        const ManagedDataref& entry = managedDatarefs[index];
        // A null pointer means the id has no baseline field. Such a dataref must not be written at
        // all.
        const float* baseline = baselineValues(static_cast<DatarefId>(index));
        if (baseline == nullptr) {
            EXPECT_EQ(simhost::counters(entry.name).writes, 0u) << entry.name;
            continue;
        }
        SCOPED_TRACE(entry.name);
        // The simulator keeps a read-only one to itself (two wave datarefs here).
        if (!XPLMCanWriteDataRef(datarefHandle(static_cast<DatarefId>(index)))) {
            EXPECT_EQ(simhost::counters(entry.name).writes, 0u);
            continue;
        }
        ++restored;
        // Exactly one write each: the restore is done in a single pass, not stepped over frames.
        EXPECT_EQ(simhost::counters(entry.name).writes, 1u);
        if (entry.length == 0) {
            // Values are compared as float because the baseline snapshot holds floats. The spill
            // kill expects 0.0f, whatever its baseline holds.
            const float expected =
                static_cast<DatarefId>(index) == DatarefId::lights_kill_dynamic_spill ? 0.0f
                                                                                      : *baseline;
            EXPECT_EQ(static_cast<float>(simhost::getValue(entry.name)), expected);
        } else {
            const std::vector<double> values = simhost::getArray(entry.name);
            // The array must come back at its catalogue length before the elements are compared.
            ASSERT_EQ(values.size(), static_cast<std::size_t>(entry.length));
            for (int i = 0; i < entry.length; ++i) {
                EXPECT_EQ(static_cast<float>(values[i]), baseline[i]) << "element " << i;
            }
        }
    }
    // 168 is the number of managed datarefs that have a baseline and that the simulator lets the
    // plug-in write.
    EXPECT_EQ(restored, 168u);
    // Element 1's baseline was set to NaN above. It must reach the simulator as 1.0, not as NaN.
    EXPECT_EQ(simhost::getArray("sim/weather/region/cloud_tops_msl_m")[1], 1.0);
}

// One reset, and two in one frame (a turn-off and a turn-on served together): the same state.
TEST_F(FullReset, ClearsTheStateOfAStartUpAndAsksForARegeneration) {
    // A static trace point persists across both loop passes; the reset must re-arm it each time.
    static TracePoint passedOnce; // trace points have static storage
    // Pass 1 runs one reset, pass 2 runs two back to back. Both must end in the same state.
    for (int resets : {1, 2}) {
        SCOPED_TRACE(std::to_string(resets) + " reset(s)");
        // Every field is set non-zero first, so each expectation below shows that the reset
        // cleared it, or that it kept it on purpose.
        pluginState = PluginState{1, 1, 30.0f, 1, 1, 40.0f, 2.0f, 40.0f, 2.0f};
        lifecycleState = LifecycleState{1, 1, 1};
        weatherRegenRequest = 0;
        timeNudgeRequest = 1;
        engineCycleState = EngineCycleState{1, 1, 1};
        engineState.sectionRestored = SectionRestoredFlags{1, 1, 1, 1, 1};
        engineState.featureRestored.cloudForms = 1;
        engineState.featureRestored.waterGloss = 1;
        engineState.manualPending.ozoneColors = 1;
        engineState.manualPending.waterMode = 1;
        engineState.fogClipWritten = 1;
        screenMetrics.widthSeen = screenMetrics.heightSeen = screenMetrics.scaleSeen = 1;
        screenMetrics.widthJustRebuilt = screenMetrics.heightJustRebuilt = 1;
        screenMetrics.scaleJustRebuilt = 1;
        uiState.settingsPageFlag = uiState.splashActive = uiState.splashHandOver = true;
        uiState.splashProgress = 5.0f;
        uiState.splashStep = -1.0f / 14.0f;
        uiState.presetRows[1].loadArmed = true;
        uiState.defaultsRow.defaultsArmed = true;
        uiState.defaultsRow.defaultsHoverText = defaultsHoverTextAfterLoad;
        stationRefresh = StationRefresh{120.0f, 300.0f, 120.0f};
        enhancerRestored = 0;
        settingsValues.liveWeatherTimeUpdatesItems_Current = 3;
        settingsValues.weatherSearchTimeUpdateItems_Current = 2;
        // One entry is written into each of three weather tables. After the background clearing,
        // each must read back as empty text with value 0.
        writeWeather(liveWeatherTable, "METAR", "LSZH 121250Z 24008KT", 1.0f);
        writeWeather(departureStationTable, "TEMPERATURE_GL", "12 C", 12.0f);
        writeWeather(localWeatherTable, "TIME", "12:00", 1.0f);
        traceControl.traceEnabled = true;
        traceAt(passedOnce, "CLMTEST1");
        ASSERT_TRUE(passedOnce.logged);

        for (int i = 0; i < resets; ++i) {
            resetAll();
        }
        // The tables are cleared by a background task, so the test waits for it before reading
        // them.
        waitForTask(TaskKind::TableClearing);

        EXPECT_EQ(pluginState.pluginReady, 0);
        EXPECT_EQ(pluginState.startupCountdown, 0.0f);
        EXPECT_EQ(pluginState.runningTime, 0.0f);
        EXPECT_EQ(pluginState.runningTimeReadBack, 0.0f);
        EXPECT_EQ(pluginState.stoppingTime, 0.0f);
        EXPECT_EQ(pluginState.stoppingTimeReadBack, 0.0f);
        EXPECT_EQ(pluginState.inVr, 0);
        EXPECT_EQ(pluginState.mainWindowVisible, 0);
        EXPECT_EQ(lifecycleState.runtimeAtlasRebuilt, 0);
        EXPECT_EQ(lifecycleState.splashWindowCreated, 0);
        // Kept: turned off is the caller's to set, and the once-per-load reset stays done.
        EXPECT_EQ(pluginState.turnedOff, 1);
        EXPECT_EQ(lifecycleState.initialResetDone, 1);

        EXPECT_EQ(weatherRegenRequest, 1);
        // The regeneration request is raised to 1 while the pending time nudge is dropped to 0.
        EXPECT_EQ(timeNudgeRequest, 0);
        EXPECT_EQ(engineCycleState.settingsLoaded, 0);
        EXPECT_EQ(engineCycleState.regenIssued, 0);
        EXPECT_EQ(engineCycleState.nudgeIssued, 0);
        EXPECT_EQ(engineState.sectionRestored.atmosphere + engineState.sectionRestored.clouds +
                      engineState.sectionRestored.water + engineState.sectionRestored.lights +
                      engineState.sectionRestored.shadows,
                  0);
        // The per-feature restored flags survive the reset, unlike the per-section ones summed
        // just above.
        EXPECT_EQ(engineState.featureRestored.cloudForms, 1);
        EXPECT_EQ(engineState.featureRestored.waterGloss, 1);
        EXPECT_EQ(engineState.manualPending.ozoneColors, 0);
        EXPECT_EQ(engineState.manualPending.waterMode, 0);
        EXPECT_EQ(engineState.fogClipWritten, 0);

        EXPECT_EQ(screenMetrics.widthSeen + screenMetrics.heightSeen + screenMetrics.scaleSeen +
                      screenMetrics.widthJustRebuilt + screenMetrics.heightJustRebuilt +
                      screenMetrics.scaleJustRebuilt,
                  0);
        EXPECT_FALSE(uiState.settingsPageFlag);
        EXPECT_FALSE(uiState.splashActive);
        EXPECT_FALSE(uiState.splashHandOver);
        EXPECT_EQ(uiState.splashProgress, 0.0f);
        EXPECT_EQ(uiState.splashStep, 1.0f / 14.0f);
        EXPECT_FALSE(uiState.presetRows[1].loadArmed);
        EXPECT_FALSE(uiState.defaultsRow.defaultsArmed);
        // Kept: the defaults' hover text says whether they were ever loaded.
        EXPECT_STREQ(uiState.defaultsRow.defaultsHoverText, defaultsHoverTextAfterLoad);
        EXPECT_EQ(stationRefresh.timer, 0.0f);
        EXPECT_EQ(stationRefresh.interval, 0.0f);
        EXPECT_EQ(stationRefresh.displayedTimer, 0.0f);
        // The reset sets the enhancer-restored flag to 1, from the 0 it was given.
        EXPECT_EQ(enhancerRestored, 1);

        // The user's choices stay for the saves that may come before the settings are reread.
        EXPECT_EQ(settingsValues.liveWeatherTimeUpdatesItems_Current, 3);
        EXPECT_EQ(settingsValues.weatherSearchTimeUpdateItems_Current, 2);

        for (const auto& [table, key] :
             {std::pair<WeatherTable*, const char*>{&liveWeatherTable, "METAR"},
              {&departureStationTable, "TEMPERATURE_GL"},
              {&localWeatherTable, "TIME"}}) {
            const WeatherValue& entry = viewWeather(*table, key);
            EXPECT_EQ(entry.text, "") << key;
            EXPECT_EQ(entry.value, 0.0f) << key;
        }
        EXPECT_FALSE(passedOnce.logged);
    }
}

} // namespace
