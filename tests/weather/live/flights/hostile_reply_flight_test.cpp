// The real plug-in disabled, and stopped, while a large reply (synthetic) keeps arriving over a
// slow network, and while one as large as the reply limit lets through decodes: a METAR reply of
// hundreds of thousands of reports, and a forecast holding millions of numbers. Read whole, the
// first takes seconds to arrive and each 0.25 to 2.2 s to decode; the transfer and the decode end
// when asked, so that the download holds the disable's frame and the stop a moment at most.

#include "weather/live/flights/plugin_flight.h"
#include "weather/live/reply_folder.h"

#include "harness/held_decode.h"
#include "harness/slow_socket_reads.h"
#include "support/fixture_text.h"
#include "support/limit_filling_replies.h"
#include "support/stop_bound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

enum class End { Disable, Stop };

std::string endName(End end) {
    return end == End::Disable ? "Disable" : "Stop";
}

// A flight whose first download brings the large reply, put in the reply folder in place of the
// file named. In real time, so that the download's wait for its replies, on the plug-in's clock,
// lasts as long as their transfer may on a busy machine. Settings.json is read-only: neither the
// disable nor the stop saves the settings, whose flush to a busy disk alone can take longer than
// the bound.
class LargeReplyFlight {
public:
    LargeReplyFlight(const char* file, const std::function<std::string(const std::string&)>& fill) {
        const fs::path path = replies_.path() / file;
        writeTextFile(path, fill(readTextFile(path)));
        flight_ = std::make_unique<PluginFlight>(replies_.path().string(), liveSettings(true),
                                                 realTimePace);
        fs::permissions(flight_->root().pluginFile("Settings.json"), fs::perms::owner_read,
                        fs::perm_options::replace);
    }

    // Frames until reached() holds; false when 120 simulated seconds passed first.
    bool runUntil(const std::function<bool()>& reached) const {
        while (!reached()) {
            if (simhost::elapsedSeconds() > 120.0) {
                return false;
            }
            flight_->frame();
        }
        return true;
    }

    // Disables the plug-in as a scenario event, inside a frame, whose plug-in time is measured; or
    // stops it, which the simulator does by disabling it first, and times the whole unload.
    // Returns the milliseconds it took.
    double end(End end) const {
        if (end == End::Disable) {
            const double disableMs = flight_->disableInAFrame();
            EXPECT_FALSE(simhost::plugins().front().enabled);
            return disableMs;
        }
        const Clock::time_point start = Clock::now();
        simhost::unloadPlugins();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

private:
    ReplyFolder replies_;
    std::unique_ptr<PluginFlight> flight_;
};

// Half-way through each large reply, the number whose reading the test holds.
constexpr const char* halfWayMarker = "31415.926";

struct DecodeCase {
    End end;
    const char* what;
    const char* file; // in the reply folder
    std::string (*fill)(const std::string& reply);
};

// Every report's raw text, and every number of the forecast, is read as a number: the readings
// after the hold tell how far the decode went on.
const DecodeCase decodeCases[] = {
    {End::Disable, "MetarReports", "metar/LSZH.xml",
     [](const std::string& r) {
         return metarReportsFilling(r, replySizeLimit, "1", halfWayMarker);
     }},
    {End::Disable, "ForecastNumbers", "forecast.json",
     [](const std::string& f) { return forecastFilled(f, replySizeLimit, "0.5", halfWayMarker); }},
    {End::Stop, "MetarReports", "metar/LSZH.xml",
     [](const std::string& r) {
         return metarReportsFilling(r, replySizeLimit, "1", halfWayMarker);
     }},
    {End::Stop, "ForecastNumbers", "forecast.json",
     [](const std::string& f) { return forecastFilled(f, replySizeLimit, "0.5", halfWayMarker); }},
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << endName(c.end) << c.what;
}
void PrintTo(End end, std::ostream* out) {
    *out << endName(end);
}

class LargeReplyDecode : public ::testing::TestWithParam<DecodeCase> {};

// The decode is held at the number half-way through its reply until the disable or the stop joins
// its worker, after raising the stop request: it is certainly half-way when asked to end, however
// fast the machine.
TEST_P(LargeReplyDecode, TheDisableOrTheStopEndsItHalfWayAtOnce) {
    const DecodeCase& c = GetParam();
    const HeldDecode held(halfWayMarker);
    const LargeReplyFlight flight(c.file, c.fill);
    ASSERT_TRUE(flight.runUntil([&held] { return held.held(); }));
    const double endMs = flight.end(c.end);
    std::cout << endName(c.end) << c.what << ": the end took " << endMs << " ms, "
              << held.readingsAfterTheHold() << " numbers read after it was asked\n";
    ASSERT_TRUE(held.releasedByTheJoin());
    // Up to the decode's next look at the stop request: a few hundred numbers at most, where the
    // rest of the reply holds hundreds of thousands.
    EXPECT_LT(held.readingsAfterTheHold(), 1000u);
    EXPECT_LT(endMs, stopBoundMs);
    expectCleanFlight();
}

std::string decodeCaseName(const ::testing::TestParamInfo<DecodeCase>& param) {
    return endName(param.param.end) + param.param.what;
}

INSTANTIATE_TEST_SUITE_P(Replies, LargeReplyDecode, ::testing::ValuesIn(decodeCases),
                         decodeCaseName);

// 12 MiB arriving at 15 ms a read of at most 16 KiB: at least 768 reads, 11.5 s.
constexpr std::size_t arrivingBytes = 12u << 20;
// Held until the transfer is asked to end: well into the body, far from its end.
constexpr std::uint64_t heldRead = 40;

class LargeReplyArriving : public ::testing::TestWithParam<End> {};

// One call into libcurl reads piece after piece while they keep coming; each piece looks at the
// stop request, so the transfer ends within the read under way. The read is held until the disable
// or the stop asks the transfer to end (abandoned first, then the stop, then the wake-up), so that
// it is asked half-way through one of libcurl's bursts of reads on any machine; a transfer that
// looked only between bursts reads on to the burst's end, tens of reads.
TEST_P(LargeReplyArriving, TheDisableOrTheStopEndsItsTransferAtOnce) {
    const End end = GetParam();
    const LargeReplyFlight flight("metar/LSZH.xml", [](const std::string& reply) {
        return metarReportsFilling(reply, arrivingBytes);
    });
    const SlowSocketReads slow(portOfUrl(simhost::weatherServiceUrl().c_str()),
                               std::chrono::milliseconds(15), heldRead);
    ASSERT_TRUE(flight.runUntil([&slow] { return slow.held(); }));
    const double endMs = flight.end(end);
    std::cout << endName(end) << " while the reply arrived: the end took " << endMs << " ms, "
              << slow.readsAfterTheWake() << " reads begun after it was asked, "
              << slow.readsBegun() << " in all\n";
    ASSERT_TRUE(slow.releasedByAWake());
    // At most the one begun before the piece the held read brought was looked at.
    EXPECT_LE(slow.readsAfterTheWake(), 1u);
    EXPECT_LT(endMs, stopBoundMs);
    expectCleanFlight();
}

std::string arrivingCaseName(const ::testing::TestParamInfo<End>& param) {
    return endName(param.param);
}

INSTANTIATE_TEST_SUITE_P(Ends, LargeReplyArriving, ::testing::Values(End::Disable, End::Stop),
                         arrivingCaseName);

} // namespace
