/*
 * Runs the main-thread cycle once the plug-in is ready and not turned off. It raises the two
 * one-shot warm-up requests, loads the settings on the first ready cycle, and calls the section
 * appliers through a table of member pointers. Past the warm-up delay it runs live weather or the
 * enhancer of the simulator's clouds. The issued flags make each request fire once, until
 * resetEngineCycleState clears them.
 */
#include "cycle/engine_cycle.h"

#include "core/core.h"
#include "engine/engine.h"
#include "settings/settings.h"
#include "simdata/simdata.h"
#include "weather/live/live_weather.h"

#include <cstddef>
#include <iterator>

EngineCycleState engineCycleState;

namespace {

using SectionApplier = void (*)(std::int32_t&, std::uint8_t&);

// Binds a section's on/off setting and its restored flag, both as member pointers, to its applier.
// One loop can then pass each applier references into settingsValues and engineState.
struct EngineSection {
    std::int32_t SettingsValues::*sectionSwitch;
    std::uint8_t SectionRestoredFlags::*restored;
    SectionApplier apply;
};

// The sections in calling order.
constexpr EngineSection engineSections[] = {
    {&SettingsValues::AtmosphereSwitch, &SectionRestoredFlags::atmosphere, applyAtmosphere},
    {&SettingsValues::CloudsSwitch, &SectionRestoredFlags::clouds, applyClouds},
    {&SettingsValues::WaterSwitch, &SectionRestoredFlags::water, applyWater},
    {&SettingsValues::LightsSwitch, &SectionRestoredFlags::lights, applyLights},
    {&SettingsValues::ShadowSwitch, &SectionRestoredFlags::shadows, applyShadows},
};

void raiseWarmUpRequests(float flightTime, float countdown) {
    // A request raised earlier and not yet served counts as pending, just like one raised below.
    bool regenPending = weatherRegenRequest != 0;
    // Both times must pass 19 s. For example, 25 s of flight but only 10 s of countdown after a
    // reset raises nothing yet.
    if (flightTime > warmUpDelay && countdown > warmUpDelay && !engineCycleState.regenIssued) {
        weatherRegenRequest = 1;
        engineCycleState.regenIssued = 1;
        regenPending = true;
    }
    // The nudge waits until no regeneration is pending.
    if (flightTime > 2.0f * warmUpDelay && countdown > 2.0f * warmUpDelay &&
        !engineCycleState.nudgeIssued && !regenPending) {
        timeNudgeRequest = 1;
        engineCycleState.nudgeIssued = 1;
    }
}

void runSections() {
    // The lights only run on the plug-in's own lights texture: without it they are switched off,
    // so the section writes the simulator's own values back once and then stays off.
    if (!settingsValues.lightsFileInstalled) {
        settingsValues.LightsSwitch = 0;
    }
    // Called on every ready cycle, before any section applier runs.
    setEnhancerCirrusTarget(enhancerCirrusTarget);
    for (const EngineSection& section : engineSections) {
        // Each applier receives references, so it can change its own switch and restored flag in
        // place.
        section.apply(settingsValues.*section.sectionSwitch,
                      engineState.sectionRestored.*section.restored);
    }
}

void runLiveWeather() {
    SettingsValues& s = settingsValues;
    updateLiveWeather(s.LiveWeatherSwitch);
    // Live weather and the enhancer exclude each other. With live weather on, both enhancer
    // choices are cleared. Otherwise the forced cloud types are cleared whenever the enhancer is
    // off.
    if (s.LiveWeatherSwitch == 1) {
        s.onControlEnhanceWeather = 0;
        s.onControlForceCloudsTypesLW0 = 0;
    } else {
        updateCloudLayers(s.onControlEnhanceWeather);
        if (!s.onControlEnhanceWeather) {
            s.onControlForceCloudsTypesLW0 = 0;
        }
    }
    serviceStationLookups();
    if (anyStationMetarPresent()) {
        scheduleStationMetars();
    }
}

void runReadyCycle() {
    const float flightTime = liveSnapshot.total_flight_time_sec;
    const float countdown = pluginState.startupCountdown;
    raiseWarmUpRequests(flightTime, countdown);
    // Loaded after the warm-up check but before the sections, so the first ready cycle already
    // applies the file's values.
    if (!engineCycleState.settingsLoaded) {
        loadSettingsFile();
        engineCycleState.settingsLoaded = 1;
    }
    runSections();
    setMetarRefreshChoice(settingsValues.weatherSearchTimeUpdateItems_Current);
    // This is the same double bound the regeneration request uses.
    if (flightTime > warmUpDelay && countdown > warmUpDelay) {
        runLiveWeather();
    }
}

} // namespace

void runEngineCycle() {
    CLM_TRACE("CLM0083S");
    if (!pluginState.turnedOff && pluginState.pluginReady) {
        runReadyCycle();
    }
    CLM_TRACE("CLM0083E");
}

void resetEngineCycleState() {
    engineCycleState = EngineCycleState{};
}
