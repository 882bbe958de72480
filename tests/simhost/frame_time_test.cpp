// Frame time: the wall time each frame spends in plug-in code.

#include "host_fixture.h"
#include "support/temp_sim_root.h"

#include "XPLMProcessing.h"
#include "XPLMUtilities.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using FrameTime = HostTest;

struct Plan {
    int sleepFrame = 0;   // the flight loop sleeps on this frame
    int commandFrame = 0; // the flight loop runs the command on this frame
    XPLMCommandRef command = nullptr;
    double commandLoopUs = 0; // the loop's own wall time on the command frame
};

void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

float loop(float, float, int counter, void* refcon) {
    auto* plan = static_cast<Plan*>(refcon);
    if (counter == plan->sleepFrame) {
        sleepMs(120);
    }
    if (counter == plan->commandFrame) {
        const auto start = std::chrono::steady_clock::now();
        XPLMCommandOnce(plan->command);
        plan->commandLoopUs =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
    }
    return -1;
}

int slowHandler(XPLMCommandRef, XPLMCommandPhase phase, void*) {
    if (phase == xplm_CommandBegin) {
        sleepMs(40);
    }
    return 1;
}

TEST_F(FrameTime, EachFrameHoldsTheTimeSpentInPluginCode) {
    Plan plan;
    plan.sleepFrame = 37;
    plan.commandFrame = 70;
    plan.command = XPLMCreateCommand("test/slow", "Slow");
    XPLMRegisterCommandHandler(plan.command, slowHandler, 1, nullptr);
    // Plug-in code outside frames is not counted.
    XPLMRegisterFlightLoopCallback(loop, -1, &plan);
    XPLMCommandOnce(plan.command);
    const auto file = makeTempFolder("frame-time") / "trace.csv";
    simhost::startTrace({"frame_time_us"}, file.string());
    simhost::runFrames(69);
    // The command's frame, timed from outside as well: the plug-in's time is part of it.
    const auto before = std::chrono::steady_clock::now();
    simhost::runFrame();
    const double commandFrameWallUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - before)
            .count();
    simhost::runFrames(30);
    simhost::finishTrace();

    const auto series = simhost::frameTimesUs();
    ASSERT_EQ(series.size(), 100u);
    EXPECT_GE(series[36], 120000.0);
    // The handler run from inside the loop counts once: counted twice, its 40 ms would come on
    // top of the loop's own time, which holds it, and pass the frame's whole wall time.
    EXPECT_GE(series[69], plan.commandLoopUs);
    EXPECT_GE(plan.commandLoopUs, 40000.0);
    EXPECT_LE(series[69], commandFrameWallUs);

    // The slowest frame is the sleeping one, unless the machine held another one up for longer.
    const auto slowest = std::max_element(series.begin(), series.end());
    const auto summary = simhost::frameTimeSummary();
    EXPECT_EQ(summary.frames, 100);
    EXPECT_EQ(summary.maxFrame, slowest - series.begin() + 1);
    EXPECT_EQ(summary.maxUs, *slowest);
    auto sorted = series;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(summary.medianUs, sorted[49]); // nearest rank 50 of 100
    EXPECT_EQ(summary.p99Us, sorted[98]);    // nearest rank 99 of 100: the second largest
    const auto report = simhost::report()["frame_time_us"];
    EXPECT_EQ(report["frames"], 100);
    EXPECT_EQ(report["max_frame"], summary.maxFrame);
    EXPECT_NEAR(report["max"].get<double>(), summary.maxUs, 0.001);
    EXPECT_NEAR(report["median"].get<double>(), summary.medianUs, 0.001);
    EXPECT_NEAR(report["p99"].get<double>(), summary.p99Us, 0.001);

    const std::string trace = readTextFile(file);
    std::filesystem::remove_all(file.parent_path());
    EXPECT_EQ(trace.substr(0, trace.find('\n')), "frame,time,frame_time_us");
    const auto row = trace.find("\n37,");
    ASSERT_NE(row, std::string::npos);
    const std::string line = trace.substr(row + 1, trace.find('\n', row + 1) - row - 1);
    EXPECT_GE(std::stod(line.substr(line.rfind(',') + 1)), 120000.0) << line;

    // A frame that calls no plug-in code counts none of the host's own work.
    XPLMUnregisterFlightLoopCallback(loop, &plan);
    simhost::runFrame();
    EXPECT_EQ(simhost::frameTimesUs().back(), 0.0);
}

TEST_F(FrameTime, NoFramesGiveAnEmptySummary) {
    const auto summary = simhost::frameTimeSummary();
    EXPECT_EQ(summary.frames, 0);
    EXPECT_EQ(summary.maxFrame, 0);
    EXPECT_TRUE(simhost::frameTimesUs().empty());
}

} // namespace
