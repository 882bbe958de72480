// The weather applier moving the simulator's region weather to the decoded targets: the step
// function, a whole transition through the host with targets decoded from recorded replies, the
// cloud variability, Apply Now, targets that are not numbers, and the read of the targets only
// once a download's results are published.

#include "applier_host_fixture.h"
#include "support/fixture_text.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {

constexpr float frame = maxFramePeriod;

struct StepCase {
    const char* what;
    float transitionTime, elapsed, current, target, expected;
};

TEST(TransitionToward, StepsByTwiceTheFrameShareOfTheRemainingTime) {
    const StepCase cases[] = {
        {"10 below, 600 s left", 600.0f, 0.0f, 0.0f, 10.0f,
         0.0f + (10.0f - 0.0f) / 600.0f * frame * 2.0f},
        {"10 above, 600 s left", 600.0f, 0.0f, 10.0f, 0.0f,
         10.0f - (10.0f - 0.0f) / 600.0f * frame * 2.0f},
        {"half way", 600.0f, 300.0f, 5.0f, 15.0f, 5.0f + (15.0f - 5.0f) / 300.0f * frame * 2.0f},
        {"within the last second", 600.0f, 599.5f, 5.0f, 15.0f, 15.0f},
        {"exactly one second left", 600.0f, 599.0f, 5.0f, 15.0f, 15.0f},
        {"elapsed past the time", 60.0f, 75.0f, -3.0f, 4.0f, 4.0f},
        {"at the target", 600.0f, 10.0f, 7.5f, 7.5f, 7.5f},
    };
    for (const StepCase& c : cases) {
        liveWeatherState.transitionTime = c.transitionTime;
        liveWeatherState.transitionElapsed = c.elapsed;
        EXPECT_FLOAT_EQ(transitionToward(c.current, c.target), c.expected) << c.what;
    }
    // 0.001111 per frame at 30 frames per second for a value 10 below its target.
    liveWeatherState.transitionTime = 600.0f;
    liveWeatherState.transitionElapsed = 0.0f;
    EXPECT_NEAR(transitionToward(0.0f, 10.0f), 0.001111f, 1e-6f);
    liveWeatherState = LiveWeatherState{};
}

TEST(TransitionToward, NeverPassesTheTarget) {
    liveWeatherState.transitionTime = 3.0f;
    for (float elapsed : {0.0f, 0.5f, 1.0f, 1.9f}) {
        liveWeatherState.transitionElapsed = elapsed;
        for (float target : {-1e6f, -1.0f, 0.0f, 1e-3f, 2.0f, 1e7f}) {
            const float fromBelow = transitionToward(target - 1e6f, target);
            const float fromAbove = transitionToward(target + 1e6f, target);
            EXPECT_LE(fromBelow, target);
            EXPECT_GE(fromAbove, target);
        }
    }
    liveWeatherState = LiveWeatherState{};
}

TEST(CloudVariability, FollowsThicknessAndCover) {
    EXPECT_FLOAT_EQ(cloudVariability(0.0f, 0.0f), 0.01875f * 2.0f / 200.0f);
    EXPECT_FLOAT_EQ(cloudVariability(13716.0f * 3.0f, 3.375f), 0.01875f);
    EXPECT_FLOAT_EQ(cloudVariability(40000.0f, 3.0f),
                    0.01875f * (100.0f + 3.0f / 3.375f * 100.0f) / 200.0f);
    // One layer of cover 0.125 and 100 m.
    EXPECT_NEAR(cloudVariability(100.0f, 0.125f), 0.000441f, 1e-6f);
}

// A whole transition with targets decoded from a recorded reply: every region value moves toward
// its target each frame by the step of the remaining time, never past it, and holds it from one
// second before the transition time on.
TEST_F(LiveApplyTest, DecodedReportIsReachedSmoothlyByTheTransitionTime) {
    publishDecodedDownload(readFixtureText("metar-xml/reassembled_gust_heavy_rain_KONP.xml"),
                           readFixtureText("forecast-json/synthetic_13_levels_93x24.json"),
                           readFixtureText("forecast-json/synthetic_elevation_400m.json"));
    ASSERT_EQ(liveWeatherState.metarPresent, 1);
    ASSERT_EQ(liveWeatherState.forecastPresent, 1);
    // The forecast's levels arrived: the level arrays move too.
    ASSERT_GT(liveTableValue("ATMOSPHEREALT12"), 10000.0f);
    ASSERT_GT(liveTableValue("WINDSPEED07"), 0.0f);
    liveWeatherState.transitionTime = 60.0f;

    const std::vector<RegionQuantity> quantities = regionQuantities();
    ASSERT_EQ(quantities.size(), appliedQuantityCount);
    std::vector<float> previous, previousStep(quantities.size(), 0.0f);
    for (const RegionQuantity& q : quantities) {
        previous.push_back(value(q.dataref, q.index));
    }
    int checkedRatios = 0;
    const int frames = 60 * 30;
    for (int n = 1; n <= frames; ++n) {
        const float remainingBefore =
            liveWeatherState.transitionTime - (liveWeatherState.transitionElapsed + frame);
        applyingFrame();
        for (std::size_t i = 0; i < quantities.size(); ++i) {
            const RegionQuantity& q = quantities[i];
            const float target = regionTarget(q);
            const float now = value(q.dataref, q.index);
            const float step = now - previous[i];
            // Toward the target, never past it.
            if (previous[i] <= target) {
                ASSERT_GE(step, 0.0f) << q.dataref << "[" << q.index << "] frame " << n;
                ASSERT_LE(now, target) << q.dataref << "[" << q.index << "] frame " << n;
            } else {
                ASSERT_LE(step, 0.0f) << q.dataref << "[" << q.index << "] frame " << n;
                ASSERT_GE(now, target) << q.dataref << "[" << q.index << "] frame " << n;
            }
            // Each step covers twice this frame's share of the time left.
            const float resolution = 1e-4f * std::fmax(1.0f, std::fabs(now));
            if (remainingBefore > 2.0f && std::fabs(step) > resolution) {
                EXPECT_NEAR(step / (target - previous[i]), 2.0f * frame / remainingBefore,
                            2e-3f * 2.0f * frame / remainingBefore)
                    << q.dataref << "[" << q.index << "] frame " << n;
            }
            // Consecutive steps shrink as (R - 2 dt) / (R - dt) with R the time left before the
            // earlier step: each frame covers twice its share of what remains.
            // Only steps large against the values' float spacing show their ratio.
            if (remainingBefore > 2.0f && std::fabs(previousStep[i]) > resolution &&
                std::fabs(step) > resolution) {
                const float remaining = remainingBefore + frame;
                const double expectedRatio = (remaining - 2.0 * frame) / (remaining - frame);
                EXPECT_NEAR(step / previousStep[i], expectedRatio, 2e-3)
                    << q.dataref << "[" << q.index << "] frame " << n;
                ++checkedRatios;
            }
            previousStep[i] = step;
            previous[i] = now;
        }
        if (liveWeatherState.transitionElapsed >= 59.0f) {
            break;
        }
    }
    EXPECT_GT(checkedRatios, 1000);
    for (const RegionQuantity& q : quantities) {
        EXPECT_EQ(value(q.dataref, q.index), regionTarget(q)) << q.dataref << "[" << q.index << "]";
    }
    // The report's values, not a default: the reply's pressure and visibility arrived.
    EXPECT_NEAR(value("sim/weather/region/qnh_pas"), liveTableValue("PRESSURE_SL"), 0.01f);
    EXPECT_GT(liveTableValue("PRESSURE_SL"), 90000.0f);
}

TEST_F(LiveApplyTest, WritesTheTwentyThreeRowsOncePerCallInTheirOrder) {
    publishDecodedMetar(readFixtureText("metar-xml/reassembled_vrb_wind_light_rain_KAST.xml"));
    simhost::enableWriteLog(true);
    applyingFrame();
    std::vector<std::string> written;
    for (const simhost::DatarefWrite& w : simhost::writeLog()) {
        written.push_back(w.name);
    }
    std::vector<std::string> expected{"sim/weather/region/variability_pct"};
    for (const RegionRow& row : regionRows()) {
        expected.push_back(row.dataref);
    }
    EXPECT_EQ(written, expected);
}

TEST_F(LiveApplyTest, WaveAmplitudeFollowsTheGroundWindAndGravity) {
    publishDecodedMetar(readFixtureText("metar-xml/reassembled_vrb_wind_light_rain_KAST.xml"));
    setLiveTableValue("WINDSPEED00", 9.0f);
    liveWeatherState.transitionTime = 60.0f;
    liveWeatherState.transitionElapsed = 59.5f; // the last second: the targets themselves
    applyWeatherToSim();
    EXPECT_FLOAT_EQ(value("sim/weather/region/wave_amplitude"), 9.0f * 2.0f * 0.27f / 9.80665f);
}

// Gravity 0 makes the wave amplitude's target infinite, and a target that is not a number can
// come from a bad reply: the simulator keeps its value, the other quantities move on.
TEST_F(LiveApplyTest, TargetThatIsNotANumberLeavesTheDatarefAsItIs) {
    publishDecodedMetar(readFixtureText("metar-xml/reassembled_vrb_wind_light_rain_KAST.xml"));
    setLiveTableValue("WINDSPEED00", 9.0f);
    setLiveTableValue("TEMPERATURE04", std::numeric_limits<float>::quiet_NaN());
    setLiveTableValue("VISIBILITY", std::numeric_limits<float>::infinity());
    simhost::setValue("sim/weather/aircraft/gravity_mss", 0.0);
    simhost::setValue("sim/weather/region/wave_amplitude", 0.75);
    simhost::setValue("sim/weather/region/visibility_reported_sm", 6.0);
    const float temperature4 = value("sim/weather/region/temperatures_aloft_deg_c", 4);
    const auto waveWrites = writes("sim/weather/region/wave_amplitude");
    const auto visibilityWrites = writes("sim/weather/region/visibility_reported_sm");
    const auto temperatureWrites = writes("sim/weather/region/temperatures_aloft_deg_c");

    liveWeatherState.applyNowRequested = 1; // the targets at once, as far as they are numbers
    for (int n = 0; n < 5; ++n) {
        applyingFrame();
    }
    EXPECT_EQ(writes("sim/weather/region/wave_amplitude"), waveWrites);
    EXPECT_EQ(value("sim/weather/region/wave_amplitude"), 0.75f);
    EXPECT_EQ(writes("sim/weather/region/visibility_reported_sm"), visibilityWrites);
    EXPECT_EQ(value("sim/weather/region/visibility_reported_sm"), 6.0f);
    EXPECT_GT(writes("sim/weather/region/temperatures_aloft_deg_c"), temperatureWrites);
    EXPECT_EQ(value("sim/weather/region/temperatures_aloft_deg_c", 4), temperature4);
    EXPECT_EQ(value("sim/weather/region/temperatures_aloft_deg_c", 3), 0.0f); // Apply Now
    EXPECT_EQ(value("sim/weather/region/wave_dir"), liveTableValue("WINDDIRECTION00"));
}

struct VariabilityCase {
    const char* what;
    float base[3], top[3], cover[3];
    float expected;
};

TEST_F(LiveApplyTest, ForcedCloudTypesWriteTheVariabilityOfTheTargetLayers) {
    const VariabilityCase cases[] = {
        {"three empty layers", {1000, 1000, 1000}, {3000, 3000, 3000}, {0, 0, 0}, 0.0f},
        {"full thick layers", {0, 0, 0}, {13716, 13716, 13716}, {1.125f, 1.125f, 1.125f}, 0.01875f},
        {"one thin few layer", {1000, 0, 0}, {1100, 0, 0}, {0.125f, 0, 0}, 0.000441f},
    };
    publishDecodedMetar(readFixtureText("metar-xml/reassembled_vrb_wind_light_rain_KAST.xml"));
    settingsValues.onControlForceCloudsTypes = 1;
    simhost::enableWriteLog(true);
    for (const VariabilityCase& c : cases) {
        for (int layer = 0; layer < 3; ++layer) {
            const std::string n = "0" + std::to_string(layer);
            setLiveTableValue(("CLOUDALTITUDEBASE" + n).c_str(), c.base[layer]);
            setLiveTableValue(("CLOUDALTITUDETOPS" + n).c_str(), c.top[layer]);
            setLiveTableValue(("CLOUDCOVERAGE" + n).c_str(), c.cover[layer]);
        }
        applyingFrame();
        EXPECT_NEAR(value("sim/weather/region/variability_pct"), c.expected, 1e-6f) << c.what;
    }
    // Empty layers: the formula's value, then 0 right after it.
    std::vector<double> variability;
    for (const simhost::DatarefWrite& w : simhost::writeLog()) {
        if (w.name == "sim/weather/region/variability_pct") {
            variability.push_back(w.values.at(0));
        }
    }
    ASSERT_EQ(variability.size(), 4u);
    EXPECT_EQ(variability[0], cloudVariability(3 * 2000.0f, 0.0f));
    EXPECT_EQ(variability[1], 0.0);
}

TEST_F(LiveApplyTest, VariabilityZeroIsWrittenOnceEachTimeTheForcedTypesGoOff) {
    publishDecodedMetar(readFixtureText("metar-xml/reassembled_vrb_wind_light_rain_KAST.xml"));
    const std::string variability = "sim/weather/region/variability_pct";
    simhost::setValue(variability, 0.3);
    for (int n = 0; n < 4; ++n) {
        applyingFrame();
    }
    EXPECT_EQ(writes(variability), 1u);
    EXPECT_EQ(value(variability), 0.0f);

    settingsValues.onControlForceCloudsTypes = 1;
    applyingFrame();
    EXPECT_EQ(writes(variability), 2u); // one layer: no 0 after it
    settingsValues.onControlForceCloudsTypes = 0;
    for (int n = 0; n < 4; ++n) {
        applyingFrame();
    }
    EXPECT_EQ(writes(variability), 3u);
    EXPECT_EQ(value(variability), 0.0f);
}

struct ApplyNowCase {
    const char* what;
    std::uint8_t settled, nudgePending;
    bool targetsWritten, regenerated;
};

TEST_F(LiveApplyTest, ApplyNowWritesEveryTargetOnceAndRegeneratesOnce) {
    const ApplyNowCase cases[] = {
        {"before settling", 0, 0, true, true},
        {"already settled", 1, 0, false, true},
        {"before settling, time nudge pending", 0, 1, true, false},
    };
    publishDecodedMetar(readFixtureText("metar-xml/reassembled_gust_heavy_rain_KONP.xml"));
    setLiveTableValue("WINDSPEED03", 20.0f);
    setLiveTableValue("ATMOSPHEREALT07", 7777.0f);
    const std::vector<RegionQuantity> quantities = regionQuantities();
    for (const ApplyNowCase& c : cases) {
        // The simulator's own weather again, far from the targets.
        for (const RegionRow& row : regionRows()) {
            const auto& entry = *std::find_if(
                simhost::builtInCatalogue().begin(), simhost::builtInCatalogue().end(),
                [&](const simhost::CatalogueEntry& e) { return e.name == row.dataref; });
            if (row.length == 0) {
                simhost::setValue(row.dataref, entry.defaults.at(0));
            } else {
                simhost::setArray(row.dataref, entry.defaults);
            }
        }
        liveWeatherState.transitionTime = 600.0f;
        liveWeatherState.transitionElapsed = 0.0f;
        liveWeatherState.weatherSettled = c.settled;
        liveWeatherState.applyNowRequested = 1;
        timeNudgeRequest = c.nudgePending;
        weatherRegenRequest = 0;
        const auto regenerations = simhost::commandRuns("sim/operation/regen_weather");

        applyingFrame();
        regenWeatherFlightLoop(0.0f, 0.0f, 1, nullptr);
        regenWeatherFlightLoop(0.0f, 0.0f, 1, nullptr);

        int atTarget = 0;
        for (const RegionQuantity& q : quantities) {
            atTarget += value(q.dataref, q.index) == regionTarget(q) ? 1 : 0;
        }
        if (c.targetsWritten) {
            EXPECT_EQ(atTarget, static_cast<int>(quantities.size())) << c.what;
        } else {
            EXPECT_LT(atTarget, static_cast<int>(quantities.size()) - 20) << c.what;
        }
        EXPECT_EQ(liveWeatherState.weatherSettled, 1) << c.what;
        EXPECT_EQ(liveWeatherState.applyNowRequested, 0) << c.what;
        EXPECT_EQ(simhost::commandRuns("sim/operation/regen_weather") - regenerations,
                  c.regenerated ? 1u : 0u)
            << c.what;
    }
    timeNudgeRequest = 0;
}

TEST_F(LiveApplyTest, ApplyNowWritesEachRowTwiceInItsFrame) {
    publishDecodedMetar(readFixtureText("metar-xml/reassembled_vrb_wind_light_rain_KAST.xml"));
    liveWeatherState.applyNowRequested = 1;
    simhost::enableWriteLog(true);
    applyingFrame();
    std::size_t regionWrites = 0;
    for (const simhost::DatarefWrite& w : simhost::writeLog()) {
        regionWrites += w.name == "sim/weather/region/variability_pct" ? 0 : 1;
    }
    EXPECT_EQ(regionWrites, 2 * appliedRowCount); // the step, then every target
}

// Before a download's results are published and taken over, the targets are not read and nothing
// is written; a request to apply now waits for the first call that applies.
TEST_F(LiveApplyTest, NothingIsAppliedBeforeTheDownloadIsTakenOver) {
    setLiveTableValue("PRESSURE_SL", 99000.0f);
    liveWeatherState.applyNowRequested = 1;
    liveWeatherState.forecastPresent = 1; // a stale flag without a finished download
    const auto pressureWrites = writes("sim/weather/region/qnh_pas");
    for (int n = 0; n < 10; ++n) {
        applyingFrame();
    }
    EXPECT_EQ(writes("sim/weather/region/qnh_pas"), pressureWrites);
    EXPECT_EQ(writes("sim/weather/region/variability_pct"), 0u);
    EXPECT_EQ(liveWeatherState.applyNowRequested, 1);

    liveWeatherState.forecastPresent = 0;
    liveWeatherState.fetchDone = 1; // finished, but neither a report nor a forecast came
    applyingFrame();
    EXPECT_EQ(writes("sim/weather/region/qnh_pas"), pressureWrites);

    liveWeatherState.forecastPresent = 1;
    applyingFrame();
    EXPECT_EQ(value("sim/weather/region/qnh_pas"), 99000.0f);
    EXPECT_EQ(liveWeatherState.applyNowRequested, 0);
}

// A download publishing its table while the applier runs: each call takes all its targets from one
// publication, never some from one area and some from the next.
TEST_F(LiveApplyTest, TargetsOfOneCallComeFromOnePublication) {
    liveWeatherState.fetchDone = 1;
    liveWeatherState.forecastPresent = 1;
    std::atomic<bool> stop{false};
    std::atomic<int> publications{0};
    std::thread publisher([&stop, &publications] {
        WeatherDraft draft;
        takeWeatherDraft(liveWeatherTable, draft);
        float area = 1.0f;
        while (!stop.load()) {
            area = area == 1.0f ? 2.0f : 1.0f;
            for (std::size_t i = 0; i < draft.values.size(); ++i) {
                draftEntry(draft, WeatherHandle{&liveWeatherTable, static_cast<std::uint32_t>(i)})
                    .value = area;
            }
            publishWeatherDraft(draft);
            publications.fetch_add(1);
        }
    });
    struct Join {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~Join() {
            stop.store(true);
            thread.join();
        }
    } join{stop, publisher};
    while (publications.load() == 0) {
        std::this_thread::yield();
    }
    const std::vector<RegionQuantity> quantities = regionQuantities();
    for (int call = 0; call < 300; ++call) {
        liveWeatherState.weatherSettled = 0;
        liveWeatherState.applyNowRequested = 1;
        applyingFrame();
        const float first = value(quantities.front().dataref, quantities.front().index);
        ASSERT_TRUE(first == 1.0f || first == 2.0f);
        for (const RegionQuantity& q : quantities) {
            if (q.key.empty()) {
                continue;
            }
            ASSERT_EQ(value(q.dataref, q.index), first)
                << q.dataref << "[" << q.index << "] call " << call;
        }
    }
    EXPECT_GT(publications.load(), 10);
}

} // namespace
