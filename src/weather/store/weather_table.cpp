/*
 * Keeps one table's entries in a growing vector guarded by the table's mutex, stamping every
 * change with a new table version. Fixed keys are found through an index built at construction and
 * read without the lock. Other keys go through a locked lookup that counts them and, where the
 * table accepts new keys, appends an entry. The constructing thread, taken as the main thread,
 * keeps its own copy of the values. It refreshes only the entries stamped after its last refresh,
 * and only when the version has moved. Other threads read under the lock.
 */
#include "weather/store/weather_table.h"

#include "weather/store/weather_table_internal.h"

namespace {

// The map's keys view the caller's key array, which must outlive the table; with a duplicate key
// the first position wins.
std::unordered_map<std::string_view, std::uint32_t> indexKeys(const std::string_view* keys,
                                                              std::size_t count) {
    std::unordered_map<std::string_view, std::uint32_t> index;
    index.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        index.emplace(keys[i], static_cast<std::uint32_t>(i));
    return index;
}

const WeatherValue& noWeatherValue() {
    static const WeatherValue none;
    return none;
}

// Runs under the lock, so the version taken at the end covers every stamp already given. Entries
// stamped at or below the last refresh are skipped. mainCopyAdded first grows to one slot per
// added entry.
void refreshMainCopy(WeatherTable& table) {
    std::lock_guard<std::mutex> lock(table.mutex);
    const std::uint64_t seen = table.mainCopyVersion;
    while (table.fixedKeyCount + table.mainCopyAdded.size() < table.entries.size())
        table.mainCopyAdded.emplace_back();
    std::size_t index = 0;
    for (const WeatherEntry& entry : table.entries) {
        if (entry.changedAt > seen) {
            if (index < table.fixedKeyCount)
                table.mainCopy[index] = entry.shared;
            else
                table.mainCopyAdded[index - table.fixedKeyCount] = entry.shared;
        }
        ++index;
    }
    table.mainCopyVersion = table.version.load(std::memory_order_relaxed);
}

} // namespace

// Fixed entries start stamped 0 with the new-entry value, and the main copy starts with the same
// values.
WeatherTable::WeatherTable(const char* tableName, const std::string_view* keys,
                           std::size_t keyCount, float newValue, bool opensNewKeys)
    : name(tableName), fixedKeys(keys), fixedKeyCount(static_cast<std::uint32_t>(keyCount)),
      newEntryValue(newValue), acceptsNewKeys(opensNewKeys), fixedIndex(indexKeys(keys, keyCount)),
      mainThread(std::this_thread::get_id()), mainCopy(new WeatherValue[keyCount]) {
    for (std::size_t i = 0; i < keyCount; ++i) {
        entries.push_back(WeatherEntry{std::string(keys[i]), WeatherValue{{}, newValue}, 0});
        mainCopy[i].value = newValue;
    }
}

std::uint64_t markTableChanged(WeatherTable& table) {
    // Gives the version after the increment, which callers use as the stamp of what they changed;
    // every caller here holds the table's lock.
    return table.version.fetch_add(1, std::memory_order_release) + 1;
}

std::uint32_t lookUpWeatherKey(WeatherTable& table, std::string_view key) {
    // fixedIndex never changes after construction, so this path takes no lock.
    const auto fixed = table.fixedIndex.find(key);
    if (fixed != table.fixedIndex.end())
        return fixed->second;

    // Every lookup past the fixed set counts as unknown and is remembered, even one that finds a
    // key added earlier.
    table.unknownKeyLookups.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(table.mutex);
    table.lastUnknownKey.assign(key.data(), key.size());
    const auto added = table.addedIndex.find(key);
    if (added != table.addedIndex.end())
        return added->second;
    if (!table.acceptsNewKeys)
        return noWeatherEntry;

    const auto position = static_cast<std::uint32_t>(table.entries.size());
    // The new entry is stamped, so the main copy grows to cover it at its next refresh.
    const std::uint64_t version = markTableChanged(table);
    table.entries.push_back(
        WeatherEntry{std::string(key), WeatherValue{{}, table.newEntryValue}, version});
    table.addedIndex.emplace(table.entries.back().key, position);
    return position;
}

WeatherHandle reportUnknownWeatherKey(WeatherTable& table, std::string_view key) {
    table.unknownKeyLookups.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(table.mutex);
    table.lastUnknownKey.assign(key.data(), key.size());
    return WeatherHandle{};
}

WeatherHandle findWeatherHandle(WeatherTable& table, std::string_view key) {
    const std::uint32_t index = lookUpWeatherKey(table, key);
    if (index == noWeatherEntry)
        return WeatherHandle{};
    return WeatherHandle{&table, index};
}

const WeatherValue& viewWeatherRefreshing(WeatherHandle handle) {
    if (!isWeatherHandleValid(handle))
        return noWeatherValue();
    WeatherTable& table = *handle.table;
    if (std::this_thread::get_id() != table.mainThread) {
        // Any other thread gets a per-thread copy taken under the lock, valid until that thread's
        // next call here.
        thread_local WeatherValue ownCopy;
        copyWeather(handle, ownCopy);
        return ownCopy;
    }
    if (table.version.load(std::memory_order_acquire) != table.mainCopyVersion)
        refreshMainCopy(table);
    if (handle.index < table.fixedKeyCount)
        return table.mainCopy[handle.index];
    const std::size_t added = handle.index - table.fixedKeyCount;
    // An added entry that the copy has not yet grown to reach reads as the empty value.
    if (added >= table.mainCopyAdded.size())
        return noWeatherValue();
    return table.mainCopyAdded[added];
}

const WeatherValue& viewWeather(WeatherTable& table, std::string_view key) {
    // A key outside the fixed set goes through the locked lookup and may be added to the table.
    return viewWeather(findWeatherHandle(table, key));
}

void viewWeatherValues(WeatherTable& table, const std::uint32_t* indices, std::size_t count,
                       float* out) {
    // All indices are read from one refresh, or under one lock, so the values come from one state
    // of the table; an index past the entries reads 0.
    if (std::this_thread::get_id() == table.mainThread) {
        if (table.version.load(std::memory_order_acquire) != table.mainCopyVersion)
            refreshMainCopy(table);
        const std::size_t added = table.mainCopyAdded.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t index = indices[i];
            if (index < table.fixedKeyCount)
                out[i] = table.mainCopy[index].value;
            else
                out[i] = index - table.fixedKeyCount < added
                             ? table.mainCopyAdded[index - table.fixedKeyCount].value
                             : 0.0f;
        }
        return;
    }
    std::lock_guard<std::mutex> lock(table.mutex);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = indices[i] < table.entries.size() ? table.entries[indices[i]].shared.value : 0.0f;
}

void copyWeather(WeatherHandle handle, WeatherValue& out) {
    if (!isWeatherHandleValid(handle)) {
        out.text.clear();
        out.value = 0.0f;
        return;
    }
    WeatherTable& table = *handle.table;
    std::lock_guard<std::mutex> lock(table.mutex);
    if (handle.index >= table.entries.size()) {
        out.text.clear();
        out.value = 0.0f;
        return;
    }
    out = table.entries[handle.index].shared;
}

namespace {

// Runs change on the handle's entry under the lock and stamps it.
template <typename Change> void changeEntry(WeatherHandle handle, Change change) {
    // The stamp is taken after the change, under the same lock, so a refresh that sees the stamp
    // also sees the change.
    if (!isWeatherHandleValid(handle))
        return;
    WeatherTable& table = *handle.table;
    std::lock_guard<std::mutex> lock(table.mutex);
    if (handle.index >= table.entries.size())
        return;
    WeatherEntry& entry = table.entries[handle.index];
    change(entry.shared);
    entry.changedAt = markTableChanged(table);
}

} // namespace

void writeWeather(WeatherHandle handle, std::string_view text, float value) {
    changeEntry(handle, [&](WeatherValue& entry) {
        entry.text.assign(text.data(), text.size());
        entry.value = value;
    });
}

void writeWeather(WeatherHandle handle, const WeatherValue& entry) {
    writeWeather(handle, entry.text, entry.value);
}

void writeWeatherText(WeatherHandle handle, std::string_view text) {
    changeEntry(handle, [&](WeatherValue& entry) { entry.text.assign(text.data(), text.size()); });
}

void writeWeatherValue(WeatherHandle handle, float value) {
    changeEntry(handle, [&](WeatherValue& entry) { entry.value = value; });
}

bool writeWeather(WeatherTable& table, std::string_view key, std::string_view text, float value) {
    const WeatherHandle handle = findWeatherHandle(table, key);
    writeWeather(handle, text, value);
    // True only for a key of the fixed set; a key the table added is still written but gives
    // false.
    return handle.index < table.fixedKeyCount;
}

bool writeWeatherText(WeatherTable& table, std::string_view key, std::string_view text) {
    const WeatherHandle handle = findWeatherHandle(table, key);
    writeWeatherText(handle, text);
    return handle.index < table.fixedKeyCount;
}

bool writeWeatherValue(WeatherTable& table, std::string_view key, float value) {
    const WeatherHandle handle = findWeatherHandle(table, key);
    writeWeatherValue(handle, value);
    return handle.index < table.fixedKeyCount;
}

void clearWeatherTable(WeatherTable& table) {
    std::lock_guard<std::mutex> lock(table.mutex);
    // One stamp covers the whole clear, so the main copy takes every entry at its next refresh.
    const std::uint64_t version = markTableChanged(table);
    for (WeatherEntry& entry : table.entries) {
        entry.shared.text.clear();
        entry.shared.value = 0.0f;
        entry.changedAt = version;
    }
}

void emptyWeatherTexts(WeatherTable& table) {
    std::lock_guard<std::mutex> lock(table.mutex);
    // Values stay; only the texts are emptied, each entry stamped.
    const std::uint64_t version = markTableChanged(table);
    for (WeatherEntry& entry : table.entries) {
        entry.shared.text.clear();
        entry.changedAt = version;
    }
}

std::size_t weatherEntryCount(const WeatherTable& table) {
    // Locked because lookups on other threads may append entries.
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.entries.size();
}

std::uint32_t unknownWeatherKeyCount(const WeatherTable& table) {
    return table.unknownKeyLookups.load(std::memory_order_relaxed);
}

std::string lastUnknownWeatherKey(const WeatherTable& table) {
    // Returns a copy, taken under the lock that the key's writers hold.
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.lastUnknownKey;
}
