#pragma once
// Reading the forecast service's JSON replies: the hourly forecast and the ground elevation.
//
// The replies are read in one pass that keeps only what the decoding uses: of "current_weather"
// the "time" text (as replyText keeps it) and the "weathercode", and of "hourly" the first 24
// values of the 91 quantities below. Nothing else of the reply is kept, so a reply costs the same
// whatever else it holds, and a deeply nested one cannot exhaust memory. A number that is not
// finite as a 32-bit float, a value of another kind or an element past the end counts as null.
// A reply nested deeper than replyDepthLimit is refused at that depth, and a stop request
// (taskStopRequested) ends a read a moment after it is asked.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int forecastHourCount = 24;
inline constexpr int forecastLevelCount = 13;      // 1000, 950, 900, 800, 700 ... 150, 100 hPa
inline constexpr int forecastCoverLevelCount = 16; // the 13 and 975, 925, 850 hPa

// The hourly quantities read, in reading order. A level quantity is its first member plus the
// level (0 for 1000 hPa).
enum ForecastMember : int {
    memberTemperature2m,
    memberDewpoint2m,
    memberPressureMsl,
    memberVisibility,
    memberWindSpeed10m,
    memberWindDirection10m,
    memberWindGusts10m,
    memberLevelTemperature,
    memberLevelDewpoint = memberLevelTemperature + forecastLevelCount,
    memberLevelHeight = memberLevelDewpoint + forecastLevelCount,
    memberLevelWindSpeed = memberLevelHeight + forecastLevelCount,
    memberLevelWindDirection = memberLevelWindSpeed + forecastLevelCount,
    memberLevelCover = memberLevelWindDirection + forecastLevelCount,
    memberCloudCoverLow = memberLevelCover + forecastCoverLevelCount,
    memberCloudCoverMid,
    memberCloudCoverHigh,
    forecastMemberCount
};

// The reply's name of a member ("temperature_2m", "geopotential_height_250hPa").
const std::string& forecastMemberName(int member);

// One hourly quantity: the values of hours 0 to 23 that hold a number.
struct HourlySeries {
    float values[forecastHourCount];
    std::uint32_t present = 0; // bit h set: hour h holds a number
};

enum class ForecastReplyKind {
    Read,       // a JSON object, read
    Refused,    // not JSON, larger than the reply size limit or too deep: counts as no reply
    Stopped,    // a stop request ended the read: holds nothing
    NotAReply,  // JSON, but not an object: holds no forecast
    ErrorReply, // the service's error object ("error": true): holds no forecast
};

struct ForecastReply {
    ForecastReplyKind kind = ForecastReplyKind::Refused;
    std::optional<std::string> currentTime;  // "current_weather" / "time", when a text
    std::optional<float> currentWeatherCode; // "current_weather" / "weathercode" (true reads 1)
    HourlySeries hourly[forecastMemberCount];
};

// Reads a forecast reply into reply (about 9 KB), forgetting what it held.
void readForecastReply(std::string_view text, ForecastReply& reply);

// Element 0 of the elevation reply's "elevation" array, when it is a number (and the read was not
// refused or stopped).
std::optional<float> readElevationReply(std::string_view text);

// The member's value at the hour, or when that is null the nearest hour after it that holds one
// (up to 22 hours on, not past hour 23), else the nearest before it (up to 22 hours back). out is
// left as it is when none holds a value.
void hourlyValue(const ForecastReply& reply, int member, int hourIndex, float& out);

// The hour of a current-weather time: the two digits after its "T" when they make 00 to 23
// ("2024-05-05T13:15" gives 13), otherwise the first hour label "HH:00" the text contains, else 0.
int forecastHourIndex(std::string_view time);
