// The per-frame engine cycle: the ready gate, the first-ready reload of the settings file, the
// warm-up requests, the lights held off without their texture, the METAR refresh choice and the
// live weather switches.

#include "applier_fixture.h"

#include "core/smoothing.h"
#include "settings/settings_files.h"
#include "support/temp_sim_root.h"

#include <set>
#include <string>

namespace {

using EngineCycle = AppliersTest;

std::uint64_t controlWritesWhere(bool (*owned)(DatarefSection)) {
    std::uint64_t total = 0;
    for (const ManagedDataref& entry : managedDatarefs) {
        if (owned(entry.section)) {
            total += simhost::counters(entry.name).writes;
        }
    }
    return total;
}

bool anyRenderingControl(DatarefSection section) {
    return section != DatarefSection::ReadOnly && section != DatarefSection::RegionWeather;
}

bool lightsControl(DatarefSection section) {
    return section == DatarefSection::Lights;
}

void cycle(int count = 1) {
    for (int i = 0; i < count; ++i) {
        liveSnapshotFlightLoop(0.0f, 0.0f, 1, nullptr);
        runEngineCycle();
    }
}

TEST_F(EngineCycle, NothingIsWrittenOrRequestedBeforeThePluginIsReady) {
    startFlight();
    setFlightTime(100.0);
    pluginState.startupCountdown = 11.9f;
    simhost::clearCounters();
    cycle(30);
    EXPECT_EQ(controlWritesWhere(anyRenderingControl), 0u);
    EXPECT_EQ(weatherRegenRequest, 0);
    EXPECT_EQ(timeNudgeRequest, 0);
    EXPECT_EQ(engineCycleState.settingsLoaded, 0);

    // Turned off: the same, ready or not.
    pluginState.pluginReady = 1;
    pluginState.turnedOff = 1;
    cycle(5);
    EXPECT_EQ(controlWritesWhere(anyRenderingControl), 0u);

    pluginState.turnedOff = 0;
    cycle();
    EXPECT_GT(controlWritesWhere(anyRenderingControl), 100u);
}

TEST_F(EngineCycle, TheFirstReadyCycleAppliesTheSettingsFile) {
    TempSimRoot root;
    writeTextFile(root.pluginFile("Settings.json"), R"({"AtmosphereSwitch":0,"ShadowSwitch":2})");
    startFlight();
    pluginState.pluginReady = 1;
    simhost::clearCounters();
    cycle();
    EXPECT_EQ(engineCycleState.settingsLoaded, 1);
    EXPECT_EQ(settingsValues.AtmosphereSwitch, 0);
    EXPECT_EQ(engineState.sectionRestored.atmosphere, 1);
    EXPECT_EQ(engineState.sectionRestored.shadows, 1);
    EXPECT_EQ(writes(control("lighting/E_sun_lx")), 1u);

    // Later edits in memory stand: the file is read once.
    settingsValues.AtmosphereSwitch = 1;
    cycle();
    EXPECT_EQ(engineState.sectionRestored.atmosphere, 0);

    // A missing file changes nothing in memory and is not asked for again.
    resetEngineCycleState();
    std::filesystem::remove(root.pluginFile("Settings.json"));
    cycle();
    EXPECT_EQ(settingsValues.AtmosphereSwitch, 1);
    EXPECT_EQ(engineCycleState.settingsLoaded, 1);
}

// Without the texture the lights are switched off: their controls get the simulator's own values
// once (kill_dynamic_spill 0), after every full reset too, and are then left alone.
TEST_F(EngineCycle, WithoutTheLightsTextureTheLightsWriteTheirBaselineOnceAndStayOff) {
    settingsValues.lightsFileInstalled = 0;
    settingsValues.LightsSwitch = 1;
    simhost::setValue(control("lights/kill_dynamic_spill"), 1.0);
    set(control("lights/photobb/celly2"), 3.5);
    startFlight();
    // Another plug-in (or the user) changes a lights control after the baseline was read.
    set(control("lights/photobb/celly2"), 9.0);
    pluginState.pluginReady = 1;
    engineCycleState.settingsLoaded = 1;
    for (int reset = 0; reset < 2; ++reset) {
        SCOPED_TRACE(reset == 0 ? "first ready cycles" : "after a full reset");
        simhost::clearCounters();
        cycle(30);
        EXPECT_EQ(settingsValues.LightsSwitch, 0);
        std::size_t written = 0;
        for (const ManagedDataref& entry : managedDatarefs) {
            if (entry.section == DatarefSection::Lights ||
                entry.section == DatarefSection::AtmosphereAndLights) {
                EXPECT_EQ(writes(entry.name), 1u) << entry.name;
                written += writes(entry.name);
            }
        }
        EXPECT_EQ(written, 21u); // 20 baselines and kill_dynamic_spill
        EXPECT_EQ(value(control("lights/photobb/celly2")), 3.5f);
        EXPECT_EQ(value(control("lights/kill_dynamic_spill")), 0.0f);
        set(control("lights/photobb/celly2"), 9.0);
        resetEngineForFullReset();
        resetEngineCycleState();
        engineCycleState.settingsLoaded = 1;
    }

    // Installed from the window: the section runs once switched on.
    settingsValues.lightsFileInstalled = 1;
    settingsValues.LightsSwitch = 1;
    simhost::clearCounters();
    cycle();
    EXPECT_GT(controlWritesWhere(lightsControl), 10u);

    // Should the install record go (an edited preset), what the lights changed goes back once.
    settingsValues.lightsFileInstalled = 0;
    cycle();
    simhost::clearCounters();
    cycle(5);
    EXPECT_EQ(controlWritesWhere(lightsControl), 0u);
    EXPECT_EQ(value(control("lights/photobb/celly2")), baselineSnapshot.lights_photobb_celly2);
}

// The cockpit exposure of the atmosphere steps the minimum exposure from the value the lights
// left; with the lights held off from load that is the simulator's own, never a load-time value.
// On the first ready cycle the lights' restore, which runs after the atmosphere, writes it back.
TEST_F(EngineCycle, WithoutTheLightsTextureTheCockpitExposureStepsFromTheSimulatorsValue) {
    settingsValues.lightsFileInstalled = 0;
    settingsValues.onControlLightsSpotsOnGround = 0;
    settingsValues.slider_incockpit_ambient = 0.75f;
    set("sim/graphics/scenery/sun_pitch_degrees", 30.0);
    set("sim/graphics/view/view_is_external", 0.0);
    set(control("photometric/ev100_max"), 12.0);
    set(control("photometric/ev100_min"), 5.0);
    startFlight();
    pluginState.pluginReady = 1;
    engineCycleState.settingsLoaded = 1;
    cycle();
    EXPECT_EQ(value(control("photometric/ev100_min")), 5.0f);
    float expected = 5.0f;
    for (int n = 2; n <= 10; ++n) {
        SCOPED_TRACE(n);
        cycle();
        stepToward(expected, 9.0f);
        EXPECT_EQ(value(control("photometric/ev100_min")), expected);
    }
    EXPECT_EQ(expected, 9.0f);
}

struct WarmUpCase {
    const char* label;
    float flightTime;
    float countdown;
    std::uint8_t regenPending; // a regeneration not yet served by its loop
    std::uint8_t regenIssued;
    std::uint8_t expectRegen;
    std::uint8_t expectNudge;
};

TEST_F(EngineCycle, TheWarmUpRequestsComeOnceBothClocksPassTheirDelays) {
    const WarmUpCase cases[] = {
        {"countdown short of 19 s", 25.0f, 18.0f, 0, 0, 0, 0},
        {"flight time short of 19 s", 19.0f, 30.0f, 0, 0, 0, 0},
        {"both past 19 s", 25.0f, 19.5f, 0, 0, 1, 0},
        {"past 38 s: the regeneration first, the nudge held back", 40.0f, 40.0f, 0, 0, 1, 0},
        {"past 38 s with a regeneration still pending", 40.0f, 40.0f, 1, 1, 1, 0},
        {"past 38 s, regeneration served", 40.0f, 40.0f, 0, 1, 0, 1},
        {"flight time at 38 s exactly", 38.0f, 40.0f, 0, 1, 0, 0},
    };
    for (const WarmUpCase& c : cases) {
        SCOPED_TRACE(c.label);
        resetApplierRecords();
        simhost::reset();
        startFlight();
        setFlightTime(c.flightTime);
        pluginState.pluginReady = 1;
        pluginState.startupCountdown = c.countdown;
        engineCycleState.settingsLoaded = 1;
        engineCycleState.regenIssued = c.regenIssued;
        weatherRegenRequest = c.regenPending;
        cycle();
        EXPECT_EQ(weatherRegenRequest, c.expectRegen);
        EXPECT_EQ(timeNudgeRequest, c.expectNudge);
    }

    // Each comes once per start: served requests are not raised again.
    resetApplierRecords();
    simhost::reset();
    startFlight();
    setFlightTime(100.0f);
    pluginState.pluginReady = 1;
    pluginState.startupCountdown = 50.0f;
    engineCycleState.settingsLoaded = 1;
    cycle();
    EXPECT_EQ(weatherRegenRequest, 1);
    weatherRegenRequest = 0; // served
    cycle();
    EXPECT_EQ(timeNudgeRequest, 1);
    timeNudgeRequest = 0;
    cycle(3);
    EXPECT_EQ(weatherRegenRequest, 0);
    EXPECT_EQ(timeNudgeRequest, 0);

    // A full reset arms both again.
    resetEngineCycleState();
    cycle();
    EXPECT_EQ(weatherRegenRequest, 1);
}

TEST_F(EngineCycle, TheMetarRefreshChoiceBecomesAnIntervalAndAnUnknownOneAnHour) {
    startFlight();
    pluginState.pluginReady = 1;
    engineCycleState.settingsLoaded = 1;
    settingsValues.weatherSearchTimeUpdateItems_Current = 7;
    cycle();
    EXPECT_EQ(stationRefresh.interval, 3600.0f);
    settingsValues.weatherSearchTimeUpdateItems_Current = 3;
    cycle();
    EXPECT_EQ(stationRefresh.interval, 600.0f);
    settingsValues.weatherSearchTimeUpdateItems_Current = -1;
    cycle();
    EXPECT_EQ(stationRefresh.interval, 3600.0f);
    settingsValues.weatherSearchTimeUpdateItems_Current = 4;
    cycle();
    EXPECT_EQ(stationRefresh.interval, 300.0f);
}

TEST_F(EngineCycle, LiveWeatherSwitchesTheCloudEnhancementsOffPastTheWarmUp) {
    startFlight();
    pluginState.pluginReady = 1;
    engineCycleState.settingsLoaded = 1;
    SettingsValues& s = settingsValues;
    s.LiveWeatherSwitch = 1;
    s.onControlEnhanceWeather = 1;
    s.onControlForceCloudsTypesLW0 = 1;

    setFlightTime(15.0);
    pluginState.startupCountdown = 15.0f;
    cycle();
    EXPECT_EQ(s.onControlEnhanceWeather, 1);
    EXPECT_EQ(s.onControlForceCloudsTypesLW0, 1);

    setFlightTime(25.0);
    pluginState.startupCountdown = 20.0f;
    cycle();
    EXPECT_EQ(s.onControlEnhanceWeather, 0);
    EXPECT_EQ(s.onControlForceCloudsTypesLW0, 0);

    // Live weather off: the enhancer runs, and with it off the forced cloud types go off.
    s.LiveWeatherSwitch = 0;
    s.onControlEnhanceWeather = 1;
    s.onControlForceCloudsTypesLW0 = 1;
    cycle();
    EXPECT_EQ(s.onControlForceCloudsTypesLW0, 1);
    EXPECT_EQ(enhancerRestored, 0);
    s.onControlEnhanceWeather = 0;
    simhost::clearCounters();
    cycle();
    EXPECT_EQ(s.onControlForceCloudsTypesLW0, 0);
    // The simulator's own cloud layers go back once, with a regeneration.
    EXPECT_EQ(writes("sim/weather/region/cloud_base_msl_m"), 1u);
    EXPECT_EQ(weatherRegenRequest, 1);
    cycle();
    EXPECT_EQ(writes("sim/weather/region/cloud_base_msl_m"), 1u);
}

TEST_F(EngineCycle, AfterAResetAnOffSectionRestoresAgainButAnOffFeatureDoesNot) {
    settingsValues.ShadowSwitch = 0;
    settingsValues.onControlCloudsDensity = 0;
    startFlight();
    pluginState.pluginReady = 1;
    engineCycleState.settingsLoaded = 1;
    cycle(3);
    // The engine's and the cycle's parts of the full reset.
    resetEngineForFullReset();
    resetEngineCycleState();
    engineCycleState.settingsLoaded = 1;
    simhost::clearCounters();
    cycle(3);
    EXPECT_EQ(writes(control("shadow/csm/far_limit_exterior")), 1u);
    EXPECT_EQ(writes(control("new_clouds/density")), 0u);
}

TEST_F(EngineCycle, TheBaselineWriteBackRestoresEveryManagedValueAndClearsDynamicSpill) {
    simhost::setValue("sim/private/controls/lights/kill_dynamic_spill", 1.0);
    startFlight();
    pluginState.pluginReady = 1;
    engineCycleState.settingsLoaded = 1;
    cycle(50);
    simhost::clearCounters();
    resetEngineForFullReset();
    std::set<std::string> readOnlyInTheSimulator;
    for (const simhost::CatalogueEntry& entry : simhost::builtInCatalogue()) {
        if (!entry.writable) {
            readOnlyInTheSimulator.insert(entry.name);
        }
    }
    for (const ManagedDataref& entry : managedDatarefs) {
        const auto id = static_cast<DatarefId>(&entry - managedDatarefs.data());
        if (!inBaseline(entry.section)) {
            EXPECT_EQ(writes(entry.name), 0u) << entry.name;
            continue;
        }
        if (readOnlyInTheSimulator.count(entry.name) != 0) {
            continue; // skipped by the access layer
        }
        EXPECT_EQ(writes(entry.name), 1u) << entry.name;
        if (entry.length == 0) {
            const float expected =
                id == DatarefId::lights_kill_dynamic_spill ? 0.0f : *baselineValues(id);
            EXPECT_EQ(value(entry.name), expected) << entry.name;
        }
    }

    // The appliers continue from what was written, not from before the write-back.
    EXPECT_EQ(workingValues(DatarefId::photometric_ev100_min).current,
              baselineSnapshot.photometric_ev100_min);
    EXPECT_EQ(workingValues(DatarefId::water_gloss).current, baselineSnapshot.water_gloss);

    // No baseline yet: nothing at all.
    baselineTaken = 0;
    simhost::clearCounters();
    resetEngineForFullReset();
    EXPECT_EQ(controlWritesWhere(anyRenderingControl), 0u);
}

} // namespace
