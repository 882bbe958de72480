#include "ui/settings_window/weather_texts.h"
#include "ui/settings_window/drawn_controls.h"

#include "core/core.h"

#include <algorithm>

namespace {

void drawLine(const char* begin, const char* end) {
    ImGui::TextUnformatted(begin, end);
#if CIRELUMO_RECORD_DRAWN_CONTROLS
    recordDrawnItem(DrawnKind::Text, std::string(begin, end).c_str(), std::string());
#endif
}

const char* skipBlanks(const char* s, const char* end) {
    while (s < end && (*s == ' ' || *s == '\t' || *s == '\r')) {
        ++s;
    }
    return s;
}

// The end of the first character (UTF-8) from s, so that a cut always moves on.
const char* nextCharacter(const char* s, const char* end) {
    ++s;
    while (s < end && (static_cast<unsigned char>(*s) & 0xC0u) == 0x80u) {
        ++s;
    }
    return s;
}

} // namespace

void drawBoxedText(std::string_view text, const ImVec4* color, int maxLines) {
    if (text.empty() || maxLines < 1) {
        return;
    }
    const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
    ImFont* font = ImGui::GetFont();
    const float fontSize = ImGui::GetFontSize();
    const float scale = fontSize / font->FontSize;
    if (color) {
        ImGui::PushStyleColor(ImGuiCol_Text, *color);
    }
    const char* s = text.data();
    const char* const end = text.data() + text.size();
    for (int line = 0; line < maxLines && s < end; ++line) {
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
        if (cut <= s && s < lineEnd) {
            cut = nextCharacter(s, lineEnd);
        }
        drawLine(s, cut);
        s = skipBlanks(cut, end);
        if (s < end && *s == '\n') {
            ++s;
        }
    }
    if (color) {
        ImGui::PopStyleColor();
    }
}

const char* DurationText::of(float seconds) {
    const std::int32_t whole = truncateToInt32(seconds);
    if (whole != shownSeconds_ || text_.empty()) {
        text_ = formatDuration(seconds);
        shownSeconds_ = whole;
    }
    return text_.c_str();
}
