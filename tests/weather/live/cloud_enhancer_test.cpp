// The enhancer of the simulator's own clouds and the cloud presets, against the simulated
// simulator: no writes while the layers stay as they are, the layers shaped after a change without
// jumps, the write-back when Enhance Weather goes off, the presets' layer table; and a flight of
// the real plug-in that watches the simulator's layers being reshaped.

#include "applier_host_fixture.h"

#include <cmath>

namespace {

const std::string base = "sim/weather/region/cloud_base_msl_m";
const std::string coverage = "sim/weather/region/cloud_coverage_percent";
const std::string tops = "sim/weather/region/cloud_tops_msl_m";
const std::string type = "sim/weather/region/cloud_type";
const std::string cirrus = "sim/private/controls/clouds/cirrus/scale";
const std::string variability = "sim/weather/region/variability_pct";
const std::string regen = "sim/operation/regen_weather";

class CloudEnhancerTest : public LiveApplyTest {
protected:
    void SetUp() override {
        LiveApplyTest::SetUp();
        settingsValues.onControlEnhanceWeather = 1;
        // The ground under the view at 432 m lies in level 1, 10 degrees above its dew point.
        simhost::setValue("sim/weather/region/temperatures_aloft_deg_c", 16.0, 1);
        simhost::setValue("sim/weather/region/dewpoint_deg_c", 6.0, 1);
        simhost::setArray(coverage, {0.5, 0.375, 0.25});
        // The flight from its start, so that the watcher takes its first look at 14 s.
        simhost::setValue("sim/time/total_flight_time_sec", 0.0);
    }

    // One frame as the flight loops run it past the warm-up: the snapshot, the nearest airport
    // and the watcher when they are due, then the engine cycle's call of the enhancer.
    void enhancerFrame() {
        simhost::runFrame();
        const double now = simhost::elapsedSeconds();
        liveSnapshotFlightLoop(0.0f, 0.0f, 1, nullptr);
        if (now >= nearestDue_) {
            pluginState.startupCountdown = 30.0f;
            nearestDue_ = now + nearestAirportFlightLoop(0.0f, 0.0f, 1, nullptr);
        }
        if (now >= watchDue_) {
            const float next = cloudWatchFlightLoop(0.0f, 0.0f, 1, nullptr);
            watchDue_ = next < 0.0f ? now : now + next;
        }
        updateCloudLayers(settingsValues.onControlEnhanceWeather);
    }

    void flyUntil(double flightTime) {
        while (value("sim/time/total_flight_time_sec") < flightTime) {
            enhancerFrame();
        }
    }

    static std::uint64_t cloudWrites() {
        return writes(base) + writes(coverage) + writes(tops) + writes(type) + writes(cirrus) +
               writes(variability);
    }

    double nearestDue_ = 0.0, watchDue_ = 0.0;
};

TEST_F(CloudEnhancerTest, UnchangedLayersAreNotWritten) {
    flyUntil(80.0);
    EXPECT_EQ(cloudWrites(), 0u);
    EXPECT_EQ(cloudWatchState.cloudsChanged, 0);
    EXPECT_EQ(cloudWatchState.snapshotTaken, 1);
    // The clouds section still gets the simulator's cirrus as the enhancer's aim.
    EXPECT_EQ(enhancerCirrusTarget, value(cirrus));
}

// Three empty layers: the bases go to the estimated cloud base over the reference ground, the
// tops 2000 m above, the types 2.2, each frame a step of the usual smoothing, then they stay.
TEST_F(CloudEnhancerTest, EmptiedLayersAreShapedAfterTheWatcherSeesThem) {
    flyUntil(15.0);
    simhost::setArray(coverage, {0.0, 0.0, 0.0});
    std::vector<std::array<float, 3>> bases, topsSeen;
    double reachedAt = -1.0;
    while (value("sim/time/total_flight_time_sec") < 75.0) {
        enhancerFrame();
        bases.push_back({value(base, 0), value(base, 1), value(base, 2)});
        topsSeen.push_back({value(tops, 0), value(tops, 1), value(tops, 2)});
        if (reachedAt < 0.0 &&
            value(base, 2) == nearestAirportInfo.referenceGroundElevation + 1247.0f) {
            reachedAt = value("sim/time/total_flight_time_sec");
        }
    }
    const float expectedBase = nearestAirportInfo.referenceGroundElevation + 1247.0f;
    EXPECT_FLOAT_EQ(nearestAirportInfo.referenceGroundElevation, 432.0f);
    ASSERT_GT(reachedAt, 15.0);
    EXPECT_LT(reachedAt, 15.0 + 20.0 + 0.5);
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_EQ(value(base, layer), expectedBase) << layer;
        EXPECT_EQ(value(tops, layer), expectedBase + 2000.0f) << layer;
        EXPECT_FLOAT_EQ(value(type, layer), 2.2f) << layer;
        EXPECT_EQ(value(coverage, layer), 0.0f) << layer;
    }
    // No jumps: every change is one smoothing step at most.
    for (std::size_t n = 1; n < bases.size(); ++n) {
        for (int layer = 0; layer < 3; ++layer) {
            for (const auto* seen : {&bases, &topsSeen}) {
                const float before = (*seen)[n - 1][layer], after = (*seen)[n][layer];
                EXPECT_LE(std::fabs(after - before),
                          std::fmax(std::fabs(before) / 10.0f, 0.01f) * 1.0001f)
                    << "frame " << n << " layer " << layer;
            }
        }
    }
    // Then put: the shaped layers are their own targets.
    const std::uint64_t settledWrites = writes(base);
    flyUntil(140.0);
    EXPECT_EQ(value(base, 0), expectedBase);
    EXPECT_LE(writes(base) - settledWrites, 2u); // at most the watcher's one look again
}

TEST_F(CloudEnhancerTest, RegenerationPendingFromTheCheckBoxIsServedOnceTheLayersArrive) {
    flyUntil(15.0);
    cloudEnhancerState.enhanceRegenPending = 1;
    simhost::setArray(coverage, {0.0, 0.0, 0.0});
    flyUntil(70.0);
    EXPECT_EQ(cloudEnhancerState.enhanceRegenPending, 0);
    EXPECT_EQ(weatherRegenRequest, 1);

    cloudEnhancerState.enhanceRegenPending = 1;
    resetCloudEnhancerForFullReset();
    EXPECT_EQ(cloudEnhancerState.enhanceRegenPending, 0);
    EXPECT_EQ(enhancerRestored, 1);
}

struct SwitchOffCase {
    const char* what;
    std::uint8_t nudgePending;
    unsigned regenerations;
};

TEST_F(CloudEnhancerTest, SwitchingOffWritesTheSimulatorsLayersBackOnce) {
    const SwitchOffCase cases[] = {{"no time nudge", 0, 1}, {"time nudge pending", 1, 0}};
    for (const SwitchOffCase& c : cases) {
        settingsValues.onControlEnhanceWeather = 1;
        flyUntil(value("sim/time/total_flight_time_sec") + 1.0);
        simhost::setArray(base, {700.0, 800.0, 900.0}); // what the enhancer left
        const std::uint64_t before = writes(base);
        const auto regenerations = simhost::commandRuns(regen);
        timeNudgeRequest = c.nudgePending;
        settingsValues.onControlEnhanceWeather = 0;
        for (int n = 0; n < 30; ++n) {
            enhancerFrame();
            regenWeatherFlightLoop(0.0f, 0.0f, 1, nullptr);
        }
        EXPECT_EQ(writes(base) - before, 1u) << c.what;
        EXPECT_EQ(writes(coverage) + writes(tops) + writes(type) > 0, true) << c.what;
        EXPECT_EQ(simhost::getArray(base), (std::vector<double>{2000, 5000, 8000})) << c.what;
        EXPECT_EQ(simhost::commandRuns(regen) - regenerations, c.regenerations) << c.what;
        EXPECT_EQ(enhancerRestored, 1);
    }
    timeNudgeRequest = 0;
}

TEST_F(CloudEnhancerTest, ForcedTypesWriteTheVariabilityOfTheTargets) {
    settingsValues.onControlForceCloudsTypesLW0 = 1;
    flyUntil(15.0);
    simhost::setArray(coverage, {0.0, 0.0, 0.0});
    flyUntil(40.0);
    // Three empty layers 2000 m thick: the formula's value and 0 after it.
    EXPECT_EQ(value(variability), 0.0f);
    EXPECT_GT(writes(variability), 2u);

    // The next change after the watcher has looked again: forcing off writes 0 once.
    flyUntil(60.0);
    settingsValues.onControlForceCloudsTypesLW0 = 0;
    simhost::setArray(coverage, {0.5, 0.0, 0.0});
    const std::uint64_t before = writes(variability);
    flyUntil(120.0);
    EXPECT_EQ(writes(variability) - before, 1u);
    EXPECT_EQ(value(variability), 0.0f);
}

struct PresetCase {
    std::int32_t preset;
    float base[3], top[3], cover[3], type[3];
};

TEST_F(CloudEnhancerTest, PresetsWriteTheirLayerTable) {
    const PresetCase cases[] = {
        {1, {1250, 1250, 13450}, {3250, 10000, 13700}, {0.5f, 0.25f, 0.75f}, {2.2f, 3.0f, 0.15f}},
        {2, {1250, 1250, 13450}, {7250, 3250, 13700}, {0.25f, 0.0f, 0.55f}, {1.6f, 2.2f, 0.15f}},
        {3, {1250, 1250, 1250}, {3250, 3250, 3250}, {0.25f, 0.0f, 0.0f}, {2.2f, 2.2f, 2.2f}},
    };
    nearestAirportInfo.referenceGroundElevation = 250.0f;
    for (const PresetCase& c : cases) {
        simhost::setValue("sim/weather/region/change_mode", 7);
        simhost::setValue("sim/weather/region/visibility_reported_sm", 4.0);
        simhost::setValue(variability, 0.4);
        weatherRegenRequest = 0;
        std::int32_t preset = c.preset;
        applyCloudPreset(preset);
        EXPECT_EQ(preset, 0);
        for (int layer = 0; layer < 3; ++layer) {
            EXPECT_EQ(value(base, layer), c.base[layer]) << c.preset << " " << layer;
            EXPECT_EQ(value(tops, layer), c.top[layer]) << c.preset << " " << layer;
            EXPECT_EQ(value(coverage, layer), c.cover[layer]) << c.preset << " " << layer;
            EXPECT_EQ(value(type, layer), c.type[layer]) << c.preset << " " << layer;
        }
        EXPECT_EQ(value("sim/weather/region/change_mode"), 3.0f);
        EXPECT_EQ(value("sim/weather/region/visibility_reported_sm"), 10.0f);
        EXPECT_EQ(value(variability), 0.0f);
        EXPECT_EQ(weatherRegenRequest, 1);
    }
    // While the time nudge is pending no regeneration is asked for.
    weatherRegenRequest = 0;
    timeNudgeRequest = 1;
    std::int32_t preset = 1;
    applyCloudPreset(preset);
    EXPECT_EQ(weatherRegenRequest, 0);
    EXPECT_EQ(preset, 0);
    timeNudgeRequest = 0;
}

TEST_F(CloudEnhancerTest, PresetNumberOutsideOneToThreeWritesNothing) {
    for (std::int32_t number : {0, 4, -1, 99}) {
        simhost::clearCounters();
        std::int32_t preset = number;
        applyCloudPreset(preset);
        EXPECT_EQ(preset, number);
        EXPECT_EQ(cloudWrites() + writes("sim/weather/region/change_mode") +
                      writes("sim/weather/region/visibility_reported_sm"),
                  0u)
            << number;
        EXPECT_EQ(weatherRegenRequest, 0);
    }
}

} // namespace
