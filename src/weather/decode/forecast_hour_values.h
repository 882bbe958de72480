#pragma once
// The values of the forecast hour one live weather decode uses. Every field starts at 0; a quantity
// the reply lacks, or holds no value for at any hour, stays 0.

#include "weather/decode/forecast_reply.h"

struct ForecastHourValues {
    int hourIndex = 0; // 0 to 23
    // Of the predicted point, taken when the forecast is accepted.
    float latitude = 0.0f;        // degrees
    float longitude = 0.0f;       // degrees
    float groundElevation = 0.0f; // m MSL
    float weatherCode = 0.0f;     // WMO code of the current weather
    // At the ground.
    float groundTemperature = 0.0f;   // deg C
    float groundDewpoint = 0.0f;      // deg C
    float seaLevelPressure = 0.0f;    // hPa
    float visibility = 0.0f;          // m
    float groundWindSpeed = 0.0f;     // kt
    float groundWindDirection = 0.0f; // degrees
    float windGust = 0.0f;            // kt
    // Per level, 1000 hPa first.
    float levelTemperature[forecastLevelCount] = {};   // deg C
    float levelDewpoint[forecastLevelCount] = {};      // deg C
    float levelHeight[forecastLevelCount] = {};        // geopotential height, m MSL
    float levelWindSpeed[forecastLevelCount] = {};     // kt
    float levelWindDirection[forecastLevelCount] = {}; // degrees
    float levelCover[forecastCoverLevelCount] = {};    // percent, 1000 hPa up to 100 hPa
    // Cover of the low, mid and high bands, percent.
    float lowCover = 0.0f;
    float midCover = 0.0f;
    float highCover = 0.0f;
};
