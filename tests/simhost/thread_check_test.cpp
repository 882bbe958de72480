/*
 * Checks that host API calls from a thread other than the main one are refused: lookups give null,
 * reads give zero, writes and log lines are dropped. Each refused call is tallied under its
 * function name, and a reset clears the tally.
 */
#include "host_fixture.h"

#include "XPLMDataAccess.h"
#include "XPLMUtilities.h"

#include <thread>

namespace {

using ThreadCheck = HostTest;

TEST_F(ThreadCheck, CallsFromAnotherThreadAreCountedAndRefused) {
    XPLMDataRef zulu = XPLMFindDataRef("sim/time/zulu_time_sec");
    // Starting from the real handle makes the later null check show that the worker's lookup was
    // refused.
    XPLMDataRef found = zulu;
    // Starting at -1 shows that the refused read returned zero rather than leaving the variable
    // alone.
    float read = -1;
    std::thread worker([&] {
        found = XPLMFindDataRef("sim/time/zulu_time_sec");
        read = XPLMGetDataf(zulu);
        XPLMSetDataf(zulu, 1.0f);
        XPLMDebugString("from a worker\n");
        XPLMDebugString("again\n");
    });
    worker.join();
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(read, 0.0f);
    // 43200 s is the zulu time at the start, so the worker's write of 1.0 was dropped.
    EXPECT_EQ(simhost::getValue("sim/time/zulu_time_sec"), 43200);
    EXPECT_TRUE(simhost::logLines().empty());
    const std::map<std::string, std::uint64_t> expected = {
        {"XPLMDebugString", 2}, {"XPLMFindDataRef", 1}, {"XPLMGetDataf", 1}, {"XPLMSetDataf", 1}};
    EXPECT_EQ(simhost::offThreadCalls(), expected);
    EXPECT_EQ(simhost::report()["off_thread_calls"]["XPLMDebugString"], 2);
    // Main-thread calls are not counted, and a reset starts the count afresh.
    XPLMGetDataf(zulu);
    EXPECT_EQ(simhost::offThreadCalls().size(), 4u);
    simhost::reset();
    EXPECT_TRUE(simhost::offThreadCalls().empty());
}

} // namespace
