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

// Whether a decimal number the reader found out of range is tiny rather than huge: the power of
// ten of its first significant digit, plus its exponent, is below 0.
bool isBelowOne(std::string_view number) {
    std::size_t at = 0;
    if (at < number.size() && number[at] == '-') {
        ++at;
    }
    bool significant = false;
    long long power = -1; // of the first significant digit; -1 when the whole part is 0
    for (; at < number.size() && isDigit(number[at]); ++at) {
        if (significant) {
            ++power;
        } else if (number[at] != '0') {
            significant = true;
            power = 0;
        }
    }
    if (at < number.size() && number[at] == '.') {
        long long place = 0;
        for (++at; at < number.size() && isDigit(number[at]); ++at) {
            --place;
            if (!significant && number[at] != '0') {
                significant = true;
                power = place;
            }
        }
    }
    long long exponent = 0;
    if (at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
        ++at;
        const bool negative = at < number.size() && number[at] == '-';
        if (at < number.size() && (number[at] == '-' || number[at] == '+')) {
            ++at;
        }
        for (; at < number.size() && isDigit(number[at]); ++at) {
            if (exponent < 1000000000) {
                exponent = exponent * 10 + (number[at] - '0');
            }
        }
        exponent = negative ? -exponent : exponent;
    }
    return power + exponent < 0;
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
    if (error == std::errc::result_out_of_range &&
        isBelowOne(text.substr(at, static_cast<std::size_t>(end - (text.data() + at))))) {
        return 0.0f; // too small for a float: 0, as the float it would round to
    }
    if (error != std::errc() || !std::isfinite(number) || std::fabs(number) > FLT_MAX) {
        return std::nullopt;
    }
    return static_cast<float>(number);
}
