/*
 * Tests how the simulated host schedules flight loop callbacks from the values they return, at 30
 * frames per second. Most tests register the shared `record` callback with a `Recorder` as its
 * refcon. The Recorder's `interval` field sets what the callback returns, and its vectors collect
 * the frame counter and elapsed time of each call. The tests then run frames and compare those
 * vectors. Tests that need state to outlive a callback use globals, and each test resets those
 * globals at its start.
 */
#include "host_fixture.h"

#include "XPLMProcessing.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using FlightLoops = HostTest;

// A loop that records the frames it ran in and returns a fixed interval.
struct Recorder {
    // The default of -1 makes the loop run again on the very next frame.
    float interval = -1;
    std::vector<std::int64_t> frames;
    std::vector<float> sinceLastCall;
};

// The refcon must point to a Recorder; the second time argument is ignored.
float record(float sinceLastCall, float, int counter, void* refcon) {
    auto* r = static_cast<Recorder*>(refcon);
    r->frames.push_back(counter);
    r->sinceLastCall.push_back(sinceLastCall);
    return r->interval;
}

// At 30 frames per second, a positive interval counts in seconds and a negative one counts in
// frames. For example, 0.5 s is 15 frames, so calls fall on frames 1, 16, …, 76, which is 6 calls
// in 90 frames. An interval of -3 gives frames 1, 4, …, 88, which is 30 calls, and 0 stops the
// loop after its first call.
TEST_F(FlightLoops, ReturnValuesScheduleTheNextCallAsTheSdkDefines) {
    struct Case {
        float interval;
        std::vector<std::int64_t> firstFrames;
        std::size_t callsIn90Frames;
    };
    // 30 frames per second; a loop registered with -1 first runs on frame 1.
    const Case cases[] = {
        {-1, {1, 2, 3}, 90},    {-3, {1, 4, 7}, 30}, {1.0f, {1, 31, 61}, 3},
        {0.5f, {1, 16, 31}, 6}, {0, {1}, 1},
    };
    for (const auto& c : cases) {
        // The fixture resets only once per test, so each case resets again to start from frame 0
        // with no loops left over.
        simhost::reset();
        Recorder r;
        r.interval = c.interval;
        XPLMRegisterFlightLoopCallback(record, -1, &r);
        simhost::runFrames(90);
        // This check comes first so that the slice taken below never reads past the end of
        // `frames`.
        ASSERT_GE(r.frames.size(), c.firstFrames.size()) << c.interval;
        EXPECT_EQ(
            std::vector<std::int64_t>(r.frames.begin(), r.frames.begin() + c.firstFrames.size()),
            c.firstFrames)
            << c.interval;
        EXPECT_EQ(r.frames.size(), c.callsIn90Frames) << c.interval;
        XPLMUnregisterFlightLoopCallback(record, &r);
    }
}

// Registered with 1.0 s rather than -1, the first call waits a full second, which is 30 frames.
// The next call comes 30 frames later, and each call is told that 1 s has passed.
TEST_F(FlightLoops, ElapsedTimeSinceTheLastCallIsPassed) {
    Recorder r;
    r.interval = 1.0f;
    XPLMRegisterFlightLoopCallback(record, 1.0f, &r);
    simhost::runFrames(61);
    ASSERT_EQ(r.frames, (std::vector<std::int64_t>{30, 60}));
    EXPECT_NEAR(r.sinceLastCall[0], 1.0f, 1e-5);
    EXPECT_NEAR(r.sinceLastCall[1], 1.0f, 1e-5);
    // The cycle number counts every frame that has run, not only the frames that ran this loop.
    EXPECT_EQ(XPLMGetCycleNumber(), 61);
}

Recorder lateLoop;
std::int64_t lateRegisteredOn = -1;
// The guard registers the second loop only once. That happens during frame 1, so the new loop's
// frames begin at 2.
float registerLater(float, float, int counter, void*) {
    if (lateRegisteredOn < 0) {
        lateRegisteredOn = counter;
        XPLMRegisterFlightLoopCallback(record, -1, &lateLoop);
    }
    return -1;
}

TEST_F(FlightLoops, ALoopRegisteredInsideACallbackFirstRunsOnTheNextFrame) {
    lateLoop = Recorder();
    lateRegisteredOn = -1;
    XPLMRegisterFlightLoopCallback(registerLater, -1, nullptr);
    simhost::runFrames(3);
    EXPECT_EQ(lateRegisteredOn, 1);
    EXPECT_EQ(lateLoop.frames, (std::vector<std::int64_t>{2, 3}));
    const auto loops = simhost::flightLoops();
    ASSERT_EQ(loops.size(), 2u);
    // A `registeredDuring` label holds the frame counter as text; "0" means the loop was
    // registered before any frame ran.
    EXPECT_EQ(loops[0].registeredDuring, "0");
    EXPECT_EQ(loops[1].registeredDuring, "1");
}

Recorder victim;
// This callback is registered before `victim`, so it runs earlier in each frame and removes
// `victim` before its turn.
float unregisterVictim(float, float, int, void*) {
    XPLMUnregisterFlightLoopCallback(record, &victim);
    return -1;
}
float unregisterSelf(float, float, int, void* refcon) {
    ++*static_cast<int*>(refcon);
    XPLMUnregisterFlightLoopCallback(unregisterSelf, refcon);
    return -1; // ignored: the loop is gone
}

TEST_F(FlightLoops, UnregisteredLoopsAreNeverCalledAgainNotEvenLaterInTheSameFrame) {
    victim = Recorder();
    int selfCalls = 0;
    XPLMRegisterFlightLoopCallback(unregisterVictim, -1, nullptr);
    XPLMRegisterFlightLoopCallback(record, -1, &victim);
    XPLMRegisterFlightLoopCallback(unregisterSelf, -1, &selfCalls);
    // The refcon matches no registration, so nothing may be removed and the test goes on
    // unchanged.
    XPLMUnregisterFlightLoopCallback(record, reinterpret_cast<void*>(0x1)); // unknown: no-op
    simhost::runFrames(3);
    EXPECT_TRUE(victim.frames.empty());
    EXPECT_EQ(selfCalls, 1);
}

std::vector<std::string> order;
float first(float, float, int, void*) {
    order.push_back("registered first");
    return -1;
}
float second(float, float, int, void*) {
    order.push_back("created before flight model");
    return -1;
}

TEST_F(FlightLoops, CreatedLoopsWaitForASchedule) {
    order.clear();
    XPLMRegisterFlightLoopCallback(first, -1, nullptr);
    // The fields are the struct size, the phase, the callback and the refcon. The created loop
    // stays idle until it is scheduled.
    XPLMCreateFlightLoop_t params = {sizeof(XPLMCreateFlightLoop_t),
                                     xplm_FlightLoop_Phase_BeforeFlightModel, second, nullptr};
    XPLMFlightLoopID id = XPLMCreateFlightLoop(&params);
    ASSERT_NE(id, nullptr);
    simhost::runFrame();
    EXPECT_EQ(order, std::vector<std::string>{"registered first"});
    order.clear();
    XPLMScheduleFlightLoop(id, -1, 1);
    simhost::runFrame();
    // Before-flight-model loops run first, whatever the registration order.
    EXPECT_EQ(order, (std::vector<std::string>{"created before flight model", "registered first"}));
    XPLMDestroyFlightLoop(id);
    // Scheduling a destroyed id must not bring its callback back, as the next frame's order shows.
    XPLMScheduleFlightLoop(id, -1, 1); // a destroyed id is ignored
    order.clear();
    simhost::runFrame();
    EXPECT_EQ(order, std::vector<std::string>{"registered first"});
}

// Two identical registrations give two calls per frame. Each unregister call removes one
// registration, so a single call is left on the next frame: 2 + 1 = 3.
TEST_F(FlightLoops, ADuplicateRegistrationRunsTwiceUntilOneIsUnregistered) {
    Recorder r;
    XPLMRegisterFlightLoopCallback(record, -1, &r);
    XPLMRegisterFlightLoopCallback(record, -1, &r);
    simhost::runFrame();
    EXPECT_EQ(r.frames.size(), 2u);
    XPLMUnregisterFlightLoopCallback(record, &r);
    simhost::runFrame();
    EXPECT_EQ(r.frames.size(), 3u);
    XPLMUnregisterFlightLoopCallback(record, &r);
}

// Loops keep running while paused because they follow the elapsed clock, which advances 1/30 s per
// frame. Flight time stays at zero. Frame 1 plus 30 frames gives frame 31.
TEST_F(FlightLoops, LoopsRunWhilePausedOnTheElapsedClock) {
    Recorder r;
    r.interval = 1.0f;
    XPLMRegisterFlightLoopCallback(record, -1, &r);
    simhost::setPaused(true);
    simhost::runFrames(31);
    EXPECT_EQ(r.frames, (std::vector<std::int64_t>{1, 31}));
    EXPECT_EQ(simhost::getValue("sim/time/total_flight_time_sec"), 0.0);
    EXPECT_NEAR(XPLMGetElapsedTime(), 31.0f / 30.0f, 1e-5);
    XPLMUnregisterFlightLoopCallback(record, &r);
}

float throwing(float, float, int, void* refcon) {
    ++*static_cast<int*>(refcon);
    throw std::runtime_error("boom");
}

// The callback throws on frame 1 and so returns no interval; it is not called on frame 2.
TEST_F(FlightLoops, AnExceptionEscapingACallbackIsRecordedAndTheSimulatorGoesOn) {
    int calls = 0;
    XPLMRegisterFlightLoopCallback(throwing, -1, &calls);
    simhost::runFrames(2);
    // No interval came back from it, so the loop stops.
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(simhost::errors().size(), 1u);
    EXPECT_EQ(simhost::errors()[0], "exception escaped from a flight loop: boom");
    XPLMUnregisterFlightLoopCallback(throwing, &calls);
}

} // namespace
