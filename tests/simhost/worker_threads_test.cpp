// The host tells the workers of the process from its own threads and the libraries': the flights
// that hold their frames until every download has ended rely on it.

#include "host_fixture.h"

#include "support/temp_sim_root.h"

#include <filesystem>
#include <future>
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

} // namespace
