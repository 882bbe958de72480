/*
 * Formats floats and times as display text. Each time is truncated to whole seconds, split into
 * hours, minutes and seconds, and written field by field with snprintf; to_chars handles the
 * decimals. It also tests whether a text is blank.
 */
#include "core/text.h"

#include "core/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

void appendInt(std::string& out, std::int32_t value) {
    // Sixteen bytes hold any int32 in decimal: at most 11 characters with the sign, plus the
    // terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
    out += buffer;
}

// Fields below 10 get one leading "0" (a negative field too, as the clock texts always did).
void appendClockField(std::string& out, std::int32_t value) {
    if (value < 10) {
        out += '0';
    }
    appendInt(out, value);
}

void appendClock(std::string& out, float seconds) {
    // Truncated toward zero. For example, 3725.9 s gives s 3725, m 62 and h 1, so the fields print
    // 01, 02 and 05.
    const std::int32_t s = truncateToInt32(seconds);
    const std::int32_t m = s / 60;
    const std::int32_t h = m / 60;
    appendClockField(out, h);
    out += ':';
    appendClockField(out, m - 60 * h);
    out += ':';
    appendClockField(out, s - 60 * m);
}

} // namespace

std::string formatFloat(float value, std::int32_t decimals) {
    // to_chars always writes the C locale's digits, whatever locale another plug-in has set.
    char buffer[64];
    double number = static_cast<double>(value);
    int precision = 0;
    if (decimals == 0) {
        // Truncating first keeps precision 0 from rounding: 2.7 prints "2", whereas a fixed format
        // alone would print "3".
        number = static_cast<double>(std::trunc(value));
    } else if (decimals > 0 && decimals <= 5) {
        precision = decimals;
    }
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, precision);
    // A failed conversion gives an empty string rather than partial digits.
    return std::string(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

std::string formatDuration(float seconds) {
    const std::int32_t s = truncateToInt32(seconds);
    const std::int32_t m = s / 60;
    const std::int32_t h = m / 60;
    std::string out;
    // For example, 7325 s gives h 2, minutes 122 − 120 = 2 and seconds 7325 − 7320 = 5. A negative
    // input skips both branches and prints only the seconds term.
    if (h > 0) {
        appendInt(out, h);
        out += " Hour(s) ";
        appendInt(out, m - 60 * h);
        out += " Min ";
    } else if (m > 0) {
        appendInt(out, m);
        out += " Min ";
    }
    appendInt(out, s - 60 * m);
    out += " Sec";
    return out;
}

std::string formatHMS(float seconds) {
    std::string out;
    appendClock(out, seconds);
    return out;
}

std::string formatClocks(float localSeconds, float utcSeconds) {
    std::string out = "Local ";
    appendClock(out, localSeconds);
    out += " | UTC ";
    appendClock(out, utcSeconds);
    return out;
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}
