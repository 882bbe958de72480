#include "table_json.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "weather/store/weather_store.h"

namespace {

// The shortest decimal that reads back as the same float: 15.432, not 15.432000160217285.
nlohmann::ordered_json floatAsJson(float value) {
    if (!std::isfinite(value)) {
        return nullptr;
    }
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    double shortest = 0.0;
    std::from_chars(digits, written.ptr, shortest);
    return shortest;
}

} // namespace

std::string weatherDraftAsJson(WeatherDraft& draft) {
    nlohmann::ordered_json table = nlohmann::ordered_json::object();
    const WeatherTable& source = *draft.table;
    for (std::uint32_t i = 0; i < source.fixedKeyCount; ++i) {
        const std::string_view key = source.fixedKeys[i];
        const WeatherValue& entry = draftValue(draft, key);
        table[std::string(key)] = {{"text", entry.text}, {"value", floatAsJson(entry.value)}};
    }
    // Reply texts may hold bytes that are not UTF-8; they are shown, not refused.
    return table.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
