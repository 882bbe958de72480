// The host tells the workers of the process from its own threads and the libraries': the flights
// that hold their frames until every download has ended rely on it.

#include "host_fixture.h"

#include "support/temp_sim_root.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

namespace {

// A bound against a hang only: a released thread ends at once.
constexpr double endingBoundSeconds = 60.0;

using WorkerThreads = HostTest;

TEST_F(WorkerThreads, ThreadsStartedFromTheMainThreadOrAWorkerCountUntilTheyEnd) {
    const std::filesystem::path replies = makeTempFolder("worker-threads");
    simhost::startWeatherService(replies.string()); // its threads are the host's
    EXPECT_EQ(simhost::workerThreads(), 0u);

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> bothRun;
    std::thread worker([released, &bothRun] {
        std::thread inner([released] { released.wait(); });
        bothRun.set_value();
        released.wait();
        inner.join();
    });
    bothRun.get_future().wait();
    EXPECT_EQ(simhost::workerThreads(), 2u);
    // Still running at the bound.
    EXPECT_FALSE(simhost::waitForWorkers(0.01));

    release.set_value();
    EXPECT_TRUE(simhost::waitForWorkers(endingBoundSeconds));
    EXPECT_EQ(simhost::workerThreads(), 0u);
    worker.join();
    simhost::stopWeatherService();
    std::filesystem::remove_all(replies);
}

// A kept worker between tasks, as a plug-in's pool has: named "... idle", it counts only while
// it is awake, so that a flight waits for a task just handed to it but not for the wait itself.
TEST_F(WorkerThreads, AKeptIdleWorkerCountsOnlyWhileAwake) {
    std::mutex mutex;
    std::condition_variable wake;
    bool handed = false; // guarded by mutex
    bool quit = false;   // guarded by mutex
    std::atomic<bool> release{false};
    std::thread kept([&] {
        pthread_setname_np(pthread_self(), "kept idle");
        std::unique_lock<std::mutex> lock(mutex);
        while (!quit) {
            wake.wait(lock, [&] { return handed || quit; });
            if (handed) {
                handed = false;
                lock.unlock();
                // Awake and never asleep until released, however the machine schedules it.
                while (!release.load()) {
                }
                lock.lock();
            }
        }
    });
    // Counted until it has gone to sleep in its wait.
    EXPECT_TRUE(simhost::waitForWorkers(endingBoundSeconds));
    EXPECT_EQ(simhost::workerThreads(), 0u);

    {
        std::lock_guard<std::mutex> lock(mutex);
        handed = true;
    }
    wake.notify_one();
    EXPECT_EQ(simhost::workerThreads(), 1u);
    release = true;
    EXPECT_TRUE(simhost::waitForWorkers(endingBoundSeconds));

    {
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
    }
    wake.notify_one();
    kept.join();
}

} // namespace
