#pragma once
// Texts of the Weather tab's pages: weather values drawn in grey and cut to the box they stand in
// (texts from the web and the navigation data hold anything, and are drawn as they stand, never
// read as a format), durations remade only when their whole seconds change, and table entries
// read by their key's position through the store's main-thread view.

#include "weather/store/weather_store.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <imgui.h>
#include <string>
#include <string_view>

inline const ImVec4 valueGrey(0.8f, 0.8f, 0.8f, 1.0f);
inline const ImVec4 errorRed(0.98f, 0.0f, 0.0f, 0.98f);

// Draws text from the cursor in at most maxLines lines of the width left on the current line (of
// the column, or of the page area): broken between words, and cut where the last line is full. A
// line break in the text starts a new line. color null: the theme's text colour.
void drawBoxedText(std::string_view text, const ImVec4* color, int maxLines = 1);
// A weather value: grey, boxed.
inline void drawValueText(std::string_view text, int maxLines = 1) {
    drawBoxedText(text, &valueGrey, maxLines);
}

// formatDuration of a number of seconds, made again only when its whole seconds change.
class DurationText {
public:
    const char* of(float seconds);

private:
    std::int32_t shownSeconds_ = 0;
    std::string text_;
};

// The position of key in a fixed key set, at compile time; a key that is not there stops the
// build where the position is used as a constant.
template <std::size_t N>
constexpr std::uint32_t keyPosition(const std::string_view (&keys)[N], std::string_view key) {
    for (std::size_t i = 0; i < N; ++i) {
        if (keys[i] == key) {
            return static_cast<std::uint32_t>(i);
        }
    }
    throw "not a key of the table"; // not constant: a misspelt key does not build
}

// The positions of a family of keys numbered from 00 ("CLOUDTYPE" gives CLOUDTYPE00 .. 02).
template <std::size_t Count, std::size_t N>
constexpr std::array<std::uint32_t, Count> keyFamilyPositions(const std::string_view (&keys)[N],
                                                              std::string_view stem) {
    std::array<std::uint32_t, Count> positions{};
    for (std::size_t member = 0; member < Count; ++member) {
        bool found = false;
        for (std::size_t i = 0; i < N && !found; ++i) {
            const std::string_view k = keys[i];
            if (k.size() == stem.size() + 2 && k.substr(0, stem.size()) == stem &&
                k[stem.size()] == static_cast<char>('0' + member / 10) &&
                k[stem.size() + 1] == static_cast<char>('0' + member % 10)) {
                positions[member] = static_cast<std::uint32_t>(i);
                found = true;
            }
        }
        if (!found) {
            throw "not a family of the table"; // not constant: stops the build
        }
    }
    return positions;
}

// The entry at a key position of table, as the main thread sees it (no table: an empty text and
// 0). Valid until the next read of the same table.
inline const WeatherValue& entryAt(WeatherTable* table, std::uint32_t position) {
    return viewWeather(table ? WeatherHandle{table, position} : WeatherHandle{});
}
