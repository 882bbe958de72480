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
#include <limits>
#include <string>
#include <string_view>

inline const ImVec4 valueGrey(0.8f, 0.8f, 0.8f, 1.0f);
inline const ImVec4 errorRed(0.98f, 0.0f, 0.0f, 0.98f);

// Draws text from the cursor in at most maxLines lines of the given width (0: the width left on
// the current line, of the column or of the page area): broken between words, and cut where the
// last line is full. A line break in the text starts a new line. color null: the theme's text
// colour.
void drawBoxedText(std::string_view text, const ImVec4* color, int maxLines = 1,
                   float width = 0.0f);
// The number of lines drawBoxedText draws of the text with that width and limit.
int boxedLineCount(std::string_view text, int maxLines, float width);
// A limit of lines that lets the whole text through: a METAR is shown whole, wrapped to its
// column. Texts from a reply are cut to 1,024 bytes when decoded, which bounds its lines.
inline constexpr int everyLine = std::numeric_limits<int>::max();
// A weather value: grey, boxed.
inline void drawValueText(std::string_view text, int maxLines = 1) {
    drawBoxedText(text, &valueGrey, maxLines);
}

// The width of a text in a column of the current column set other than the first: the column
// less the spacing on either side. The same in every column, so that a label column can take as
// many lines as the value beside it.
float columnTextWidth(int column);

// A report's rows side by side in a label column and a value column: the value takes every line
// of its text (a cloud summary has one per layer), each broken to the value column's width, and
// its label as many lines, so that the rows below stay level.
constexpr int reportValueMaxLines = 6; // three cloud layers, each broken at most once
inline int reportValueLines(std::string_view value, float valueWidth) {
    const int lines = boxedLineCount(value, reportValueMaxLines, valueWidth);
    return lines > 1 ? lines : 1;
}
// The label, then empty lines up to lines.
void drawReportLabel(const char* label, int lines);
// The value in grey on lines lines of the width; an empty text as one empty line.
void drawReportValue(std::string_view value, int lines, float valueWidth);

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
