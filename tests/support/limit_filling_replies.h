#pragma once
// Synthetic replies as large as the reply limit lets through (or as asked), each slow to decode
// in its own way: a METAR reply of hundreds of thousands of reports, and a forecast whose member
// the decode does not read holds millions of numbers. A marker, when given, stands half-way
// through: the raw text of the report there begins with it, or it is the number there.

#include "weather/decode/decode.h"

#include <string>

// The given reply's first report (its <data> element), then bare reports whose raw text is
// rawText up to the given size.
inline std::string metarReportsFilling(const std::string& reply, std::size_t bytes,
                                       const std::string& rawText = "X",
                                       const std::string& marker = "") {
    const std::size_t dataStart = reply.find("<data");
    const std::size_t dataEnd = reply.find("</data>") + 7;
    std::string filled = "<response>" + reply.substr(dataStart, dataEnd - dataStart);
    const auto report = [](const std::string& text) {
        return "<data><METAR><raw_text>" + text + "</raw_text></METAR></data>";
    };
    const std::string bare = report(rawText);
    const std::string close = "</response>";
    if (!marker.empty()) {
        while (filled.size() + bare.size() <= bytes / 2) {
            filled += bare;
        }
        filled += report(marker + " " + rawText);
    }
    while (filled.size() + bare.size() + close.size() <= bytes) {
        filled += bare;
    }
    return filled + close;
}

inline std::string metarReportsFillingTheLimit(const std::string& reply) {
    return metarReportsFilling(reply, replySizeLimit);
}

// The forecast with a first member of numbers up to the given size.
inline std::string forecastFilled(const std::string& forecast, std::size_t bytes,
                                  const std::string& number = "0", const std::string& marker = "") {
    std::string filled = "{\"x\":[" + number;
    const std::string rest = "]," + forecast.substr(1);
    const std::string next = "," + number;
    if (!marker.empty()) {
        while (filled.size() + next.size() <= bytes / 2) {
            filled += next;
        }
        filled += "," + marker;
    }
    while (filled.size() + next.size() + rest.size() <= bytes) {
        filled += next;
    }
    return filled + rest;
}

inline std::string forecastFilledToTheLimit(const std::string& forecast) {
    return forecastFilled(forecast, replySizeLimit);
}
