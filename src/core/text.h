#pragma once
// Text helpers: number formatters for display texts and two text tests. Stateless, any thread.

#include <cstdint>
#include <string>
#include <string_view>

// decimals 0: truncated toward zero, then printed "%.0f" (-0.4 gives "-0"); 1 to 5: "%.Nf";
// any other count: "%.f".
std::string formatFloat(float value, std::int32_t decimals);

// "2 Hour(s) 2 Min 5 Sec", "1 Min 0 Sec" or "59 Sec"; hours are not reduced to days.
std::string formatDuration(float seconds);

// Whole seconds as "HH:MM:SS"; hours take at least two digits and do not wrap at 24.
std::string formatHMS(float seconds);

// "Local 01:02:03 | UTC 12:34:56" from two times of day in seconds; hours not wrapped.
std::string formatClocks(float localSeconds, float utcSeconds);

// True for an empty text or one of only " \t\n\v\f\r".
bool isBlank(std::string_view text);

// True when fragment occurs in text (case-sensitive); an empty fragment always does.
inline bool containsText(std::string_view text, std::string_view fragment) {
    return text.find(fragment) != std::string_view::npos;
}
