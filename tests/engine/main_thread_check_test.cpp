// A simulator call from a worker thread stops a checking build at once, naming the call.

#include "engine_fixture.h"

#include "core/log_queue.h"

#include <thread>

namespace {

using MainThreadCheck = EngineTest;

// Only builds with CIRELUMO_CHECK_MAIN_THREAD are tested. EXPECT_DEATH runs the block in a child
// process, and the worker's dataref read must end it with a message that matches the given text.
TEST_F(MainThreadCheck, ADatarefReadFromAWorkerStopsACheckingBuild) {
#if CIRELUMO_CHECK_MAIN_THREAD
    resolveHandles();
    EXPECT_DEATH(
        {
            std::thread worker([] {
                float seconds = 0.0f;
                readDataref(datarefHandle(DatarefId::total_flight_time_sec), seconds);
            });
            worker.join();
        },
        "the dataref access was called off the simulator's main thread");
#else
    GTEST_SKIP() << "built without the main-thread check";
#endif
}

// A line queued from a worker stays out of the log until the main thread writes. That write sends
// the queued line first and its own second, and no off-thread simulator call is recorded.
TEST_F(MainThreadCheck, WorkersLinesReachTheLogOnlyWhenTheMainThreadWritesThem) {
    std::thread worker([] { queueLogLine("Cirelumo: from a worker"); });
    worker.join();
    EXPECT_TRUE(simhost::logLines().empty());
    writeSimulatorLog("Cirelumo: from the main thread");
    const std::vector<std::string> lines = simhost::logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Cirelumo: from a worker");
    EXPECT_EQ(lines[1], "Cirelumo: from the main thread");
    EXPECT_TRUE(simhost::offThreadCalls().empty());
}

} // namespace
