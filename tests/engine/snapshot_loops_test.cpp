// The lookup and snapshot flight loops, registered in the simulated simulator as the lifecycle
// registers them, and called directly at their time gates.

#include "engine_fixture.h"

#include "XPLMProcessing.h"
#include "core/trace.h"
#include "support/temp_sim_root.h"

#include <string>

namespace {

using SnapshotLoops = EngineTest;

// The one managed dataref read twice per frame once the baseline is done, since the live loop's
// time gate reads it too.
constexpr const char* flightTimeName = "sim/time/total_flight_time_sec";

// The start-time lookup and the enable-time snapshot loops, as start and enable register them.
void registerLoopsAsStartAndEnable() {
    // -1 asks for a first call on the next frame.
    XPLMRegisterFlightLoopCallback(datarefLookupFlightLoop, -1.0f, nullptr);
    XPLMRegisterFlightLoopCallback(baselineSnapshotFlightLoop, -1.0f, nullptr);
    XPLMRegisterFlightLoopCallback(liveSnapshotFlightLoop, -1.0f, nullptr);
}

// Each test unregisters, so its callbacks do not run in the next test.
void unregisterLoops() {
    XPLMUnregisterFlightLoopCallback(liveSnapshotFlightLoop, nullptr);
    XPLMUnregisterFlightLoopCallback(baselineSnapshotFlightLoop, nullptr);
    XPLMUnregisterFlightLoopCallback(datarefLookupFlightLoop, nullptr);
}

TEST_F(SnapshotLoops, EveryManagedDatarefIsReadOncePerFrameAndTheBaselineOnce) {
    registerLoopsAsStartAndEnable();
    // One frame is enough for the lookup loop to find every managed dataref.
    simhost::runFrame();
    for (const ManagedDataref& entry : managedDatarefs) {
        EXPECT_TRUE(simhost::counters(entry.name).found) << entry.name;
    }
    simhost::runSeconds(4.0);

    // Frames with more than 3 s of flight, counted on a dataref only the live snapshot reads.
    const std::uint64_t liveFrames = simhost::counters("sim/weather/aircraft/gravity_mss").reads;
    // Live reads begin only past 3 s, so about one second of frames is counted, with one frame of
    // slack either way.
    EXPECT_GE(liveFrames, 29u);
    EXPECT_LE(liveFrames, 31u);
    EXPECT_EQ(baselineTaken, 1);
    for (const ManagedDataref& entry : managedDatarefs) {
        if (std::string(entry.name) != flightTimeName) {
            // Each dataref is read once per live frame, plus one baseline read if its section
            // belongs to the baseline.
            EXPECT_EQ(simhost::counters(entry.name).reads,
                      liveFrames + (inBaseline(entry.section) ? 1 : 0))
                << entry.name;
        }
    }

    simhost::clearCounters();
    simhost::runFrames(30);
    for (const ManagedDataref& entry : managedDatarefs) {
        // The baseline loop has stopped; the flight time is also read by the live loop's gate.
        const std::uint64_t perFrame = std::string(entry.name) == flightTimeName ? 2 : 1;
        EXPECT_EQ(simhost::counters(entry.name).reads, 30 * perFrame) << entry.name;
    }
    EXPECT_TRUE(simhost::errors().empty());

    EXPECT_EQ(liveSnapshot.water_F0, 0.02f);
    EXPECT_EQ(liveSnapshot.xplane_internal_version, 120400.0f);
    EXPECT_EQ(liveSnapshot.latitude, static_cast<float>(simhost::aircraft().lat));
    EXPECT_EQ(liveSnapshot.region_wind_speed_msc[12], 12.0f);
    EXPECT_EQ(baselineSnapshot.region_cloud_tops_msl_m[1], 5500.0f);
    unregisterLoops();
}

TEST_F(SnapshotLoops, AMissingDatarefKeepsItsLoadValueAndLeavesTheRestRunning) {
    // Both a scalar and an array dataref go missing: their fields keep the load value 1, while the
    // other datarefs are still read and no error is logged.
    simhost::removeDataref("sim/private/controls/water/gloss");
    simhost::removeDataref("sim/weather/region/cloud_base_msl_m");
    registerLoopsAsStartAndEnable();
    simhost::runSeconds(5.0);

    EXPECT_EQ(datarefHandle(DatarefId::water_gloss), nullptr);
    EXPECT_EQ(liveSnapshot.water_gloss, 1.0f);
    EXPECT_EQ(baselineSnapshot.water_gloss, 1.0f);
    EXPECT_EQ(liveSnapshot.region_cloud_base_msl_m, (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(baselineSnapshot.region_cloud_base_msl_m, (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(liveSnapshot.water_F0, 0.02f);
    EXPECT_EQ(baselineSnapshot.region_cloud_tops_msl_m[2], 9000.0f);
    EXPECT_EQ(baselineTaken, 1);
    EXPECT_TRUE(simhost::errors().empty());
    unregisterLoops();
}

TEST_F(SnapshotLoops, TheBaselineIsKeptUntilItsLoopIsRegisteredAgain) {
    registerLoopsAsStartAndEnable();
    simhost::runSeconds(4.0);
    ASSERT_EQ(baselineSnapshot.water_F0, 0.02f);

    simhost::setValue("sim/private/controls/water/F0", 0.5);
    simhost::runFrames(2);
    EXPECT_EQ(liveSnapshot.water_F0, 0.5f);
    EXPECT_EQ(baselineSnapshot.water_F0, 0.02f);

    // A disable and an enable: the baseline is read anew.
    XPLMUnregisterFlightLoopCallback(baselineSnapshotFlightLoop, nullptr);
    XPLMRegisterFlightLoopCallback(baselineSnapshotFlightLoop, -1.0f, nullptr);
    simhost::runFrame();
    EXPECT_EQ(baselineSnapshot.water_F0, 0.5f);
    unregisterLoops();
}

TEST_F(SnapshotLoops, TheLoopsWaitForStrictlyMoreThanTheirFlightTime) {
    enum Loop { Live, Baseline };
    struct Case {
        Loop loop;
        bool resolved;
        double flightTime;
        bool reads;
        float returned;
    };
    // The live loop needs more than 3 s and the baseline loop more than 2 s; exactly 3 or 2 reads
    // nothing. Unresolved handles are never read, even at 30 s. The baseline returns 0, which
    // stops its callback, only on the call that reads.
    const Case cases[] = {
        {Live, true, 3.0, false, -1.0f},    {Live, true, 3.01, true, -1.0f},
        {Live, false, 30.0, false, -1.0f},  {Baseline, true, 2.0, false, -1.0f},
        {Baseline, true, 2.01, true, 0.0f}, {Baseline, false, 30.0, false, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.loop == Live ? "live " : "baseline ")
                                          << c.flightTime << (c.resolved ? "" : " unresolved"));
        // The expected 1.0f field and zero baselineTaken rely on this reset before each case.
        resetEngineRecords();
        if (c.resolved) {
            resolveHandles();
        }
        setFlightTime(c.flightTime);
        const float returned = c.loop == Live ? liveSnapshotFlightLoop(0, 0, 1, nullptr)
                                              : baselineSnapshotFlightLoop(0, 0, 1, nullptr);
        EXPECT_EQ(returned, c.returned);
        const float field = c.loop == Live ? liveSnapshot.water_F0 : baselineSnapshot.water_F0;
        EXPECT_EQ(field, c.reads ? 0.02f : 1.0f);
        EXPECT_EQ(baselineTaken, c.loop == Baseline && c.reads ? 1 : 0);
    }
}

TEST_F(SnapshotLoops, TheViewElevationAboveSeaLevelIsHeldAtOneOrMore) {
    const struct {
        double elevation;
        float held;
    } cases[] = {{-5.0, 1.0f}, {1.0, 1.0f}, {0.5, 1.0f}, {1.2, 1.2f}, {8000.0, 8000.0f}};
    resolveHandles();
    setFlightTime(10.0);
    for (const auto& c : cases) {
        simhost::setValue("sim/graphics/view/view_elevation_msl_mtrs", c.elevation);
        liveSnapshotFlightLoop(0, 0, 1, nullptr);
        EXPECT_EQ(liveSnapshot.view_elevation_msl_mtrs, c.held) << c.elevation;
    }
}

TEST_F(SnapshotLoops, TracingMarksTheLoopsAndTheAccessOperations) {
    TempSimRoot root;
    traceControl.traceEnabled = true;
    // Rearming after the switch lets every trace point fire again, and rearming after tracing
    // stops leaves the next test armed.
    rearmTracePoints();
    resolveHandles();
    setFlightTime(10.0);
    baselineSnapshotFlightLoop(0, 0, 1, nullptr);
    liveSnapshotFlightLoop(0, 0, 1, nullptr);
    float value = 0.0f;
    writeDataref(datarefHandle(DatarefId::water_gloss), 0.5f);
    writeDatarefArray(datarefHandle(DatarefId::region_turbulence), liveSnapshot.region_turbulence);
    readDataref(nullptr, value);
    traceControl.traceEnabled = false;
    rearmTracePoints();

    const std::string trace = readTextFile(root.pluginFile("clmDebugPP.txt"));
    for (const char* code :
         {"CLM0054S", "CLM0054E", "CLM0055S", "CLM0055E", "CLM0056S", "CLM0056E", "CLM0057S",
          "CLM0057E", "CLM0058S", "CLM0058E", "CLM0059S", "CLM0059E", "CLM0060S", "CLM0060E"}) {
        // Each of the seven points leaves both its S and its E line.
        EXPECT_NE(trace.find(std::string(" | P -> ") + code + "\n"), std::string::npos) << code;
    }
    // Once per point: the 210 reads of the snapshot leave one pair of lines.
    EXPECT_EQ(trace.find("CLM0054S"), trace.rfind("CLM0054S"));
}

} // namespace
