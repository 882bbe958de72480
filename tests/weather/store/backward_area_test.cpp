/*
 * Checks the backward area records, which follow the live keys by index: how keys map to records,
 * how copyLiveWeatherToBackwardArea takes the live table over while leaving station distance and
 * heading as they were, and what an emptied or cleared live table passes on. The fixture clears
 * the live maps and resets every record before and after each test, so no values carry over
 * between tests.
 */
#include "weather/store/weather_store.h"

#include <gtest/gtest.h>

namespace {

constexpr std::size_t backwardMetar = backwardAreaIndex("METAR");
constexpr std::size_t backwardLatitude = backwardAreaIndex("LATITUDE");
constexpr std::size_t backwardDistance = backwardAreaIndex("STATIONDISTANCE");
constexpr std::size_t backwardHeading = backwardAreaIndex("STATIONHEADING");

// Every live entry gets a text and a value of its own.
void fillLiveTable(const std::string& area) {
    WeatherDraft draft;
    takeWeatherDraft(liveWeatherTable, draft);
    // Values run from i + 1, so no entry holds the 0 a cleared table leaves; LATITUDE at index 3
    // gets 4.
    for (std::uint32_t i = 0; i < liveWeatherKeyCount; ++i)
        draftEntry(draft, liveWeatherKeys[i]) =
            WeatherValue{area + " " + std::string(liveWeatherKeys[i]), static_cast<float>(i + 1)};
    publishWeatherDraft(draft);
}

class BackwardAreaWeather : public ::testing::Test {
protected:
    void SetUp() override {
        clearLiveWeatherMapsTask();
        backwardAreaWeather.fill(WeatherValue{});
    }
    // Resetting again on the way out keeps these globals clean for tests in other files.
    void TearDown() override { SetUp(); }
};

TEST_F(BackwardAreaWeather, RecordsFollowTheLiveKeysButCirrus) {
    for (std::size_t i = 0; i < backwardAreaRecordCount; ++i)
        EXPECT_EQ(backwardAreaIndex(liveWeatherKeys[i]), i);
    EXPECT_EQ(&backwardAreaRecord(backwardMetar), &backwardAreaWeather[0]);

    // A key with no record reaches a spare record and is reported, at run time.
    const std::uint32_t unknownBefore = unknownWeatherKeyCount(liveWeatherTable);
    const std::string cirrus = "CIRRUSCLOUDTYPE";
    // The unknown key lands on the spare record; the loop below shows that no real record took the
    // text.
    WeatherValue& spare = backwardAreaRecord(backwardAreaIndex(cirrus));
    spare.text = "written";
    EXPECT_EQ(unknownWeatherKeyCount(liveWeatherTable), unknownBefore + 1);
    for (const WeatherValue& record : backwardAreaWeather)
        EXPECT_EQ(record.text, "");
}

TEST_F(BackwardAreaWeather, AnAreaChangeKeepsThePreviousAreaAndEmptiesTheLiveTexts) {
    // Set before the copy, so the assertions after it show that the copy leaves these two records
    // alone.
    backwardAreaWeather[backwardDistance] = WeatherValue{"30 NM", 30.0f};
    backwardAreaWeather[backwardHeading] = WeatherValue{"270", 270.0f};
    fillLiveTable("first");

    copyLiveWeatherToBackwardArea();
    // Only the texts go; the values stay, as the LATITUDE check shows.
    emptyWeatherTexts(liveWeatherTable);

    for (std::size_t i = 0; i < backwardAreaRecordCount; ++i) {
        if (i == backwardDistance || i == backwardHeading)
            continue;
        EXPECT_EQ(backwardAreaWeather[i].text, "first " + std::string(liveWeatherKeys[i]));
        EXPECT_EQ(backwardAreaWeather[i].value, static_cast<float>(i + 1));
    }
    EXPECT_EQ(backwardAreaWeather[backwardDistance].text, "30 NM");
    EXPECT_EQ(backwardAreaWeather[backwardHeading].value, 270.0f);
    EXPECT_EQ(viewWeather(liveWeatherHandle("METAR")).text, "");
    EXPECT_EQ(viewWeather(liveWeatherHandle("LATITUDE")).value, static_cast<float>(4));

    // A second change before any fetch completed copies the emptied texts and the kept values.
    copyLiveWeatherToBackwardArea();
    EXPECT_EQ(backwardAreaWeather[backwardMetar].text, "");
    EXPECT_EQ(backwardAreaWeather[backwardLatitude].value, static_cast<float>(4));
}

TEST_F(BackwardAreaWeather, SwitchingLiveWeatherOffEmptiesAllButDistanceAndHeading) {
    fillLiveTable("first");
    copyLiveWeatherToBackwardArea();
    // Set after the first copy, so only the second copy could have overwritten it.
    backwardAreaWeather[backwardDistance] = WeatherValue{"30 NM", 30.0f};

    clearWeatherTable(liveWeatherTable);
    copyLiveWeatherToBackwardArea();

    for (std::size_t i = 0; i < backwardAreaRecordCount; ++i) {
        if (i == backwardDistance || i == backwardHeading)
            continue;
        EXPECT_EQ(backwardAreaWeather[i].text, "");
        EXPECT_EQ(backwardAreaWeather[i].value, 0.0f);
    }
    EXPECT_EQ(backwardAreaWeather[backwardDistance].text, "30 NM");
}

} // namespace
