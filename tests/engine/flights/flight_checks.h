#pragma once
// Checks shared by the flights of the real plug-in.

#include "simulator_install.h"

#include <gtest/gtest.h>

// The flight ended normally: no host error, no exception out of the plug-in, no simulator call
// from a worker thread.
inline void expectCleanFlight(const SimulatorInstall::Flight& flight) {
    EXPECT_EQ(flight.exitCode, 0) << flight.output;
    EXPECT_TRUE(flight.report.value("errors", nlohmann::json::array()).empty())
        << flight.report["errors"].dump();
    EXPECT_TRUE(flight.report.value("off_thread_calls", nlohmann::json::object()).empty())
        << flight.report["off_thread_calls"].dump();
}
