// Background tasks: one per kind at a time, never waited for by a launch, all ended by one call.

#include "core/background_tasks.h"
#include "core/log_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

TEST(BackgroundTasks, ALaunchWhileTheKindRunsIsRefusedWithoutWaiting) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    ASSERT_TRUE(launchTask(TaskKind::ReportExport, [released] { released.wait(); }));
    EXPECT_TRUE(taskRunning(TaskKind::ReportExport));
    int secondRuns = 0;
    EXPECT_FALSE(launchTask(TaskKind::ReportExport, [&secondRuns] { ++secondRuns; }));
    // Another kind is not held up.
    std::atomic<bool> otherRan{false};
    ASSERT_TRUE(launchTask(TaskKind::SettingsSave, [&otherRan] { otherRan = true; }));
    waitForTask(TaskKind::SettingsSave);
    EXPECT_TRUE(otherRan);

    release.set_value();
    waitForTask(TaskKind::ReportExport);
    EXPECT_FALSE(taskRunning(TaskKind::ReportExport));
    EXPECT_EQ(secondRuns, 0);
    EXPECT_TRUE(launchTask(TaskKind::ReportExport, [] {}));
    finishAllTasks();
}

TEST(BackgroundTasks, FinishAllAsksRunningTasksToEndAndWaitsForThem) {
    std::atomic<int> ended{0};
    for (TaskKind kind : {TaskKind::LiveWeatherDownload, TaskKind::DepartureLookup,
                          TaskKind::ArrivalLookup, TaskKind::AlternateLookup}) {
        ASSERT_TRUE(launchTask(kind, [&ended] {
            while (!taskStopRequested()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ++ended;
        }));
    }
    EXPECT_FALSE(taskStopRequested());
    finishAllTasks();
    EXPECT_EQ(ended, 4);
    EXPECT_FALSE(taskStopRequested());
    EXPECT_FALSE(taskRunning(TaskKind::LiveWeatherDownload));
}

TEST(BackgroundTasks, ABodyThatThrowsEndsItsTaskWithALineForTheLog) {
    takeQueuedLogLines();
    ASSERT_TRUE(
        launchTask(TaskKind::ReportExport, []() { throw std::runtime_error("disk full"); }));
    waitForTask(TaskKind::ReportExport);
    ASSERT_TRUE(launchTask(TaskKind::SettingsSave, []() { throw 3; }));
    waitForTask(TaskKind::SettingsSave);
    const std::vector<std::string> lines = takeQueuedLogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Cirelumo: the live weather report failed: disk full");
    EXPECT_EQ(lines[1], "Cirelumo: the settings save failed: unknown exception");
}

TEST(LogQueue, KeepsTheOrderAndCountsWhatItDrops) {
    takeQueuedLogLines();
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([w] {
            for (int i = 0; i < 100; ++i) {
                queueLogLine(std::to_string(w) + ":" + std::to_string(i));
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    const std::vector<std::string> lines = takeQueuedLogLines();
    ASSERT_EQ(lines.size(), 257u); // 256 kept, then the count of the dropped
    EXPECT_EQ(lines.back(), "Cirelumo: 144 log lines were dropped");
    // Each worker's lines stay in their order.
    int last[4] = {-1, -1, -1, -1};
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const int w = lines[i][0] - '0';
        const int n = std::stoi(lines[i].substr(2));
        EXPECT_GT(n, last[w]);
        last[w] = n;
    }
    EXPECT_TRUE(takeQueuedLogLines().empty());
}

} // namespace
