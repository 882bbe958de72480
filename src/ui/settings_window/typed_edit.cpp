#include "ui/settings_window/typed_edit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The part of the texts that changed is aligned character by character only up to this many
// characters on either side, as the work grows with the product of the two (an ICAO field holds
// a few); a longer part counts as changed as a whole.
constexpr std::size_t alignedCharactersAtMost = 64;

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t announcedSize(char lead) {
    const unsigned char byte = static_cast<unsigned char>(lead);
    if (byte >= 0xF0) {
        return 4;
    }
    if (byte >= 0xE0) {
        return 3;
    }
    return byte >= 0xC0 ? 2 : 1;
}

// A text cut into characters, so that every position found is one the field can put its cursor
// at: a lead byte with the continuation bytes it announces, or any other byte alone.
struct Characters {
    std::string_view text;
    std::vector<std::size_t> starts; // of each character, then the text's size
};

Characters charactersOf(std::string_view text) {
    Characters characters{text, {}};
    std::size_t at = 0;
    while (at < text.size()) {
        characters.starts.push_back(at);
        const std::size_t announced = announcedSize(text[at]);
        std::size_t size = 1;
        while (size < announced && at + size < text.size() && isContinuationByte(text[at + size])) {
            ++size;
        }
        at += size;
    }
    characters.starts.push_back(text.size());
    return characters;
}

std::size_t countOf(const Characters& characters) {
    return characters.starts.size() - 1;
}

std::string_view characterAt(const Characters& characters, std::size_t index) {
    const std::size_t start = characters.starts[index];
    return characters.text.substr(start, characters.starts[index + 1] - start);
}

// How many characters two texts share at the start and at the end, never overlapping.
struct SharedEnds {
    std::size_t prefix = 0;
    std::size_t suffix = 0;
};

SharedEnds sharedEnds(const Characters& a, const Characters& b) {
    const std::size_t shorter = std::min(countOf(a), countOf(b));
    SharedEnds shared;
    while (shared.prefix < shorter &&
           characterAt(a, shared.prefix) == characterAt(b, shared.prefix)) {
        ++shared.prefix;
    }
    while (shared.suffix < shorter - shared.prefix &&
           characterAt(a, countOf(a) - 1 - shared.suffix) ==
               characterAt(b, countOf(b) - 1 - shared.suffix)) {
        ++shared.suffix;
    }
    return shared;
}

// A run of the text before and what it became, as byte offsets; the texts agree between two
// changes, before the first and after the last.
struct Change {
    std::size_t beforeStart;
    std::size_t beforeEnd;
    std::size_t afterStart;
    std::size_t afterEnd;
};

// The changes from before to after: the shared start and end kept, and between them the most
// characters the two hold in the same order.
std::vector<Change> changesBetween(const Characters& before, const Characters& after) {
    const SharedEnds shared = sharedEnds(before, after);
    const std::size_t first = shared.prefix;
    const std::size_t beforeCount = countOf(before) - shared.suffix - first;
    const std::size_t afterCount = countOf(after) - shared.suffix - first;
    std::vector<Change> changes;
    // From and to are indices counted from the first character that is not shared.
    const auto addChange = [&](std::size_t beforeFrom, std::size_t beforeTo, std::size_t afterFrom,
                               std::size_t afterTo) {
        if (beforeFrom != beforeTo || afterFrom != afterTo) {
            changes.push_back({before.starts[first + beforeFrom], before.starts[first + beforeTo],
                               after.starts[first + afterFrom], after.starts[first + afterTo]});
        }
    };
    if (beforeCount > alignedCharactersAtMost || afterCount > alignedCharactersAtMost) {
        addChange(0, beforeCount, 0, afterCount);
        return changes;
    }

    const auto same = [&](std::size_t i, std::size_t j) {
        return characterAt(before, first + i) == characterAt(after, first + j);
    };
    // kept[i * columns + j]: how many characters from i on and from j on the two hold in order.
    const std::size_t columns = afterCount + 1;
    std::vector<std::uint8_t> kept((beforeCount + 1) * columns, 0);
    for (std::size_t i = beforeCount; i-- > 0;) {
        for (std::size_t j = afterCount; j-- > 0;) {
            kept[i * columns + j] =
                same(i, j) ? static_cast<std::uint8_t>(kept[(i + 1) * columns + j + 1] + 1)
                           : std::max(kept[(i + 1) * columns + j], kept[i * columns + j + 1]);
        }
    }
    // Two equal characters are always worth keeping together; otherwise the character whose
    // skipping keeps more is skipped.
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t changedFrom = 0;
    std::size_t changedFromAfter = 0;
    while (i < beforeCount && j < afterCount) {
        if (same(i, j)) {
            addChange(changedFrom, i, changedFromAfter, j);
            changedFrom = ++i;
            changedFromAfter = ++j;
        } else if (kept[(i + 1) * columns + j] >= kept[i * columns + j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    addChange(changedFrom, beforeCount, changedFromAfter, afterCount);
    return changes;
}

// A position of the text before, in the text it became: straight across where the two agree,
// at the end of what a run became from inside it, and in front of anything only inserted.
std::size_t movedOnto(std::size_t position, const std::vector<Change>& changes) {
    std::size_t agreedBefore = 0; // where the run the two agree on starts, in each text
    std::size_t agreedAfter = 0;
    for (const Change& change : changes) {
        if (position <= change.beforeStart) {
            break;
        }
        if (position <= change.beforeEnd) {
            return change.afterEnd;
        }
        agreedBefore = change.beforeEnd;
        agreedAfter = change.afterEnd;
    }
    return agreedAfter + (position - agreedBefore);
}

} // namespace

TextWithCursor carryTypedEdit(std::string_view shownBefore, std::string_view typedNow,
                              std::string_view outside) {
    const Characters before = charactersOf(shownBefore);
    const Characters typed = charactersOf(typedNow);
    const SharedEnds edit = sharedEnds(before, typed);
    const std::size_t insertedStart = typed.starts[edit.prefix];
    const std::string_view inserted =
        typedNow.substr(insertedStart, typed.starts[countOf(typed) - edit.suffix] - insertedStart);

    const std::vector<Change> changes = changesBetween(before, charactersOf(outside));
    const std::size_t start = movedOnto(before.starts[edit.prefix], changes);
    const std::size_t end = movedOnto(before.starts[countOf(before) - edit.suffix], changes);

    TextWithCursor result;
    result.text.reserve(start + inserted.size() + (outside.size() - end));
    result.text.append(outside.substr(0, start)).append(inserted).append(outside.substr(end));
    result.cursor = start + inserted.size();
    return result;
}
