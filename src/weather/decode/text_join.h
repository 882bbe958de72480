#pragma once
// Builds a display text from its pieces with one allocation.

#include <initializer_list>
#include <string>
#include <string_view>

inline std::string joinText(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (std::string_view piece : pieces) {
        size += piece.size();
    }
    std::string text;
    text.reserve(size);
    for (std::string_view piece : pieces) {
        text.append(piece);
    }
    return text;
}
