#pragma once
// A private copy of one weather table that a worker fills at its own pace and then publishes in
// one step, so that readers never see a table half-decoded. Only the entries the draft has changed
// are published: entries that other writers own (the station distance and bearing, for example)
// keep what those writers last wrote. A draft belongs to one thread; keep it between runs to
// reuse its buffers.

#include "weather/store/weather_table.h"

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

struct WeatherDraft {
    WeatherTable* table = nullptr;
    std::vector<WeatherValue> values;  // one per table entry, in entry order
    std::vector<std::uint8_t> changed; // 1 where this draft has given the entry for writing
    WeatherValue refused; // what a write to a key the table refuses lands in; never published
};

// Copies every entry of the table under its lock and forgets earlier changes.
void takeWeatherDraft(WeatherTable& table, WeatherDraft& draft);

// The entry for writing (marks it changed). A key outside the fixed set is reported as by
// findWeatherHandle; a table that refuses it gives the draft's refused entry.
WeatherValue& draftEntry(WeatherDraft& draft, std::string_view key);
WeatherValue& draftEntry(WeatherDraft& draft, WeatherHandle handle);

// The entry for reading, as the draft holds it; does not mark it changed.
const WeatherValue& draftValue(WeatherDraft& draft, std::string_view key);
const WeatherValue& draftValue(WeatherDraft& draft, WeatherHandle handle);

// Every entry empty with the value 0, all marked changed.
void clearWeatherDraft(WeatherDraft& draft);

// Writes the changed entries into the table under its lock, in one step.
void publishWeatherDraft(WeatherDraft& draft);

// As publishWeatherDraft, but only while generation still equals expected, tested under the same
// lock: a task superseded before it publishes leaves the table untouched. Whoever supersedes it
// moves the generation before its own change of the table. Returns whether it published.
bool publishWeatherDraftIfCurrent(WeatherDraft& draft, const std::atomic<std::uint32_t>& generation,
                                  std::uint32_t expected);
