// Background tasks: one per kind at a time, never waited for by a launch, all ended by one call;
// each kind on a worker kept between its tasks, so that a launch starts no thread.

#include "core/background_tasks.h"
#include "core/log_queue.h"
#include "simhost.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <thread>

namespace {

// A bound against a hang only.
constexpr double boundSeconds = 60.0;

constexpr TaskKind everyKind[] = {
    TaskKind::SettingsSave,    TaskKind::TableClearing, TaskKind::LiveWeatherDownload,
    TaskKind::DepartureLookup, TaskKind::ArrivalLookup, TaskKind::AlternateLookup,
    TaskKind::ReportExport,
};

std::set<pid_t> threadsOfTheProcess() {
    std::set<pid_t> tids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        tids.insert(static_cast<pid_t>(std::stoi(task.path().filename().string())));
    }
    return tids;
}

// True once none of the threads is left (an ended thread leaves the listing a moment after its
// join has returned).
bool threadsGone(const std::set<pid_t>& threads) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(boundSeconds);
    for (;;) {
        const std::set<pid_t> now = threadsOfTheProcess();
        bool left = false;
        for (const pid_t tid : threads) {
            left = left || now.count(tid) != 0;
        }
        if (!left) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string nameOfThisThread() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

struct TaskRun {
    pid_t tid = 0;
    std::string name;
};

// The thread a task of the kind ran on, and its name while it ran.
TaskRun runOnce(TaskKind kind) {
    TaskRun run;
    EXPECT_TRUE(launchTask(kind, [&run] { run = TaskRun{gettid(), nameOfThisThread()}; }));
    waitForTask(kind);
    return run;
}

TEST(BackgroundTasks, EachKindRunsOnAWorkerKeptFromTheStartSoThatNoLaunchStartsAThread) {
    finishAllTasks();
    const std::set<pid_t> before = threadsOfTheProcess();
    ASSERT_TRUE(startTaskWorkers());
    const std::set<pid_t> withWorkers = threadsOfTheProcess();
    std::set<pid_t> started;
    for (const pid_t tid : withWorkers) {
        if (before.count(tid) == 0) {
            started.insert(tid);
        }
    }
    EXPECT_EQ(started.size(), static_cast<std::size_t>(taskKindCount));

    std::set<pid_t> workers;
    for (const TaskKind kind : everyKind) {
        const TaskRun first = runOnce(kind);
        const TaskRun second = runOnce(kind);
        EXPECT_EQ(second.tid, first.tid) << static_cast<int>(kind);
        EXPECT_EQ(started.count(first.tid), 1u) << "not one of the started workers";
        workers.insert(first.tid);
        // Named as the thread that started the workers, as a thread started for it would be.
        EXPECT_EQ(first.name, nameOfThisThread());
    }
    EXPECT_EQ(workers.size(), static_cast<std::size_t>(taskKindCount)) << "a worker per kind";
    for (const pid_t tid : threadsOfTheProcess()) {
        EXPECT_EQ(withWorkers.count(tid), 1u) << "a thread started after the workers";
    }

    // The stop ends and joins them; a later launch starts its kind's worker again.
    finishAllTasks();
    EXPECT_TRUE(threadsGone(workers));
    const TaskRun again = runOnce(TaskKind::ReportExport);
    EXPECT_EQ(workers.count(again.tid), 0u);
    finishAllTasks();
}

// What a flight that holds its frames until the workers are done sees: a kept worker counts from
// its task's launch until the task has ended and the worker is back asleep in its wait, and not
// at all while it waits.
TEST(BackgroundTasks, AWorkerCountsForTheHostFromItsLaunchUntilItWaitsAgain) {
    ASSERT_TRUE(startTaskWorkers());
    ASSERT_TRUE(simhost::waitForWorkers(boundSeconds));
    EXPECT_EQ(simhost::workerThreads(), 0u);

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    ASSERT_TRUE(launchTask(TaskKind::LiveWeatherDownload, [released] { released.wait(); }));
    EXPECT_EQ(simhost::workerThreads(), 1u);
    release.set_value();
    EXPECT_TRUE(simhost::waitForWorkers(boundSeconds));
    EXPECT_FALSE(taskRunning(TaskKind::LiveWeatherDownload));

    // A task that ends at once: whenever the host sees no worker, the task has ended, however
    // soon or late its worker got to it.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(launchTask(TaskKind::ReportExport, [] {}));
        const bool seen = simhost::workerThreads() > 0;
        EXPECT_TRUE(seen || !taskRunning(TaskKind::ReportExport));
        EXPECT_TRUE(simhost::waitForWorkers(boundSeconds));
        EXPECT_FALSE(taskRunning(TaskKind::ReportExport));
    }
    finishAllTasks();
}

TEST(BackgroundTasks, ALaunchWhileTheKindRunsIsRefusedWithoutWaiting) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    ASSERT_TRUE(launchTask(TaskKind::ReportExport, [released] { released.wait(); }));
    EXPECT_TRUE(taskRunning(TaskKind::ReportExport));
    int secondRuns = 0;
    EXPECT_FALSE(launchTask(TaskKind::ReportExport, [&secondRuns] { ++secondRuns; }));
    // Nothing to run: refused, and the kind stays free.
    EXPECT_FALSE(launchTask(TaskKind::SettingsSave, nullptr));
    EXPECT_FALSE(taskRunning(TaskKind::SettingsSave));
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

// The stop may come before the worker has taken its task: the task still runs (seeing the stop),
// so that its kind is left free and what it owns is released.
TEST(BackgroundTasks, ATaskLaunchedJustBeforeTheStopStillRunsAndEndsItsKind) {
    for (int i = 0; i < 20; ++i) {
        bool ran = false;
        ASSERT_TRUE(launchTask(TaskKind::DepartureLookup, [&ran] { ran = true; }));
        finishAllTasks();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(taskRunning(TaskKind::DepartureLookup));
    }
}

// A process that never stops its tasks (a unit test) leaves no worker at its exit: a task still
// running is asked to end, and every worker is joined before the records it works on go.
TEST(BackgroundTasksDeathTest, AProcessThatNeverStopsItsTasksExitsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            startTaskWorkers();
            launchTask(TaskKind::LiveWeatherDownload, [] {
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (!taskStopRequested()) {
                    if (std::chrono::steady_clock::now() >= end) {
                        std::_Exit(3); // never asked to end
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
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
