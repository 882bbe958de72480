// Exceptions never leave a simulator callback: the guard returns the fallback and logs a line.

#include "simdata/callback_guard.h"
#include "simhost.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(CallbackGuard, ReturnsTheBodysResultOrTheFallbackWithOneLogLine) {
    simhost::reset();
    // No exception: the body's value comes back and nothing is logged.
    EXPECT_EQ(guardCallback("a handler", 0, [] { return 7; }), 7);
    EXPECT_TRUE(simhost::logLines().empty());

    EXPECT_EQ(
        guardCallback("onPluginCommand", 1, []() -> int { throw std::runtime_error("no window"); }),
        1);
    // A thrown non-standard value still yields the fallback, logged as "unknown exception".
    EXPECT_EQ(guardCallback("mainFlightLoop", -1.0f, []() -> float { throw 42; }), -1.0f);
    bool ran = false;
    // The form without a fallback runs the body; ran proves it ran before its throw was caught.
    guardCallback("XPluginStop", [&] {
        ran = true;
        throw std::logic_error("late");
    });
    EXPECT_TRUE(ran);

    const auto lines = simhost::logLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Cirelumo: onPluginCommand failed: no window");
    EXPECT_EQ(lines[1], "Cirelumo: mainFlightLoop failed: unknown exception");
    EXPECT_EQ(lines[2], "Cirelumo: XPluginStop failed: late");
    // Cleared again so these three lines do not reach later tests.
    simhost::reset();
}
