// Task slots: a launch while the previous task runs is refused without waiting.

#include "core/task_slot.h"

#include <gtest/gtest.h>

#include <future>

namespace {

TEST(TaskSlot, RefusesWhileRunningAndAcceptsOnceEnded) {
    TaskSlot slot;
    EXPECT_FALSE(taskRunning(slot));
    EXPECT_FALSE(finishTask(slot));

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The first task blocks on the shared future, so the slot is still busy when the second launch
    // is tried. That launch returns false at once and its body never runs.
    ASSERT_TRUE(launchTask(slot, [released] {
        released.wait();
        return true;
    }));
    EXPECT_TRUE(taskRunning(slot));
    int secondRuns = 0;
    EXPECT_FALSE(launchTask(slot, [&secondRuns] {
        ++secondRuns;
        return true;
    }));
    release.set_value();
    // finishTask returns the task's own result, and false when nothing was launched.
    EXPECT_TRUE(finishTask(slot));
    EXPECT_EQ(secondRuns, 0);

    ASSERT_TRUE(launchTask(slot, [] { return false; }));
    EXPECT_FALSE(finishTask(slot));
    EXPECT_FALSE(taskRunning(slot));
}

TEST(TaskSlot, ATaskThatThrowsFinishesAsFalse) {
    TaskSlot slot;
    // A task that throws finishes as false instead of passing the exception on.
    ASSERT_TRUE(launchTask(slot, []() -> bool { throw 1; }));
    EXPECT_FALSE(finishTask(slot));
}

} // namespace
