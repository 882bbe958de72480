#pragma once
// The 24 hour labels "00:00" .. "23:00"; label i names hour i.

#include <cstddef>
#include <iterator>
#include <string_view>

// clang-format off
inline constexpr std::string_view hourLabels[] = {
    "00:00", "01:00", "02:00", "03:00", "04:00", "05:00", "06:00", "07:00", "08:00", "09:00",
    "10:00", "11:00", "12:00", "13:00", "14:00", "15:00", "16:00", "17:00", "18:00", "19:00",
    "20:00", "21:00", "22:00", "23:00",
};
// clang-format on

static_assert(std::size(hourLabels) == 24);

constexpr bool hourLabelsInOrder() {
    for (std::size_t i = 0; i < std::size(hourLabels); ++i) {
        const std::string_view label = hourLabels[i];
        if (label.size() != 5 || label[0] != static_cast<char>('0' + i / 10) ||
            label[1] != static_cast<char>('0' + i % 10) || label.substr(2) != ":00")
            return false;
    }
    return true;
}
static_assert(hourLabelsInOrder());

// The index of the first label, tested from "00:00" upward, that occurs anywhere in timeText;
// 0 when none does. A text with seconds (":00:00") therefore gives 0, and so does any time whose
// minutes are not 00.
constexpr std::size_t hourLabelIndex(std::string_view timeText) {
    for (std::size_t i = 0; i < std::size(hourLabels); ++i) {
        if (timeText.find(hourLabels[i]) != std::string_view::npos)
            return i;
    }
    return 0;
}
