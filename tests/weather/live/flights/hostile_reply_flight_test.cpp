// The real plug-in disabled, and stopped, while it decodes a reply as large as the reply limit lets
// through (synthetic): a METAR reply of hundreds of thousands of reports, and a forecast holding
// millions of numbers. Each took 0.25 to 2.2 s to decode in full; the decode ends when asked, so
// that the download holds the disable's frame and the stop a moment at most.

#include "weather/live/flights/plugin_flight.h"
#include "weather/live/reply_folder.h"

#include "support/fixture_text.h"
#include "support/limit_filling_replies.h"
#include "support/stop_bound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct LargeReply {
    const char* what;
    const char* file; // in the reply folder
    std::string (*fill)(const std::string& reply);
};

const LargeReply largeReplies[] = {
    {"a METAR reply of reports up to the limit", "metar/LSZH.xml", metarReportsFillingTheLimit},
    {"a forecast of numbers up to the limit", "forecast.json", forecastFilledToTheLimit},
};

bool traced(const PluginFlight& flight, const std::string& code) {
    std::ifstream in(flight.root().pluginFile("clmDebugPP.txt"));
    for (std::string line; std::getline(in, line);) {
        if (line.find("-> " + code) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A flight whose first download brings the large reply, with the trace on to tell when its decode
// begins (and whether it ended). In real time, so that the download's wait for its replies, on the
// plug-in's clock, lasts as long as their transfer may on a busy machine. Settings.json is
// read-only: neither the disable nor the stop saves the settings, whose flush to a busy disk alone
// can take longer than the bound.
class LargeReplyFlight {
public:
    explicit LargeReplyFlight(const LargeReply& large) {
        const fs::path file = replies_.path() / large.file;
        writeTextFile(file, large.fill(readTextFile(file)));
        flight_ = std::make_unique<PluginFlight>(replies_.path().string(),
                                                 liveSettings(true, R"(,"enableTheDebugger":1)"),
                                                 realTimePace);
        fs::permissions(flight_->root().pluginFile("Settings.json"), fs::perms::owner_read,
                        fs::perm_options::replace);
    }

    PluginFlight& flight() { return *flight_; }

    // Frames until the decode of the first download has begun; false when it never did.
    bool runUntilTheDecodeBegins() {
        while (!traced(*flight_, "CLM0186S")) {
            if (simhost::elapsedSeconds() > 120.0) {
                return false;
            }
            flight_->frame();
        }
        return true;
    }

    // Whether the decode ran to its end, before or despite the disable or the stop.
    bool decodeEnded() const { return traced(*flight_, "CLM0186E"); }

private:
    ReplyFolder replies_;
    std::unique_ptr<PluginFlight> flight_;
};

TEST(LargeReplyFlight, ADisableWhileALargeReplyDecodesHoldsItsFrameBriefly) {
    for (const LargeReply& large : largeReplies) {
        SCOPED_TRACE(large.what);
        LargeReplyFlight flight(large);
        ASSERT_TRUE(flight.runUntilTheDecodeBegins());
        // The disable comes as a scenario event, inside a frame, whose plug-in time is measured.
        simhost::startScenario(nlohmann::json{
            {"events", {{{"at", simhost::elapsedSeconds()}, {"plugin", "disable"}}}}});
        flight.flight().frame();
        ASSERT_FALSE(simhost::plugins().front().enabled);
        const double disableMs = simhost::frameTimesUs().back() / 1000.0;
        std::cout << large.what << ": the disable's frame took " << disableMs << " ms"
                  << (flight.decodeEnded() ? ", the decode ran to its end"
                                           : ", the decode was stopped")
                  << "\n";
        EXPECT_LT(disableMs, stopBoundMs);
        expectCleanFlight();
    }
}

// The simulator stops a plug-in by disabling it first; the whole unload is timed.
TEST(LargeReplyFlight, AStopWhileALargeReplyDecodesEndsSoon) {
    using Clock = std::chrono::steady_clock;
    for (const LargeReply& large : largeReplies) {
        SCOPED_TRACE(large.what);
        LargeReplyFlight flight(large);
        ASSERT_TRUE(flight.runUntilTheDecodeBegins());
        const Clock::time_point start = Clock::now();
        simhost::unloadPlugins();
        const double stopMs =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::cout << large.what << ": the stop and unload took " << stopMs << " ms"
                  << (flight.decodeEnded() ? ", the decode ran to its end"
                                           : ", the decode was stopped")
                  << "\n";
        EXPECT_LT(stopMs, stopBoundMs);
        expectCleanFlight();
    }
}

} // namespace
