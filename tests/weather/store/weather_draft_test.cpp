/*
 * Tests the draft path of the weather store. takeWeatherDraft copies a table into a private
 * WeatherDraft, draftEntry and draftValue read and write that copy, and publishWeatherDraft writes
 * back the entries the draft changed. Until then, viewWeather still shows the old entries.
 * publishWeatherDraftIfCurrent publishes only when the expected generation equals the counter.
 * Each test works on a fresh copy of a store table.
 */
#include "weather/store/weather_store.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a new table with the same keys, new-entry value and open flag as the given store table,
// so no test touches the shared one.
std::unique_ptr<WeatherTable> freshCopyOf(const WeatherTable& table) {
    return std::make_unique<WeatherTable>(table.name, table.fixedKeys, table.fixedKeyCount,
                                          table.newEntryValue, table.acceptsNewKeys);
}

TEST(WeatherDraft, ReadersSeeNothingOfADraftUntilItIsPublished) {
    auto live = freshCopyOf(liveWeatherTable);
    const WeatherHandle metar = findWeatherHandle(*live, "METAR");
    const WeatherHandle temperature = findWeatherHandle(*live, "TEMPERATURE_GL");
    writeWeather(metar, "old report", 1.0f);

    WeatherDraft draft;
    // The draft starts as a copy of the table, which is why draftValue sees the text written
    // before it was taken.
    takeWeatherDraft(*live, draft);
    EXPECT_EQ(draftValue(draft, "METAR").text, "old report");
    draftEntry(draft, "METAR") = WeatherValue{"new report", 1.0f};
    draftEntry(draft, temperature) = WeatherValue{"14 C / 57 F", 14.0f};
    // A later step of the same decode reads what an earlier one wrote.
    EXPECT_EQ(draftValue(draft, temperature).value, 14.0f);

    EXPECT_EQ(viewWeather(metar).text, "old report");
    EXPECT_EQ(viewWeather(temperature).text, "");

    publishWeatherDraft(draft);
    EXPECT_EQ(viewWeather(metar).text, "new report");
    EXPECT_EQ(viewWeather(temperature).text, "14 C / 57 F");
    EXPECT_EQ(viewWeather(temperature).value, 14.0f);
}

TEST(WeatherDraft, PublishingKeepsEntriesTheDraftDidNotChange) {
    // The controller writes the station distance on the main thread while the decoder works.
    auto live = freshCopyOf(liveWeatherTable);
    WeatherDraft draft;
    takeWeatherDraft(*live, draft);
    // Written after the draft was taken, so the draft's copy of STATIONDISTANCE is stale;
    // publishing must keep this value because the draft never changed it.
    writeWeather(*live, "STATIONDISTANCE", "12 NM / 22 KM", 12.0f);
    draftEntry(draft, "ICAO") = WeatherValue{"EGLL", 1.0f};
    publishWeatherDraft(draft);

    EXPECT_EQ(viewWeather(*live, "STATIONDISTANCE").text, "12 NM / 22 KM");
    EXPECT_EQ(viewWeather(*live, "STATIONDISTANCE").value, 12.0f);
    EXPECT_EQ(viewWeather(*live, "ICAO").text, "EGLL");
}

TEST(WeatherDraft, AClearedDraftEmptiesTheWholeTableWhenPublished) {
    auto station = freshCopyOf(departureStationTable);
    for (std::uint32_t i = 0; i < stationWeatherKeyCount; ++i)
        writeWeather(WeatherHandle{station.get(), i}, "text", 2.0f);
    WeatherDraft draft;
    takeWeatherDraft(*station, draft);
    // Clearing marks every entry of the draft as changed, so publishing empties all of them, not
    // only METAR, which is written afterwards.
    clearWeatherDraft(draft);
    draftEntry(draft, "METAR") = WeatherValue{"KSFO 051756Z 29012KT 10SM FEW010 16/11 A3001", 0.0f};
    publishWeatherDraft(draft);
    for (std::uint32_t i = 1; i < stationWeatherKeyCount; ++i) {
        EXPECT_EQ(viewWeather(WeatherHandle{station.get(), i}).text, "");
        EXPECT_EQ(viewWeather(WeatherHandle{station.get(), i}).value, 0.0f);
    }
    EXPECT_EQ(viewWeather(*station, "METAR").text, "KSFO 051756Z 29012KT 10SM FEW010 16/11 A3001");
}

TEST(WeatherDraft, ASupersededDraftIsNotPublished) {
    auto live = freshCopyOf(liveWeatherTable);
    std::atomic<std::uint32_t> generation{4};
    WeatherDraft draft;
    takeWeatherDraft(*live, draft);
    draftEntry(draft, "ICAO") = WeatherValue{"LFPG", 1.0f};

    // With the counter at 5, a publish that expects 4 is refused and leaves ICAO empty; expecting
    // 5 publishes the same draft.
    generation = 5; // a new area was taken up meanwhile
    EXPECT_FALSE(publishWeatherDraftIfCurrent(draft, generation, 4));
    EXPECT_EQ(viewWeather(*live, "ICAO").text, "");

    EXPECT_TRUE(publishWeatherDraftIfCurrent(draft, generation, 5));
    EXPECT_EQ(viewWeather(*live, "ICAO").text, "LFPG");
}

TEST(WeatherDraft, MissingKeysFollowTheirTable) {
    auto live = freshCopyOf(liveWeatherTable);
    WeatherDraft liveDraft;
    takeWeatherDraft(*live, liveDraft);
    // The live table does not accept new keys, so a write to an unknown key reaches no entry and
    // draftValue reads it as empty; the table records two misses.
    draftEntry(liveDraft, "NOTAKEY") = WeatherValue{"nowhere", 8.0f};
    EXPECT_EQ(draftValue(liveDraft, "NOTAKEY").text, "");
    publishWeatherDraft(liveDraft);
    EXPECT_EQ(weatherEntryCount(*live), liveWeatherKeyCount);
    EXPECT_EQ(unknownWeatherKeyCount(*live), 2u);
    for (std::uint32_t i = 0; i < liveWeatherKeyCount; ++i)
        EXPECT_EQ(viewWeather(WeatherHandle{live.get(), i}).text, "");

    auto local = freshCopyOf(localWeatherTable);
    WeatherDraft localDraft;
    takeWeatherDraft(*local, localDraft);
    // The local table gains missing keys at its new-entry value 1.0, so the draft already holds
    // NOTAKEY and publishing adds it as one more entry.
    EXPECT_EQ(draftValue(localDraft, "NOTAKEY").value, 1.0f);
    draftEntry(localDraft, "NOTAKEY").text = "kept";
    publishWeatherDraft(localDraft);
    EXPECT_EQ(weatherEntryCount(*local), localWeatherKeyCount + 1);
    EXPECT_EQ(viewWeather(*local, "NOTAKEY").text, "kept");
    EXPECT_EQ(viewWeather(*local, "NOTAKEY").value, 1.0f);
}

TEST(WeatherDraft, AHandleOfAnotherTableReachesNothing) {
    auto live = freshCopyOf(liveWeatherTable);
    WeatherDraft draft;
    takeWeatherDraft(*live, draft);
    // This handle points into the store's global table, not into *live, so the draft has no entry
    // for it and the write is dropped.
    draftEntry(draft, liveWeatherHandle("ICAO")) = WeatherValue{"EDDF", 1.0f}; // the store's table
    publishWeatherDraft(draft);
    EXPECT_EQ(viewWeather(*live, "ICAO").text, "");

    // A draft that was never taken has no table to publish to; the conditional form returns false
    // even though generation 0 matches.
    WeatherDraft untaken;
    draftEntry(untaken, "ICAO").text = "ignored";
    publishWeatherDraft(untaken);
    EXPECT_FALSE(publishWeatherDraftIfCurrent(untaken, std::atomic<std::uint32_t>{0}, 0));
}

} // namespace
