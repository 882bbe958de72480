#include "weather/decode/reply_number.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isReplyBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::optional<float> leadingReplyNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && isReplyBlank(text[at])) {
        ++at;
    }
    if (at < text.size() && text[at] == '+') {
        ++at;
    }
    // Only decimal digits start a number: no second sign, no "inf", "nan" or hex.
    std::size_t firstDigit = at;
    if (firstDigit < text.size() && text[firstDigit] == '-') {
        if (at > 0 && text[at - 1] == '+') {
            return 0.0f;
        }
        ++firstDigit;
    }
    if (firstDigit < text.size() && text[firstDigit] == '.') {
        ++firstDigit;
    }
    if (firstDigit >= text.size() || !isDigit(text[firstDigit])) {
        return 0.0f;
    }
    double number = 0.0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), number,
                                              std::chars_format::general);
    (void)end;
    if (error != std::errc() || !std::isfinite(number) || std::fabs(number) > FLT_MAX) {
        return std::nullopt;
    }
    return static_cast<float>(number);
}
