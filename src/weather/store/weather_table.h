#pragma once
// A string-keyed table of weather values, shared by worker threads and the main thread.
//
// Every entry lives in the table's shared storage under the table's mutex; a writer changes an
// entry, or publishes a whole draft, under that lock in one step, so that a reader sees each entry
// either as it was before a write or as it is after it. The thread that built the table (the
// simulator's main thread, since the tables are built at load) reads through a private copy that
// is refreshed only when the table's version has moved: its per-frame reads take no lock and
// allocate nothing while nothing changes.
//
// Entries are never removed and never move, so a handle (table and entry position) stays valid
// for the table's life. Keys compare byte for byte.

#include "weather/store/weather_value.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

struct WeatherEntry {
    std::string key;
    WeatherValue shared;
    std::uint64_t changedAt = 0; // the table's version after this entry's last change
};

struct WeatherTable {
    template <std::size_t N>
    WeatherTable(const char* tableName, const std::string_view (&keys)[N], float newValue,
                 bool opensNewKeys)
        : WeatherTable(tableName, keys, N, newValue, opensNewKeys) {}
    WeatherTable(const char* tableName, const std::string_view* keys, std::size_t keyCount,
                 float newValue, bool opensNewKeys);
    WeatherTable(const WeatherTable&) = delete;
    WeatherTable& operator=(const WeatherTable&) = delete;

    // Fixed at load.
    const char* const name;
    const std::string_view* const fixedKeys;
    const std::uint32_t fixedKeyCount;
    const float newEntryValue; // the value of an entry created at load or by a lookup
    const bool acceptsNewKeys; // false: the key set is closed and a missing key is refused
    const std::unordered_map<std::string_view, std::uint32_t> fixedIndex; // read without the lock

    // Shared; guarded by mutex.
    mutable std::mutex mutex;
    std::deque<WeatherEntry> entries; // fixed keys first, in key-set order
    std::unordered_map<std::string_view, std::uint32_t> addedIndex; // keys inserted after load
    std::string lastUnknownKey;
    std::atomic<std::uint64_t> version{0}; // moved under the lock on every change
    std::atomic<std::uint32_t> unknownKeyLookups{0};

    // The building thread's copy; only that thread touches it.
    const std::thread::id mainThread;
    const std::unique_ptr<WeatherValue[]> mainCopy; // the fixed keys
    std::deque<WeatherValue> mainCopyAdded;         // keys inserted after load
    std::uint64_t mainCopyVersion = 0;
};

inline constexpr std::uint32_t noWeatherEntry = 0xFFFFFFFFu;

// One entry of one table. Handles of fixed keys are made at compile time (weather_tables.h).
struct WeatherHandle {
    WeatherTable* table = nullptr;
    std::uint32_t index = noWeatherEntry;
};

constexpr bool isWeatherHandleValid(WeatherHandle handle) {
    return handle.table != nullptr && handle.index != noWeatherEntry;
}

// Counts a lookup of a key outside the fixed set and gives no handle. Deliberately not constexpr:
// a misspelt key in a handle made at compile time stops the build here.
WeatherHandle reportUnknownWeatherKey(WeatherTable& table, std::string_view key);

template <std::size_t N>
constexpr WeatherHandle fixedWeatherHandle(WeatherTable& table, const std::string_view (&keys)[N],
                                           std::string_view key) {
    for (std::uint32_t i = 0; i < N; ++i) {
        if (keys[i] == key)
            return WeatherHandle{&table, i};
    }
    return reportUnknownWeatherKey(table, key);
}

// The handles of a family of keys that differ only in a two-digit suffix counted from "00":
// fixedWeatherFamily<13>(table, keys, "TEMPERATURE") gives TEMPERATURE00 to TEMPERATURE12.
template <std::size_t Count, std::size_t N>
constexpr std::array<WeatherHandle, Count>
fixedWeatherFamily(WeatherTable& table, const std::string_view (&keys)[N], std::string_view stem) {
    std::array<WeatherHandle, Count> handles{};
    for (std::size_t member = 0; member < Count; ++member) {
        const char tens = static_cast<char>('0' + member / 10);
        const char ones = static_cast<char>('0' + member % 10);
        for (std::uint32_t i = 0; i < N; ++i) {
            const std::string_view key = keys[i];
            if (key.size() == stem.size() + 2 && key.substr(0, stem.size()) == stem &&
                key[stem.size()] == tens && key[stem.size() + 1] == ones) {
                handles[member] = WeatherHandle{&table, i};
                break;
            }
        }
        if (!isWeatherHandleValid(handles[member]))
            handles[member] = reportUnknownWeatherKey(table, stem);
    }
    return handles;
}

// Lookup by key, any thread: a fixed key hashes without the lock. A missing key is counted as
// unknown; a table that accepts new keys then inserts it with an empty text and its new-entry
// value, a closed table gives no handle.
WeatherHandle findWeatherHandle(WeatherTable& table, std::string_view key);

// Every read but the main thread's of an unchanged table; called by viewWeather.
const WeatherValue& viewWeatherRefreshing(WeatherHandle handle);

// Reading on the main thread (the thread that built the table). The reference stays valid for the
// table's life; its content may change at the next read of the same table, so copy a text out
// before keeping it across reads. Called from another thread, it answers with that thread's own
// copy (valid until its next read). No handle reads as an empty text and 0.
inline const WeatherValue& viewWeather(WeatherHandle handle) {
    // Inline: the main thread's read of an unchanged table is a few loads and compares. The thread
    // is tested first: the copy's version is the main thread's own.
    const WeatherTable* table = handle.table;
    if (table != nullptr && table->mainThread == std::this_thread::get_id() &&
        handle.index < table->fixedKeyCount &&
        table->version.load(std::memory_order_acquire) == table->mainCopyVersion)
        return table->mainCopy[handle.index];
    return viewWeatherRefreshing(handle);
}
const WeatherValue& viewWeather(WeatherTable& table, std::string_view key);

// Reading on any thread: copies the entry into the caller's buffer under the lock (no allocation
// once the buffer has grown to the text's length).
void copyWeather(WeatherHandle handle, WeatherValue& out);

// The values (not the texts) of the entries at indices, all from one state of the table: the main
// thread reads its copy, refreshed at most once; another thread copies under one lock. An index
// that names no entry reads 0. Nothing is allocated.
void viewWeatherValues(WeatherTable& table, const std::uint32_t* indices, std::size_t count,
                       float* out);

// Writing on any thread: one entry, text and value together, under the lock.
void writeWeather(WeatherHandle handle, std::string_view text, float value);
void writeWeather(WeatherHandle handle, const WeatherValue& entry);
void writeWeatherText(WeatherHandle handle, std::string_view text);
void writeWeatherValue(WeatherHandle handle, float value);
// By key; false when the key is not one of the table's fixed keys (the lookup is then reported,
// and the write lands only in a table that accepts new keys).
bool writeWeather(WeatherTable& table, std::string_view key, std::string_view text, float value);
bool writeWeatherText(WeatherTable& table, std::string_view key, std::string_view text);
bool writeWeatherValue(WeatherTable& table, std::string_view key, float value);

// Whole-table changes, each one step under the lock; keys and handles stay.
void clearWeatherTable(WeatherTable& table); // every text empty, every value 0
void emptyWeatherTexts(WeatherTable& table); // every text empty, values kept

std::size_t weatherEntryCount(const WeatherTable& table);
std::uint32_t unknownWeatherKeyCount(const WeatherTable& table);
std::string lastUnknownWeatherKey(const WeatherTable& table);
