#pragma once
// Synthetic replies as large as the reply limit lets through, each slow to decode in its own way:
// a METAR reply of hundreds of thousands of reports, and a forecast whose member the decode does
// not read holds millions of numbers.

#include "weather/decode/decode.h"

#include <string>

// The given reply's first report (its <data> element), then bare reports up to the limit.
inline std::string metarReportsFillingTheLimit(const std::string& reply) {
    const std::size_t dataStart = reply.find("<data");
    const std::size_t dataEnd = reply.find("</data>") + 7;
    std::string filled = "<response>" + reply.substr(dataStart, dataEnd - dataStart);
    const std::string bare = "<data><METAR><raw_text>X</raw_text></METAR></data>";
    const std::string close = "</response>";
    while (filled.size() + bare.size() + close.size() <= replySizeLimit) {
        filled += bare;
    }
    return filled + close;
}

// The forecast with a first member of numbers up to the limit.
inline std::string forecastFilledToTheLimit(const std::string& forecast) {
    std::string filled = "{\"x\":[0";
    const std::string rest = "]," + forecast.substr(1);
    while (filled.size() + 2 + rest.size() <= replySizeLimit) {
        filled += ",0";
    }
    return filled + rest;
}
