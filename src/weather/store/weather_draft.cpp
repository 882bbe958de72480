/*
 * A draft is a full copy of a table's shared values plus a changed flag per entry.
 * takeWeatherDraft copies under the table's lock. Later lookups may reach entries the table gained
 * afterwards; these are appended to the draft first. Handing an entry out for writing marks it
 * changed, whether or not it is then written. Publishing copies only marked entries into the table
 * under one version stamp and clears the marks. Any access the draft cannot serve falls on its
 * refused value.
 */
#include "weather/store/weather_draft.h"

#include "weather/store/weather_table_internal.h"

#include <algorithm>

namespace {

// Copies entries the table gained after the draft was taken (keys inserted by lookups).
void coverAllEntries(WeatherDraft& draft) {
    // Entries only grow, so the draft's length tells how many it already holds; appended copies
    // start unmarked.
    std::lock_guard<std::mutex> lock(draft.table->mutex);
    const auto& entries = draft.table->entries;
    for (std::size_t i = draft.values.size(); i < entries.size(); ++i) {
        draft.values.push_back(entries[i].shared);
        draft.changed.push_back(0);
    }
}

void coverEntry(WeatherDraft& draft, std::uint32_t index) {
    if (index >= draft.values.size())
        coverAllEntries(draft);
}

WeatherValue& refusedEntry(WeatherDraft& draft) {
    draft.refused.text.clear();
    // Reset on each refusal, so a write to it never carries into the next refused access; a draft
    // never taken gives 0.
    draft.refused.value = draft.table != nullptr ? draft.table->newEntryValue : 0.0f;
    return draft.refused;
}

// The draft's position of a handle's entry, or noWeatherEntry when the handle is not the draft's.
std::uint32_t draftIndex(WeatherDraft& draft, WeatherHandle handle) {
    if (draft.table == nullptr || handle.table != draft.table || !isWeatherHandleValid(handle))
        return noWeatherEntry;
    coverEntry(draft, handle.index);
    return handle.index < draft.values.size() ? handle.index : noWeatherEntry;
}

std::uint32_t draftIndex(WeatherDraft& draft, std::string_view key) {
    if (draft.table == nullptr)
        return noWeatherEntry;
    // lookUpWeatherKey may add the key to a table that accepts new keys; the handle path then
    // covers the new entry.
    return draftIndex(draft, WeatherHandle{draft.table, lookUpWeatherKey(*draft.table, key)});
}

void publishChanged(WeatherDraft& draft) {
    WeatherTable& table = *draft.table;
    // Stamped only at the first marked entry, so a publish with nothing marked leaves the table's
    // version alone. Every entry of one publish shares one stamp.
    std::uint64_t version = 0;
    const std::size_t count = std::min(draft.values.size(), table.entries.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (draft.changed[i] == 0)
            continue;
        if (version == 0)
            version = markTableChanged(table);
        WeatherEntry& entry = table.entries[i];
        entry.shared = draft.values[i];
        entry.changedAt = version;
        draft.changed[i] = 0;
    }
}

} // namespace

void takeWeatherDraft(WeatherTable& table, WeatherDraft& draft) {
    draft.table = &table;
    std::lock_guard<std::mutex> lock(table.mutex);
    draft.values.resize(table.entries.size());
    draft.changed.assign(table.entries.size(), 0);
    auto value = draft.values.begin();
    for (const WeatherEntry& entry : table.entries)
        *value++ = entry.shared;
}

WeatherValue& draftEntry(WeatherDraft& draft, std::string_view key) {
    const std::uint32_t index = draftIndex(draft, key);
    if (index == noWeatherEntry)
        return refusedEntry(draft);
    draft.changed[index] = 1;
    return draft.values[index];
}

WeatherValue& draftEntry(WeatherDraft& draft, WeatherHandle handle) {
    const std::uint32_t index = draftIndex(draft, handle);
    if (index == noWeatherEntry)
        return refusedEntry(draft);
    draft.changed[index] = 1;
    return draft.values[index];
}

const WeatherValue& draftValue(WeatherDraft& draft, std::string_view key) {
    const std::uint32_t index = draftIndex(draft, key);
    if (index == noWeatherEntry)
        return refusedEntry(draft);
    return draft.values[index];
}

const WeatherValue& draftValue(WeatherDraft& draft, WeatherHandle handle) {
    const std::uint32_t index = draftIndex(draft, handle);
    if (index == noWeatherEntry)
        return refusedEntry(draft);
    return draft.values[index];
}

void clearWeatherDraft(WeatherDraft& draft) {
    // Covering first makes the clear reach entries the table gained since the draft was taken.
    if (draft.table != nullptr)
        coverAllEntries(draft);
    for (WeatherValue& value : draft.values) {
        value.text.clear();
        value.value = 0.0f;
    }
    draft.changed.assign(draft.values.size(), 1);
}

void publishWeatherDraft(WeatherDraft& draft) {
    if (draft.table == nullptr)
        return;
    std::lock_guard<std::mutex> lock(draft.table->mutex);
    publishChanged(draft);
}

bool publishWeatherDraftIfCurrent(WeatherDraft& draft, const std::atomic<std::uint32_t>& generation,
                                  std::uint32_t expected) {
    if (draft.table == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(draft.table->mutex);
    // Tested under the table's lock, which the superseding task also takes for its own change, so
    // this publish cannot land after that change.
    if (generation.load(std::memory_order_acquire) != expected)
        return false;
    publishChanged(draft);
    return true;
}
