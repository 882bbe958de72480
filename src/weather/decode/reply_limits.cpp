#include "weather/decode/reply_limits.h"

namespace {

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}

// A UTF-8 character takes at most four bytes: three continuation bytes after its first.
constexpr int maxContinuationBytes = 3;

unsigned byteAt(std::string_view text, std::size_t at) {
    return at < text.size() ? static_cast<unsigned char>(text[at]) : 0u;
}

// The bytes of the control character that starts at `at`: 1 for a C0 control or DEL, 2 for a C1
// control (C2 80 to C2 9F), 3 for U+2028 and U+2029 (E2 80 A8, E2 80 A9); 0 for anything else.
std::size_t controlLength(std::string_view text, std::size_t at) {
    const unsigned first = byteAt(text, at);
    if (first < 0x20u || first == 0x7Fu) {
        return 1;
    }
    const unsigned second = byteAt(text, at + 1);
    if (first == 0xC2u && second >= 0x80u && second <= 0x9Fu) {
        return 2;
    }
    const unsigned third = byteAt(text, at + 2);
    if (first == 0xE2u && second == 0x80u && (third == 0xA8u || third == 0xA9u)) {
        return 3;
    }
    return 0;
}

} // namespace

std::string_view cutReplyText(std::string_view text) {
    if (text.size() <= replyTextLimit) {
        return text;
    }
    // Back to the first byte of the character the limit falls in, so that it is left out whole.
    // Bytes that are no UTF-8 move the cut by three bytes at most.
    std::size_t end = replyTextLimit;
    for (int step = 0; step < maxContinuationBytes && isContinuationByte(text[end]); ++step) {
        --end;
    }
    return text.substr(0, end);
}

std::string replyText(std::string_view text) {
    const std::string_view cut = cutReplyText(text);
    std::string kept;
    kept.reserve(cut.size());
    for (std::size_t at = 0; at < cut.size();) {
        if (const std::size_t length = controlLength(cut, at)) {
            kept += ' ';
            at += length;
        } else {
            kept += cut[at];
            ++at;
        }
    }
    return kept;
}
