// Built also with ThreadSanitizer: the live weather worker and the three airport lookups decode and
// publish at the same time while the main thread reads the tables and formats its own texts.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "support/fixture_text.h"
#include "support/test_paths.h"
#include "weather/decode/decode.h"
#include "weather/store/weather_store.h"

namespace {

// All fixtures of this test live in the metar-xml folder; only the file name varies.
std::string readFixture(const std::string& name) {
    return readFixtureText("metar-xml/" + name);
}

// Takes the report between the raw_text tags, which is what a table's METAR entry holds once that
// reply is published.
std::string rawTextOf(const std::string& reply) {
    const std::string open = "<raw_text>";
    const std::size_t begin = reply.find(open) + open.size();
    return reply.substr(begin, reply.find("</raw_text>") - begin);
}

using StationParser = bool (*)(const std::string&, const SettingsValues&, WeatherDraft&);

TEST(DecodeThreads, WorkersDecodeAndPublishWhileTheMainThreadReads) {
    const std::string replies[2] = {readFixture("reassembled_gust_heavy_rain_KONP.xml"),
                                    readFixture("wrapped_tsra_cb_KEWR.xml")};
    // The empty text is allowed because a table may be read before its first publish; any other
    // text would mean a torn or mixed report.
    const std::set<std::string> reports = {"", rawTextOf(replies[0]), rawTextOf(replies[1])};
    SettingsValues settings; // the copy each task takes when it starts
    settings.onControlUseNOAAWhenAvailable = 1;
    constexpr int rounds = 60;

    // The live worker alternates the two replies by round parity, publishing after every decode.
    auto liveWorker = std::async(std::launch::async, [&] {
        WeatherDraft draft;
        for (int round = 0; round < rounds; ++round) {
            takeWeatherDraft(liveWeatherTable, draft);
            LiveDecodeFlags flags;
            decodeLiveMetarStep(replies[round % 2], settings, draft, flags);
            publishWeatherDraft(draft);
        }
    });
    const StationParser parsers[3] = {parseDepartureMetar, parseArrivalMetar, parseAlternateMetar};
    std::vector<std::future<void>> lookups;
    for (int station = 0; station < 3; ++station) {
        // station is captured by value so each lookup keeps its own index, while the shared
        // replies and settings are captured by reference.
        lookups.push_back(std::async(std::launch::async, [&, station] {
            WeatherDraft draft;
            for (int round = 0; round < rounds; ++round) {
                // Offsetting by the station index puts neighbouring stations out of phase, so
                // different reports are published at the same moment.
                parsers[station](replies[(round + station) % 2], settings, draft);
                publishWeatherDraft(draft);
            }
        }));
    }

    // The main thread meanwhile: the window's reads and its own formatting.
    WeatherTable* tables[4] = {&liveWeatherTable, &departureStationTable, &arrivalStationTable,
                               &alternateStationTable};
    int unexpected = 0;
    for (int frame = 0; frame < 4 * rounds; ++frame) {
        for (WeatherTable* table : tables) {
            // Every frame reads all four tables while the workers may be publishing into them.
            if (reports.count(viewWeather(*table, "METAR").text) == 0) {
                ++unexpected;
            }
        }
        if (formatPressureFromInHg(29.92f) != "1013 hPa | 29.92 inHg" ||
            formatDistanceNmKm(10.0f) != "10.00 NM | 18.52 KM") {
            ++unexpected;
        }
    }
    // get waits for each worker and rethrows anything it threw, before the final tables are
    // inspected.
    liveWorker.get();
    for (auto& lookup : lookups) {
        lookup.get();
    }
    EXPECT_EQ(unexpected, 0);

    // Each table holds the whole last report its worker decoded.
    EXPECT_EQ(viewWeather(liveWeatherTable, "ICAO").text, "KEWR");
    // In the last round, 59, the live worker decoded replies[59 % 2], which is replies[1], the
    // KEWR report.
    EXPECT_EQ(viewWeather(liveWeatherTable, "CLOUDCOVERAGE02").text, "BKN");
    // Station s last decoded replies[(59 + s) % 2]: departure 1 (KEWR), arrival 0 (KONP) and
    // alternate 1 (KEWR).
    EXPECT_EQ(viewWeather(departureStationTable, "ICAO").text, "KEWR");
    EXPECT_EQ(viewWeather(arrivalStationTable, "ICAO").text, "KONP");
    EXPECT_EQ(viewWeather(arrivalStationTable, "TOTALCLOUDSCOVERAGE").text,
              "OVC at 500 ft AGL | 700 ft MSL");
    EXPECT_EQ(viewWeather(alternateStationTable, "ICAO").text, "KEWR");
}

} // namespace
