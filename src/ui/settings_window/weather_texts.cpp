/*
 * Draws and counts text cut to a box. breakIntoLines walks the text one line at a time,
 * word-wrapping with the current ImGui font, and hands each line to drawLine when drawing or to an
 * empty lambda when counting, so drawBoxedText and boxedLineCount always break the same way.
 * Report labels are padded with empty lines up to their value's count.
 */
#include "ui/settings_window/weather_texts.h"
#include "ui/settings_window/drawn_controls.h"

#include "core/core.h"

#include <algorithm>
#include <cstring>

namespace {

void drawLine(const char* begin, const char* end) {
    ImGui::TextUnformatted(begin, end);
#if CIRELUMO_RECORD_DRAWN_CONTROLS
    recordDrawnItem(DrawnKind::Text, std::string(begin, end).c_str(), std::string());
#endif
}

// Newlines are not skipped here, so the caller consumes exactly one after each line and a blank
// line in the text still makes a line.
const char* skipBlanks(const char* s, const char* end) {
    while (s < end && (*s == ' ' || *s == '\t' || *s == '\r')) {
        ++s;
    }
    return s;
}

// The end of the first character (UTF-8) from s, so that a cut always moves on.
const char* nextCharacter(const char* s, const char* end) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 and comparing to 0x80
    // steps over them.
    ++s;
    while (s < end && (static_cast<unsigned char>(*s) & 0xC0u) == 0x80u) {
        ++s;
    }
    return s;
}

// Breaks text into at most maxLines lines of the width, calling lineOf(begin, end) for each;
// returns how many.
template <typename LineOf>
int breakIntoLines(std::string_view text, int maxLines, float width, LineOf lineOf) {
    if (text.empty() || maxLines < 1) {
        return 0;
    }
    if (width <= 0.0f) {
        width = ImGui::GetContentRegionAvail().x;
    }
    width = std::max(1.0f, width);
    ImFont* font = ImGui::GetFont();
    const float fontSize = ImGui::GetFontSize();
    // CalcWordWrapPositionA takes a scale of the font's own size, not a pixel size: a 13 pixel
    // font drawn at 19.5 gives 1.5.
    const float scale = fontSize / font->FontSize;
    const char* s = text.data();
    const char* const end = text.data() + text.size();
    int line = 0;
    for (; line < maxLines && s < end; ++line) {
        const char* lineEnd = std::find(s, end, '\n');
        const char* cut = lineEnd;
        if (line + 1 == maxLines) {
            // The last line takes what fits of it.
            const char* rest = nullptr;
            font->CalcTextSizeA(fontSize, width, -1.0f, s, lineEnd, &rest);
            cut = rest ? rest : lineEnd;
        } else if (s < lineEnd) {
            cut = font->CalcWordWrapPositionA(scale, s, lineEnd, width);
        }
        // When not even one character fits, one is still taken, so the loop always moves forward.
        if (cut <= s && s < lineEnd) {
            cut = nextCharacter(s, lineEnd);
        }
        lineOf(s, cut);
        s = skipBlanks(cut, end);
        // Eating one newline here keeps empty lines: the text a, newline, newline, b gives three
        // lines, namely a, an empty one and b.
        if (s < end && *s == '\n') {
            ++s;
        }
    }
    return line;
}

} // namespace

void drawBoxedText(std::string_view text, const ImVec4* color, int maxLines, float width) {
    if (color) {
        ImGui::PushStyleColor(ImGuiCol_Text, *color);
    }
    breakIntoLines(text, maxLines, width, drawLine);
    if (color) {
        ImGui::PopStyleColor();
    }
}

int boxedLineCount(std::string_view text, int maxLines, float width) {
    return breakIntoLines(text, maxLines, width, [](const char*, const char*) {});
}

float columnTextWidth(int column) {
    return ImGui::GetColumnWidth(column) - 2.0f * ImGui::GetStyle().ItemSpacing.x;
}

void drawReportLabel(const char* label, int lines) {
    drawLine(label, label + std::strlen(label));
    for (int line = 1; line < lines; ++line) {
        drawLine(label, label);
    }
}

void drawReportValue(std::string_view value, int lines, float valueWidth) {
    if (value.empty()) {
        drawLine(value.data(), value.data());
        return;
    }
    drawBoxedText(value, &valueGrey, lines, valueWidth);
}

const char* DurationText::of(float seconds) {
    // Only the whole seconds are compared, so 299.6 and 299.1 share one text; an empty text forces
    // the first format even when the whole is 0.
    const std::int32_t whole = truncateToInt32(seconds);
    if (whole != shownSeconds_ || text_.empty()) {
        text_ = formatDuration(seconds);
        shownSeconds_ = whole;
    }
    return text_.c_str();
}
