#pragma once
// METAR present-weather strings ("wx_string") as descriptions, and the precipitation amount and
// thunderstorm test of a description. Results are constant texts.

#include <string_view>

// The description of the first weather group of the table found in the string, or "".
const char* metarPhenomenonText(std::string_view weather);
// The same row's description when that row is a precipitation, else "".
const char* metarPrecipitationText(std::string_view weather);
// Precipitation amount 0..1 of a description (first listed text it contains), else 0.
float precipitationAmountFromText(std::string_view description);
// True when the description is exactly one of the five thunderstorm descriptions.
bool isThunderstormText(std::string_view description);
