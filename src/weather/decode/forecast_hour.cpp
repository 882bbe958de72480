// The elevation and forecast replies into the forecast hour of one decode.

#include <cstdint>

#include "core/core.h"
#include "weather/decode/forecast_steps.h"
#include "weather/decode/live_weather_build.h"

namespace {

// The field of the forecast hour that holds a member.
float& hourField(ForecastHourValues& hour, int member) {
    switch (member) {
    case memberTemperature2m:
        return hour.groundTemperature;
    case memberDewpoint2m:
        return hour.groundDewpoint;
    case memberPressureMsl:
        return hour.seaLevelPressure;
    case memberVisibility:
        return hour.visibility;
    case memberWindSpeed10m:
        return hour.groundWindSpeed;
    case memberWindDirection10m:
        return hour.groundWindDirection;
    case memberWindGusts10m:
        return hour.windGust;
    case memberCloudCoverLow:
        return hour.lowCover;
    case memberCloudCoverMid:
        return hour.midCover;
    case memberCloudCoverHigh:
        return hour.highCover;
    default:
        break;
    }
    struct LevelFamily {
        int first;
        int count;
        float* fields;
    };
    const LevelFamily families[] = {
        {memberLevelTemperature, forecastLevelCount, hour.levelTemperature},
        {memberLevelDewpoint, forecastLevelCount, hour.levelDewpoint},
        {memberLevelHeight, forecastLevelCount, hour.levelHeight},
        {memberLevelWindSpeed, forecastLevelCount, hour.levelWindSpeed},
        {memberLevelWindDirection, forecastLevelCount, hour.levelWindDirection},
        {memberLevelCover, forecastCoverLevelCount, hour.levelCover},
    };
    // A level member is its family's first member plus the level, so memberLevelHeight + 5 returns
    // levelHeight[5] and memberLevelCover + 2 returns levelCover[2].
    for (const LevelFamily& family : families) {
        if (member >= family.first && member < family.first + family.count) {
            return family.fields[member - family.first];
        }
    }
    return hour.highCover; // not reached: every member has its field
}

// Where each of the 13 levels sits among the 16 cover levels.
constexpr int coverOfLevel[forecastLevelCount] = {0, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// The mean cover of levels [first, end), cut at the highest level; 0 for no level.
float meanLevelCover(const ForecastHourValues& hour, int first, int end) {
    // Clamping keeps the windows of bandCoversFromLevels inside the 13 levels: with first at 6 the
    // mid window [10, 14) reads levels 10 to 12, and the high window [14, 13) reads none and so
    // gives 0 instead of dividing by zero.
    if (end > forecastLevelCount) {
        end = forecastLevelCount;
    }
    float sum = 0.0f;
    int count = 0;
    for (int level = first; level < end; ++level) {
        // Only 13 of the 16 cover levels are read. Level 3 (800 hPa) reads levelCover[6], and the
        // 975, 925 and 850 hPa covers are skipped.
        sum += hour.levelCover[coverOfLevel[level]];
        ++count;
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

} // namespace

void decodeElevationStep(std::string_view elevationReply, LiveDecodeState& state) {
    // A blank reply keeps the elevation of an earlier decode. So does a read that is refused or
    // stopped, or whose element 0 is not a number.
    if (isBlank(elevationReply)) {
        return;
    }
    if (const std::optional<float> elevation = readElevationReply(elevationReply)) {
        state.forecastPointElevation = *elevation;
    }
}

namespace {

bool anyHourlyValue(const ForecastReply& reply) {
    for (const HourlySeries& series : reply.hourly) {
        if (series.present != 0) {
            return true;
        }
    }
    return false;
}

} // namespace

bool decodeForecastStep(std::string_view forecastReply, LiveDecodeState& state,
                        ForecastHourValues& hour, ForecastReply& reply) {
    if (isBlank(forecastReply)) {
        return false;
    }
    // The read forgets everything reply held, so nothing of an earlier reply carries into this
    // one.
    readForecastReply(forecastReply, reply);
    switch (reply.kind) {
    // Refused and stopped reads leave forecastPresent and currentWeatherTime as they were.
    case ForecastReplyKind::Refused:
    case ForecastReplyKind::Stopped:
        return false; // as if no reply had come
    case ForecastReplyKind::NotAReply:
    case ForecastReplyKind::ErrorReply:
        state.forecastPresent = 0;
        return false;
    case ForecastReplyKind::Read:
        break;
    }
    // A reply without a current-weather time keeps the time of an earlier one, which then passes
    // the check below.
    if (reply.currentTime) {
        state.currentWeatherTime = *reply.currentTime;
    }
    // A time without a single hourly value holds no forecast: applying it would drive the
    // simulator's pressure, temperatures and level heights to 0.
    if (state.currentWeatherTime.empty() || !anyHourlyValue(reply)) {
        state.forecastPresent = 0;
        return false;
    }
    state.forecastPresent = 1;
    hour.latitude = static_cast<float>(state.predictedLatitude);
    hour.longitude = static_cast<float>(state.predictedLongitude);
    // The elevation is whatever decodeElevationStep last stored, so that step must run before this
    // one to use this decode's elevation reply.
    hour.groundElevation = state.forecastPointElevation;
    if (reply.currentWeatherCode) {
        hour.weatherCode = *reply.currentWeatherCode;
    }
    // A time whose text after 'T' is "13:15" gives hour 13.
    hour.hourIndex = forecastHourIndex(state.currentWeatherTime);
    for (int member = 0; member < forecastMemberCount; ++member) {
        // hourlyValue falls back to the nearest hour that holds a number, and leaves the field
        // untouched when the series holds none.
        hourlyValue(reply, member, hour.hourIndex, hourField(hour, member));
    }
    // Band covers that are all exactly 0, whether missing or reported as 0, are rebuilt from the
    // level covers.
    if (hour.lowCover == 0.0f && hour.midCover == 0.0f && hour.highCover == 0.0f) {
        bandCoversFromLevels(hour);
    }
    return true;
}

void bandCoversFromLevels(ForecastHourValues& hour) {
    // Resetting first means a ground at or above every level height leaves all three bands at 0.
    hour.lowCover = 0.0f;
    hour.midCover = 0.0f;
    hour.highCover = 0.0f;
    // The first level above the ground.
    const float ground = hour.groundElevation;
    int first = -1;
    if (hour.levelHeight[0] > ground) {
        first = 0;
    } else {
        // Example: a ground of 1200 m with heights 100, 540, 990 and 1950 m for levels 0 to 3
        // stops at level 3, because 990 <= 1200 < 1950.
        for (int level = 1; level < forecastLevelCount; ++level) {
            if (hour.levelHeight[level - 1] <= ground && ground < hour.levelHeight[level]) {
                first = level;
                break;
            }
        }
    }
    if (first < 0) {
        return;
    }
    // With first at 3, the low band averages levels 3 to 6, the mid band levels 7 to 10, and the
    // high band levels 11 and 12.
    hour.lowCover = meanLevelCover(hour, first, first + 4);
    hour.midCover = meanLevelCover(hour, first + 4, first + 8);
    hour.highCover = meanLevelCover(hour, first + 8, forecastLevelCount);
}
