/*
 * Gives the decode steps handles to the live table's entries, each resolved from its key at
 * compile time. A numbered family such as TEMPERATURE00 to TEMPERATURE12 is built from the handle
 * of its 00 member by adding the member number to the index. This works only because isKeyFamily
 * proves, in a static_assert before each family, that the key set lists the members one after the
 * other. The draft helpers at the end read and write one entry through such a handle.
 */
#pragma once
// The live table's entries that the decode steps write, by handle (no key lookup per write), and
// the draft's read and write of one entry.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "weather/store/weather_store.h"

namespace live {

// True when the key set holds stem00, stem01 ... one after the other.
constexpr bool isKeyFamily(std::string_view stem, std::size_t count) {
    // Looks for the key that is exactly the stem followed by "00". A longer key sharing the prefix
    // fails the size check: searching for "WINDSHEAR" (9 characters) skips "WINDSHEARDIRECTION00"
    // because its 20 characters are not 11.
    std::size_t first = 0;
    while (first < liveWeatherKeyCount && !(liveWeatherKeys[first].size() == stem.size() + 2 &&
                                            liveWeatherKeys[first].substr(0, stem.size()) == stem &&
                                            liveWeatherKeys[first].substr(stem.size()) == "00")) {
        ++first;
    }
    // Member n must sit at first + n and read the stem followed by the two digits of n, for
    // example "12" for member 12. A stem with no 00 key leaves first at the key count, so the
    // first member already fails.
    for (std::size_t member = 0; member < count; ++member) {
        const std::size_t at = first + member;
        if (at >= liveWeatherKeyCount) {
            return false;
        }
        const std::string_view key = liveWeatherKeys[at];
        if (key.size() != stem.size() + 2 || key.substr(0, stem.size()) != stem ||
            key[stem.size()] != static_cast<char>('0' + member / 10) ||
            key[stem.size() + 1] != static_cast<char>('0' + member % 10)) {
            return false;
        }
    }
    return true;
}

// The handles of stem00 .. stem(Count - 1), which follow each other in the key set.
template <std::size_t Count> constexpr std::array<WeatherHandle, Count> family(const char* first) {
    // The handle of the 00 member fixes the table. Each later member is the next index in that
    // same table, which holds only because the matching static_assert passed.
    const WeatherHandle handle = liveWeatherHandle(first);
    std::array<WeatherHandle, Count> handles{};
    for (std::size_t member = 0; member < Count; ++member) {
        handles[member] =
            WeatherHandle{handle.table, handle.index + static_cast<std::uint32_t>(member)};
    }
    return handles;
}

inline constexpr WeatherHandle metar = liveWeatherHandle("METAR");
inline constexpr WeatherHandle icao = liveWeatherHandle("ICAO");
inline constexpr WeatherHandle time = liveWeatherHandle("TIME");
inline constexpr WeatherHandle latitude = liveWeatherHandle("LATITUDE");
inline constexpr WeatherHandle longitude = liveWeatherHandle("LONGITUDE");
inline constexpr WeatherHandle groundAltitude = liveWeatherHandle("GROUNDALTITUDE");
inline constexpr WeatherHandle temperatureGround = liveWeatherHandle("TEMPERATURE_GL");
inline constexpr WeatherHandle dewpointGround = liveWeatherHandle("DEWPOINT_GL");
inline constexpr WeatherHandle windDirectionGround = liveWeatherHandle("WINDDIRECTION_GL");
inline constexpr WeatherHandle windSpeedGround = liveWeatherHandle("WINDSPEED_GL");
inline constexpr WeatherHandle windShearGround = liveWeatherHandle("WINDSHEAR_GL");
inline constexpr WeatherHandle windShearDirectionGround =
    liveWeatherHandle("WINDSHEARDIRECTION_GL");
inline constexpr WeatherHandle turbulenceGround = liveWeatherHandle("TURBULENCE_GL");
inline constexpr WeatherHandle visibility = liveWeatherHandle("VISIBILITY");
inline constexpr WeatherHandle pressureSeaLevel = liveWeatherHandle("PRESSURE_SL");
inline constexpr WeatherHandle flightCategory = liveWeatherHandle("FLIGHTCATEGORY");
inline constexpr WeatherHandle weatherCondition = liveWeatherHandle("WXCONDITION");
inline constexpr WeatherHandle precipitation = liveWeatherHandle("PRECIPITATION");
inline constexpr WeatherHandle runwayFriction = liveWeatherHandle("RUNWAYFRICTION");
inline constexpr WeatherHandle totalCloudCoverage = liveWeatherHandle("TOTALCLOUDSCOVERAGE");
inline constexpr WeatherHandle cirrusCloudType = liveWeatherHandle("CIRRUSCLOUDTYPE");

// Each check sits right before its family, so a missing or reordered key stops the build instead
// of leaving a handle on another entry.
static_assert(isKeyFamily("TEMPERATURE", 13));
inline constexpr auto temperature = family<13>("TEMPERATURE00");
static_assert(isKeyFamily("DEWPOINT", 13));
inline constexpr auto dewpoint = family<13>("DEWPOINT00");
static_assert(isKeyFamily("WINDDIRECTION", 13));
inline constexpr auto windDirection = family<13>("WINDDIRECTION00");
static_assert(isKeyFamily("WINDSPEED", 13));
inline constexpr auto windSpeed = family<13>("WINDSPEED00");
static_assert(isKeyFamily("WINDSHEAR", 13));
inline constexpr auto windShear = family<13>("WINDSHEAR00");
static_assert(isKeyFamily("WINDSHEARDIRECTION", 13));
inline constexpr auto windShearDirection = family<13>("WINDSHEARDIRECTION00");
static_assert(isKeyFamily("ATMOSPHEREALT", 13));
inline constexpr auto atmosphereAltitude = family<13>("ATMOSPHEREALT00");
static_assert(isKeyFamily("TURBULENCE", 13));
inline constexpr auto turbulence = family<13>("TURBULENCE00");

static_assert(isKeyFamily("CLOUDCOVERAGE", 3));
inline constexpr auto cloudCoverage = family<3>("CLOUDCOVERAGE00");
static_assert(isKeyFamily("CLOUDALTITUDEBASE", 3));
inline constexpr auto cloudBase = family<3>("CLOUDALTITUDEBASE00");
static_assert(isKeyFamily("CLOUDALTITUDETOPS", 3));
inline constexpr auto cloudTops = family<3>("CLOUDALTITUDETOPS00");
static_assert(isKeyFamily("CLOUDTYPE", 3));
inline constexpr auto cloudType = family<3>("CLOUDTYPE00");

} // namespace live

// Writes an entry's text and value together.
inline void writeDraft(WeatherDraft& draft, WeatherHandle entry, std::string text, float value) {
    // Text and value are written together, so a caller cannot update one and leave the other
    // stale.
    WeatherValue& target = draftEntry(draft, entry);
    target.text = std::move(text);
    target.value = value;
}

inline const WeatherValue& readDraft(WeatherDraft& draft, WeatherHandle entry) {
    return draftValue(draft, entry);
}

// Reads through draftValue like readDraft, keeping only the number.
inline float draftNumber(WeatherDraft& draft, WeatherHandle entry) {
    return draftValue(draft, entry).value;
}
