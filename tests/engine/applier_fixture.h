#pragma once
// The appliers against the in-process simulated simulator: handles resolved, the baseline taken
// from the simulator's values, and each frame the live snapshot read before the applier runs, as
// the flight loops do. Every engine record starts as at load, with factory settings and the
// lights texture installed.

#include "engine_fixture.h"

#include "core/plugin_state.h"
#include "support/load_state.h"
#include "weather/live/live_weather.h"

#include <cstdint>
#include <functional>
#include <string>

enum class Section { Atmosphere, Clouds, Water, Lights, Shadows };

// Every record as at load, with factory settings and the lights texture installed.
inline void resetApplierRecords() {
    resetPluginToLoadState();
    settingsValues.lightsFileInstalled = 1;
}

class AppliersTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        resetApplierRecords();
    }
    void TearDown() override {
        resetApplierRecords();
        EngineTest::TearDown();
    }

    // The first frames of a flight: handles, then the baseline of what the simulator holds now.
    static void startFlight() {
        resolveHandles();
        setFlightTime(30.0);
        baselineSnapshotFlightLoop(0.0f, 0.0f, 1, nullptr);
    }

    static void applySection(Section section) {
        SettingsValues& s = settingsValues;
        switch (section) {
        case Section::Atmosphere:
            applyAtmosphere(s.AtmosphereSwitch, engineState.sectionRestored.atmosphere);
            break;
        case Section::Clouds:
            applyClouds(s.CloudsSwitch, engineState.sectionRestored.clouds);
            break;
        case Section::Water:
            applyWater(s.WaterSwitch, engineState.sectionRestored.water);
            break;
        case Section::Lights:
            applyLights(s.LightsSwitch, engineState.sectionRestored.lights);
            break;
        case Section::Shadows:
            applyShadows(s.ShadowSwitch, engineState.sectionRestored.shadows);
            break;
        }
    }

    // One frame: the live snapshot, then the section.
    static void frame(Section section, int count = 1) {
        for (int i = 0; i < count; ++i) {
            liveSnapshotFlightLoop(0.0f, 0.0f, 1, nullptr);
            applySection(section);
        }
    }

    // Frames until the dataref holds target; -1 when it has not after limit frames.
    static int framesUntil(Section section, const std::string& name, float target,
                           int limit = 400) {
        for (int n = 1; n <= limit; ++n) {
            frame(section);
            if (value(name) == target) {
                return n;
            }
        }
        return -1;
    }

    static float value(const std::string& name) {
        return static_cast<float>(simhost::getValue(name));
    }
    static void set(const std::string& name, double v, int index = 0) {
        simhost::setValue(name, v, index);
    }
    static std::uint64_t writes(const std::string& name) { return simhost::counters(name).writes; }
};

constexpr const char* controlPrefix = "sim/private/controls/";

inline std::string control(const std::string& name) {
    return controlPrefix + name;
}
