#pragma once
// A fresh simulated world and fresh engine records for every test: no handles, no own datarefs,
// snapshots at their load values, debugger setting off.

#include "core/main_thread.h"
#include "cycle/engine_cycle.h"
#include "engine/engine.h"
#include "settings/settings_values.h"
#include "simdata/simdata.h"
#include "simhost.h"

#include <gtest/gtest.h>

inline void resetEngineRecords() {
    unregisterOwnDatarefs();
    datarefHandles = DatarefHandles{};
    liveSnapshot = LiveSnapshot{};
    baselineSnapshot = BaselineSnapshot{};
    baselineTaken = 0;
    settingsValues.enableTheDebugger = 0;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        simhost::reset();
        markMainThread();
        resetEngineRecords();
    }
    void TearDown() override {
        resetEngineRecords();
        simhost::reset();
    }

    // What the first frame after start does: own datarefs registered, every handle resolved.
    static void resolveHandles() { datarefLookupFlightLoop(0.0f, 0.0f, 1, nullptr); }

    static void setFlightTime(double seconds) {
        simhost::setValue("sim/time/total_flight_time_sec", seconds);
    }
};
