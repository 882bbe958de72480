#include "ui/settings_window/typed_edit.h"

#include <algorithm>

namespace {

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// How far two texts agree from the start and from the end, never overlapping and never ending
// inside a UTF-8 character, so that every position found is one the field can put its cursor at.
struct SharedEnds {
    std::size_t prefix = 0;
    std::size_t suffix = 0;
};

SharedEnds sharedEnds(std::string_view a, std::string_view b) {
    const std::size_t shorter = std::min(a.size(), b.size());
    SharedEnds shared;
    std::size_t& prefix = shared.prefix;
    while (prefix < shorter && a[prefix] == b[prefix]) {
        ++prefix;
    }
    while (prefix > 0 && ((prefix < a.size() && isContinuationByte(a[prefix])) ||
                          (prefix < b.size() && isContinuationByte(b[prefix])))) {
        --prefix;
    }
    std::size_t& suffix = shared.suffix;
    while (suffix < shorter - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) {
        ++suffix;
    }
    while (suffix > 0 && isContinuationByte(a[a.size() - suffix])) {
        --suffix;
    }
    return shared;
}

// A position of the text before, in the text it became: kept where the two agree, otherwise at
// the end of the part that changed.
std::size_t movedOnto(std::size_t position, std::size_t beforeSize, std::size_t afterSize,
                      SharedEnds shared) {
    if (position <= shared.prefix) {
        return position;
    }
    const std::size_t fromEnd = beforeSize - position;
    return afterSize - std::min(fromEnd, shared.suffix);
}

} // namespace

TextWithCursor carryTypedEdit(std::string_view shownBefore, std::string_view typedNow,
                              std::string_view outside) {
    const SharedEnds edit = sharedEnds(shownBefore, typedNow);
    const std::string_view inserted =
        typedNow.substr(edit.prefix, typedNow.size() - edit.suffix - edit.prefix);
    const SharedEnds kept = sharedEnds(shownBefore, outside);
    const std::size_t start = movedOnto(edit.prefix, shownBefore.size(), outside.size(), kept);
    const std::size_t end =
        movedOnto(shownBefore.size() - edit.suffix, shownBefore.size(), outside.size(), kept);

    TextWithCursor result;
    result.text.reserve(start + inserted.size() + (outside.size() - end));
    result.text.append(outside.substr(0, start)).append(inserted).append(outside.substr(end));
    result.cursor = start + inserted.size();
    return result;
}
