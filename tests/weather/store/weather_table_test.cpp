/*
 * Tests WeatherTable and its free functions, mostly on fresh copies of the five store tables. They
 * cover the fixed keys and their indices at load, compile-time handles and key families that must
 * agree with findWeatherHandle, clearing against emptying only texts, and missing keys on open and
 * closed tables. Further cases check that entry addresses stay put while a table grows, that
 * main-thread writes can be read back at once, that other threads get whole copies, and that
 * invalid handles read empty and write nothing. tablesAtLoad holds each table's expected shape.
 */
#include "weather/store/weather_store.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>

namespace {

// The expected shape of one store table at load: its number of fixed keys, the value a new entry
// starts with, and whether unknown keys get inserted.
struct TableAtLoad {
    WeatherTable* table;
    std::size_t keyCount;
    float newValue;
    bool acceptsNewKeys;
};

// Local has 149 keys and starts new entries at 1.0; live, with 139 keys, is the only closed table;
// the three station tables share 27 keys.
const TableAtLoad tablesAtLoad[] = {
    {&localWeatherTable, 149, 1.0f, true},    {&liveWeatherTable, 139, 0.0f, false},
    {&departureStationTable, 27, 0.0f, true}, {&arrivalStationTable, 27, 0.0f, true},
    {&alternateStationTable, 27, 0.0f, true},
};

// A table built the way the store builds the given one, untouched by other tests.
std::unique_ptr<WeatherTable> freshCopyOf(const WeatherTable& table) {
    return std::make_unique<WeatherTable>(table.name, table.fixedKeys, table.fixedKeyCount,
                                          table.newEntryValue, table.acceptsNewKeys);
}

// Builds a handle straight from an index, with no key lookup, so tests can walk entries in order,
// including entries added after load.
WeatherHandle handleAt(WeatherTable& table, std::uint32_t index) {
    return WeatherHandle{&table, index};
}

TEST(WeatherTable, EveryFixedKeyIsPresentAtLoadWithItsHandle) {
    for (const TableAtLoad& expected : tablesAtLoad) {
        SCOPED_TRACE(expected.table->name);
        EXPECT_EQ(expected.table->fixedKeyCount, expected.keyCount);
        EXPECT_EQ(expected.table->newEntryValue, expected.newValue);
        EXPECT_EQ(expected.table->acceptsNewKeys, expected.acceptsNewKeys);

        auto table = freshCopyOf(*expected.table);
        // A fresh table holds exactly its fixed keys, and the i-th key's handle points to entry i
        // with empty text and the table's new-entry value.
        ASSERT_EQ(weatherEntryCount(*table), expected.keyCount);
        for (std::uint32_t i = 0; i < expected.keyCount; ++i) {
            const std::string_view key = table->fixedKeys[i];
            const WeatherHandle handle = findWeatherHandle(*table, key);
            EXPECT_EQ(handle.index, i) << key;
            EXPECT_EQ(viewWeather(handle).text, "") << key;
            EXPECT_EQ(viewWeather(handle).value, expected.newValue) << key;
        }
        EXPECT_EQ(unknownWeatherKeyCount(*table), 0u);
    }
}

TEST(WeatherTable, CompileTimeHandlesReachTheEntriesOfTheirKeys) {
    // Handles resolved in constant expressions: METAR is the first of the 139 live keys,
    // CIRRUSCLOUDTYPE the last, and WAVESSPEED the last of the 149 local keys.
    static_assert(liveWeatherHandle("METAR").index == 0);
    static_assert(liveWeatherHandle("CIRRUSCLOUDTYPE").index == 138);
    static_assert(localWeatherHandle("WAVESSPEED").index == 148);

    for (std::uint32_t i = 0; i < liveWeatherKeyCount; ++i) {
        const WeatherHandle handle = liveWeatherHandle(liveWeatherKeys[i]);
        EXPECT_EQ(handle.table, &liveWeatherTable);
        EXPECT_EQ(handle.index, findWeatherHandle(liveWeatherTable, liveWeatherKeys[i]).index);
    }
    for (WeatherTable* station :
         {&departureStationTable, &arrivalStationTable, &alternateStationTable}) {
        const WeatherHandle handle = stationWeatherHandle(*station, "STATIONHEADING");
        EXPECT_EQ(handle.table, station);
        EXPECT_EQ(handle.index, findWeatherHandle(*station, "STATIONHEADING").index);
    }

    struct Family {
        std::string_view stem;
        std::array<WeatherHandle, 13> handles;
    };
    const Family families[] = {
        {"TEMPERATURE", liveWeatherFamily<13>("TEMPERATURE")},
        {"WINDSHEARDIRECTION", liveWeatherFamily<13>("WINDSHEARDIRECTION")},
        {"TURBULENCE", localWeatherFamily<13>("TURBULENCE")},
    };
    for (const Family& family : families) {
        for (std::size_t level = 0; level < 13; ++level) {
            // A family expands its stem into two-digit suffixes, so level 3 of TEMPERATURE is
            // TEMPERATURE03 and level 12 is TEMPERATURE12.
            const std::string key =
                std::string(family.stem) + (level < 10 ? "0" : "") + std::to_string(level);
            WeatherTable& table = *family.handles[level].table;
            EXPECT_EQ(family.handles[level].index, findWeatherHandle(table, key).index) << key;
        }
    }
    // stationWeatherFamily takes its table at run time; its third handle must land on
    // CLOUDALTITUDEBASE02.
    const auto layers = stationWeatherFamily<3>(arrivalStationTable, "CLOUDALTITUDEBASE");
    EXPECT_EQ(layers[2].index, findWeatherHandle(arrivalStationTable, "CLOUDALTITUDEBASE02").index);
}

TEST(WeatherTable, ClearingEmptiesEveryEntryAndKeepsKeysAndHandles) {
    for (const TableAtLoad& expected : tablesAtLoad) {
        SCOPED_TRACE(expected.table->name);
        auto table = freshCopyOf(*expected.table);
        // Only open tables get the extra key, so count is 150 for local, 28 for each station table
        // and stays 139 for live.
        if (table->acceptsNewKeys)
            writeWeather(*table, "ADDED_AFTER_LOAD", "added", 7.0f);
        const std::size_t count = weatherEntryCount(*table);
        for (std::uint32_t i = 0; i < count; ++i)
            writeWeather(handleAt(*table, i), "some text", 42.0f);

        // Clearing keeps every entry, added keys included, so the count is unchanged and handles
        // taken earlier still reach the same keys.
        clearWeatherTable(*table);

        EXPECT_EQ(weatherEntryCount(*table), count);
        for (std::uint32_t i = 0; i < count; ++i) {
            EXPECT_EQ(viewWeather(handleAt(*table, i)).text, "");
            EXPECT_EQ(viewWeather(handleAt(*table, i)).value, 0.0f); // the local table too
        }
        // Writing by index and reading by key shows that the key-to-index mapping survived the
        // clearing.
        for (std::uint32_t i = 0; i < table->fixedKeyCount; ++i) {
            writeWeather(handleAt(*table, i), "after", static_cast<float>(i));
            const WeatherValue& byKey = viewWeather(*table, table->fixedKeys[i]);
            EXPECT_EQ(byKey.text, "after");
            EXPECT_EQ(byKey.value, static_cast<float>(i));
        }
    }
}

TEST(WeatherTable, EmptyingTextsKeepsValues) {
    auto table = freshCopyOf(liveWeatherTable);
    const WeatherHandle latitude = findWeatherHandle(*table, "LATITUDE");
    writeWeather(latitude, "51.47 N", 51.47f);
    // Unlike clearing, this removes only the texts, so LATITUDE keeps its value 51.47.
    emptyWeatherTexts(*table);
    EXPECT_EQ(viewWeather(latitude).text, "");
    EXPECT_EQ(viewWeather(latitude).value, 51.47f);
    EXPECT_EQ(weatherEntryCount(*table), liveWeatherKeyCount);
}

TEST(WeatherTable, MissingKeysAreReportedAndOnlyOpenTablesGainThem) {
    struct Case {
        const WeatherTable* like;
        std::string_view key;
        bool inserted;
        float newValue;
    };
    // Open tables insert a missing key, so the handle is valid and the count grows by one; the
    // closed live table returns an invalid handle instead. Either way the miss is counted and kept
    // as the last unknown key. Matching is case sensitive, and TEMPERATURE05 is not among the
    // station keys.
    const Case cases[] = {
        {&localWeatherTable, "NOSUCHKEY", true, 1.0f},
        {&localWeatherTable, "time", true, 1.0f}, // letter case makes another key
        {&departureStationTable, "TEMPERATURE05", true, 0.0f},
        {&liveWeatherTable, "metar", false, 0.0f},
        {&liveWeatherTable, "PRECIPITATIONAREA", false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.like->name) + " " + std::string(c.key));
        auto table = freshCopyOf(*c.like);
        const std::size_t before = weatherEntryCount(*table);

        const WeatherHandle handle = findWeatherHandle(*table, c.key);
        EXPECT_EQ(isWeatherHandleValid(handle), c.inserted);
        EXPECT_EQ(unknownWeatherKeyCount(*table), 1u);
        EXPECT_EQ(lastUnknownWeatherKey(*table), c.key);
        EXPECT_EQ(weatherEntryCount(*table), before + (c.inserted ? 1 : 0));
        EXPECT_EQ(viewWeather(handle).text, "");
        EXPECT_EQ(viewWeather(handle).value, c.newValue);

        // By key, writeWeather returns false in every case here and counts a second miss, yet the
        // text lands where the key was inserted; no fixed entry is touched.
        EXPECT_FALSE(writeWeather(*table, c.key, "written", 3.0f));
        EXPECT_EQ(unknownWeatherKeyCount(*table), 2u);
        EXPECT_EQ(weatherEntryCount(*table), before + (c.inserted ? 1 : 0));
        EXPECT_EQ(viewWeather(*table, c.key).text, c.inserted ? "written" : "");
        for (std::uint32_t i = 0; i < table->fixedKeyCount; ++i)
            EXPECT_EQ(viewWeather(handleAt(*table, i)).text, "") << table->fixedKeys[i];
    }
}

TEST(WeatherTable, InsertingManyKeysMovesNoEntry) {
    auto table = freshCopyOf(localWeatherTable);
    // Records the address of each fixed entry; after 10000 insertions every entry must sit at the
    // same address, so references from viewWeather stay valid as the table grows.
    const WeatherValue* seenBefore[localWeatherKeyCount];
    for (std::uint32_t i = 0; i < localWeatherKeyCount; ++i) {
        // Each entry's text is its own key name, so an entry that moved or got mixed up fails the
        // text check below.
        writeWeather(handleAt(*table, i), table->fixedKeys[i], static_cast<float>(i));
        seenBefore[i] = &viewWeather(handleAt(*table, i));
    }
    for (int i = 0; i < 10000; ++i)
        findWeatherHandle(*table, "EXTRA" + std::to_string(i));

    EXPECT_EQ(weatherEntryCount(*table), localWeatherKeyCount + 10000);
    for (std::uint32_t i = 0; i < localWeatherKeyCount; ++i) {
        const WeatherValue& entry = viewWeather(handleAt(*table, i));
        EXPECT_EQ(&entry, seenBefore[i]);
        EXPECT_EQ(entry.text, table->fixedKeys[i]);
        EXPECT_EQ(entry.value, static_cast<float>(i));
    }
}

TEST(WeatherTable, MainThreadSeesItsOwnWritesAtOnce) {
    auto table = freshCopyOf(localWeatherTable);
    const WeatherHandle visibility = findWeatherHandle(*table, "VISIBILITY");
    const WeatherHandle category = findWeatherHandle(*table, "FLIGHTCATEGORY");
    EXPECT_EQ(viewWeather(visibility).value, 1.0f);

    // A write pass that reads an earlier entry of the same pass.
    writeWeather(*table, "VISIBILITY", "3 SM", 3.0f);
    // Read back on the same thread right after writing, with no publish step, to choose the
    // category: 3.0 is at least 3, which gives MVFR.
    const float miles = viewWeather(visibility).value;
    writeWeather(*table, "FLIGHTCATEGORY", miles >= 3.0f ? "MVFR" : "IFR", 4.0f);
    EXPECT_EQ(viewWeather(category).text, "MVFR");

    // writeWeatherText and writeWeatherValue each change one half: first the text becomes 5 SM
    // while the value stays 3.0, then the value becomes 5.0.
    writeWeatherText(visibility, "5 SM");
    EXPECT_EQ(viewWeather(visibility).text, "5 SM");
    EXPECT_EQ(viewWeather(visibility).value, 3.0f);
    writeWeatherValue(visibility, 5.0f);
    EXPECT_EQ(viewWeather(visibility).text, "5 SM");
    EXPECT_EQ(viewWeather(visibility).value, 5.0f);
}

TEST(WeatherTable, AssigningAnEntryToItselfChangesNothing) {
    auto table = freshCopyOf(liveWeatherTable);
    const WeatherHandle metar = findWeatherHandle(*table, "METAR");
    const std::string line = "EGLL 011250Z 24012KT 9999 FEW035 14/08 Q1015 NOSIG";
    writeWeather(metar, line, 1.0f);
    // Writes an entry from references to itself, once whole and once by parts; the text and value
    // must survive the aliasing.
    writeWeather(metar, viewWeather(metar));
    writeWeather(metar, viewWeather(*table, "METAR").text, viewWeather(metar).value);
    EXPECT_EQ(viewWeather(metar).text, line);
    EXPECT_EQ(viewWeather(metar).value, 1.0f);
}

TEST(WeatherTable, OtherThreadsReadCompleteCopies) {
    auto table = freshCopyOf(liveWeatherTable);
    const WeatherHandle time = findWeatherHandle(*table, "TIME");
    writeWeather(time, "2024-05-05T13:00", 1.0f);
    // On another thread, copyWeather must give a whole copy equal to what viewWeather shows there;
    // the text is returned only when both agree.
    auto seen = std::async(std::launch::async, [time] {
        WeatherValue copied;
        copyWeather(time, copied);
        const WeatherValue& viewed = viewWeather(time);
        return copied.text == viewed.text && copied.value == viewed.value ? copied.text : "";
    });
    EXPECT_EQ(seen.get(), "2024-05-05T13:00");
}

TEST(WeatherTable, NoHandleReadsEmptyAndWritesNothing) {
    // A default handle and an index past the table's end both read as empty text and 0.0 and
    // ignore writes, and copyWeather overwrites the destination with an empty value.
    const WeatherHandle none{};
    writeWeather(none, "lost", 9.0f);
    writeWeatherValue(WeatherHandle{&liveWeatherTable, 5000}, 9.0f);
    EXPECT_EQ(viewWeather(none).text, "");
    EXPECT_EQ(viewWeather(none).value, 0.0f);
    EXPECT_EQ(viewWeather(WeatherHandle{&liveWeatherTable, 5000}).value, 0.0f);
    WeatherValue copied{"stale", 4.0f};
    copyWeather(none, copied);
    EXPECT_EQ(copied.text, "");
    EXPECT_EQ(copied.value, 0.0f);
}

} // namespace
