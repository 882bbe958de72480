#pragma once
// The live table's entries that the decode steps write, by handle (no key lookup per write), and
// the draft's read and write of one entry.

#include <array>
#include <string>
#include <utility>

#include "weather/store/weather_store.h"

namespace live {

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

inline constexpr auto temperature = liveWeatherFamily<13>("TEMPERATURE");
inline constexpr auto dewpoint = liveWeatherFamily<13>("DEWPOINT");
inline constexpr auto windDirection = liveWeatherFamily<13>("WINDDIRECTION");
inline constexpr auto windSpeed = liveWeatherFamily<13>("WINDSPEED");
inline constexpr auto windShear = liveWeatherFamily<13>("WINDSHEAR");
inline constexpr auto windShearDirection = liveWeatherFamily<13>("WINDSHEARDIRECTION");
inline constexpr auto atmosphereAltitude = liveWeatherFamily<13>("ATMOSPHEREALT");
inline constexpr auto turbulence = liveWeatherFamily<13>("TURBULENCE");

inline constexpr auto cloudCoverage = liveWeatherFamily<3>("CLOUDCOVERAGE");
inline constexpr auto cloudBase = liveWeatherFamily<3>("CLOUDALTITUDEBASE");
inline constexpr auto cloudTops = liveWeatherFamily<3>("CLOUDALTITUDETOPS");
inline constexpr auto cloudType = liveWeatherFamily<3>("CLOUDTYPE");

} // namespace live

// Writes an entry's text and value together.
inline void writeDraft(WeatherDraft& draft, WeatherHandle entry, std::string text, float value) {
    WeatherValue& target = draftEntry(draft, entry);
    target.text = std::move(text);
    target.value = value;
}

inline const WeatherValue& readDraft(WeatherDraft& draft, WeatherHandle entry) {
    return draftValue(draft, entry);
}

inline float draftNumber(WeatherDraft& draft, WeatherHandle entry) {
    return draftValue(draft, entry).value;
}
