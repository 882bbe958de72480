// The disable and the stop in process: neither returns while the table clearing that a full reset
// started is still running, so no worker outlives the plug-in's enabled life or its library.

#include "XPLMDefs.h"
#include "core/background_tasks.h"
#include "core/plugin_state.h"
#include "plugin/full_reset.h"
#include "plugin/time_nudge.h"
#include "plugin/ui_requests.h"
#include "simdata/simdata.h"
#include "simhost.h"
#include "support/temp_sim_root.h"
#include "weather/store/weather_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

PLUGIN_API void XPluginDisable(void);
PLUGIN_API void XPluginStop(void);

namespace {

// Holds the live table's lock, which the clearing task takes last, so that the task cannot end
// before release(); released() tells whether that has happened.
class HeldLiveTable {
public:
    HeldLiveTable() {
        std::promise<void> locked;
        std::future<void> isLocked = locked.get_future();
        holder_ = std::thread([this, &locked] {
            std::unique_lock<std::mutex> lock(liveWeatherTable.mutex);
            locked.set_value();
            // Long past what the entry point has left to do once it stops waiting for the task.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            released_ = true;
        });
        isLocked.wait();
    }
    ~HeldLiveTable() { holder_.join(); }
    HeldLiveTable(const HeldLiveTable&) = delete;
    HeldLiveTable& operator=(const HeldLiveTable&) = delete;

    bool released() const { return released_; }

private:
    std::atomic<bool> released_{false};
    std::thread holder_;
};

class TeardownTasks : public ::testing::Test {
protected:
    void SetUp() override {
        simhost::reset();
        pluginState = PluginState{};
        datarefLookupFlightLoop(0, 0, 0, nullptr);
    }
    void TearDown() override {
        waitForTask(TaskKind::TableClearing);
        unregisterOwnDatarefs();
        weatherRegenRequest = 0;
        pluginState = PluginState{};
        simhost::reset();
    }

    TempSimRoot root; // the settings saves land in its plug-in folder
};

TEST_F(TeardownTasks, DisableWaitsForTheTableClearingOfItsReset) {
    writeWeather(liveWeatherTable, "METAR", "LSZH 121250Z 24008KT", 1.0f);
    {
        HeldLiveTable held;
        XPluginDisable();
        EXPECT_TRUE(held.released());
    }
    EXPECT_EQ(viewWeather(liveWeatherTable, "METAR").text, "");
    EXPECT_EQ(pluginState.turnedOff, 1);
}

TEST_F(TeardownTasks, StopWaitsForATableClearingStillRunning) {
    writeWeather(liveWeatherTable, "METAR", "LSZH 121250Z 24008KT", 1.0f);
    {
        HeldLiveTable held;
        resetAll(); // a turn-off, say, just before the simulator stops the plug-in
        XPluginStop();
        EXPECT_TRUE(held.released());
    }
    EXPECT_EQ(viewWeather(liveWeatherTable, "METAR").text, "");
}

} // namespace
