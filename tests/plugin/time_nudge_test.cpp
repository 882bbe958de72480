// The warm-up time nudge against the simulated clock, driven frame by frame in process.

#include "core/background_tasks.h"
#include "core/plugin_state.h"
#include "plugin/full_reset.h"
#include "plugin/time_nudge.h"
#include "plugin/ui_requests.h"
#include "simdata/simdata.h"
#include "simhost.h"
#include "weather/store/weather_store.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string zulu = "sim/time/zulu_time_sec";
const std::string useSystemTime = "sim/time/use_system_time";

class TimeNudgeTest : public ::testing::Test {
protected:
    // Each test starts from a reset host, fresh plug-in and nudge state, and no pending request.
    void SetUp() override {
        simhost::reset();
        pluginState = PluginState{};
        timeNudgeState = TimeNudgeState{};
        timeNudgeRequest = 0;
        // Runs the dataref lookup loop once, directly, before any frame.
        datarefLookupFlightLoop(0, 0, 0, nullptr);
        simhost::setValue(useSystemTime, 1);
        // The system clock starts at noon, 43200 s, and the simulator follows it; after four
        // seconds, one frame gives the loops a first snapshot.
        simhost::setSystemClock(43200);
        simhost::runSeconds(4);
        frame();
        // Cleared after setup's own frame, so each test sees only its own dataref writes.
        simhost::clearCounters();
    }
    void TearDown() override {
        // Any TableClearing task is waited on before the plug-in's datarefs are unregistered and
        // the host is reset.
        waitForTask(TaskKind::TableClearing);
        unregisterOwnDatarefs();
        timeNudgeRequest = 0;
        simhost::reset();
    }

    // One simulator frame: the live snapshot, then the nudge, as the flight loops run.
    void frame() {
        simhost::runFrame();
        liveSnapshotFlightLoop(0, 0, 0, nullptr);
        timeNudgeFlightLoop(0, 0, 0, nullptr);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    // Seconds the simulated clock is off the system clock it left.
    double zuluAhead() const { return simhost::getValue(zulu) - 43200 - simhost::elapsedSeconds(); }
    // Writes to either clock dataref, summed: zero means the nudge never touched the clock.
    std::uint64_t clockWrites() const {
        return simhost::counters(zulu).writes + simhost::counters(useSystemTime).writes;
    }
};

} // namespace

TEST_F(TimeNudgeTest, WithoutARequestNothingIsWritten) {
    pluginState.runningTimeReadBack = 30;
    frames(30);
    EXPECT_EQ(clockWrites(), 0u);
}

TEST_F(TimeNudgeTest, WaitsForNineteenSecondsOfRunTimeThenGoesThereAndBack) {
    timeNudgeRequest = 1;
    pluginState.runningTimeReadBack = 18.9f;
    // 18.9 s of run time is under the 19 s the nudge waits for, so ten frames must write nothing.
    frames(10);
    EXPECT_EQ(clockWrites(), 0u);

    pluginState.runningTimeReadBack = 19.0f;
    double peak = 0;
    int framesTaken = 0;
    // Capped at 20 frames so a nudge that never clears its request fails instead of looping; peak
    // keeps the farthest the clock went ahead, expected near 10000 s.
    while (timeNudgeRequest && framesTaken < 20) {
        frame();
        ++framesTaken;
        peak = std::max(peak, zuluAhead());
    }
    EXPECT_EQ(timeNudgeRequest, 0);
    EXPECT_LE(framesTaken, 8);
    EXPECT_NEAR(peak, 10000, 1);
    EXPECT_EQ(simhost::getValue(useSystemTime), 1);
    // One frame after the request clears, the clock is back within a second of the system clock.
    frame();
    EXPECT_NEAR(zuluAhead(), 0, 1);
}

TEST_F(TimeNudgeTest, AJumpPastMidnightCountsAndStepsBackUp) {
    // From 80000 s, a jump of about 10000 s passes 86400, the end of the day, so the nudge is
    // expected to take more than five frames to finish.
    simhost::setSystemClock(80000);
    frame();
    timeNudgeRequest = 1;
    pluginState.runningTimeReadBack = 25;
    int framesTaken = 0;
    while (timeNudgeRequest && framesTaken < 200) {
        frame();
        ++framesTaken;
    }
    EXPECT_EQ(timeNudgeRequest, 0);
    EXPECT_GT(framesTaken, 5);
    EXPECT_EQ(simhost::getValue(useSystemTime), 1);
}

TEST_F(TimeNudgeTest, AFullResetDuringTheNudgePutsTheClockBackAtOnce) {
    // The simulator is off system time with zulu at noon; after the reset the switch must stay 0
    // and zulu must return to the saved value.
    simhost::setValue(useSystemTime, 0);
    simhost::setValue(zulu, 43200);
    frame();
    timeNudgeRequest = 1;
    pluginState.runningTimeReadBack = 25;
    frame(); // the jump is written
    ASSERT_GT(simhost::getValue(zulu), 50000);
    const double saved = timeNudgeState.savedZuluTime;

    resetAll();

    EXPECT_EQ(timeNudgeRequest, 0);
    EXPECT_EQ(simhost::getValue(zulu), saved);
    EXPECT_EQ(simhost::getValue(useSystemTime), 0);
    simhost::clearCounters();
    // With the request cleared by the reset, five more frames must write neither clock dataref.
    frames(5);
    EXPECT_EQ(clockWrites(), 0u);
}
