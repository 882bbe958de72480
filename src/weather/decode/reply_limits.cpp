#include "weather/decode/reply_limits.h"

namespace {

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}

// A UTF-8 character takes at most four bytes: three continuation bytes after its first.
constexpr int maxContinuationBytes = 3;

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
