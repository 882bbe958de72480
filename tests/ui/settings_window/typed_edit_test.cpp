// The edit typed into a field in the frame its text was changed outside it (the blanks dropped by
// a launch), carried onto the changed text: where it lands and where the cursor goes.

#include "ui/settings_window/typed_edit.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

TEST(TypedEdit, IsCarriedOntoTheTextChangedOutside) {
    struct Case {
        const char* what;
        const char* shownBefore;
        const char* typedNow;
        const char* outside;
        const char* text;
        std::size_t cursor;
    };
    const Case cases[] = {
        {"typed at the end", "LS GG", "LS GG1", "LSGG", "LSGG1", 5},
        {"typed before the dropped blank", "LS GG", "LSX GG", "LSGG", "LSXGG", 3},
        {"typed after the dropped blank", "LS GG", "LS XGG", "LSGG", "LSXGG", 3},
        {"pasted after the dropped blanks", "K J FK", "K J F12K", "KJFK", "KJF12K", 5},
        {"a selection over the blank replaced", "LS GG", "LXG", "LSGG", "LXG", 2},
        {"a backspace at the end", "LS GG", "LS G", "LSGG", "LSG", 3},
        {"the dropped blank itself deleted", "LS GG", "LSGG", "LSGG", "LSGG", 2},
        {"the last letter deleted", " E", " ", "E", "", 0},
        {"nothing typed", "LS GG", "LS GG", "LSGG", "LSGG", 4},
        {"typed into what changed outside", "AB CD", "AB1 CD", "XYZ", "XYZ1", 4},
        // The blanks dropped on both sides of the edit.
        {"typed between dropped blanks", "LS GG ", "LS XGG ", "LSGG", "LSXGG", 3},
        {"a backspace between dropped blanks", "LS GG ", "LS G ", "LSGG", "LSG", 3},
        {"pasted between dropped blanks", "K J FK ", "K J F12K ", "KJFK", "KJF12K", 5},
        {"typed before the first of two dropped blanks", "LS GG ", "LSX GG ", "LSGG", "LSXGG", 3},
        // Each pair shares one byte: a byte-wise edit would splice a third character or leave
        // the cursor inside one.
        {"a character replaced that changed outside too", "\xC3\x84", "\xC3\x96", "\xC4\x84",
         "\xC3\x96", 2},
        {"a character typed over one beside dropped blanks", "\xC3\x84 Z ", "\xC4\x84 Z ",
         "\xC3\x84Z", "\xC4\x84Z", 2},
        {"typed before a character that changed outside with a dropped blank", "A \xC3\x84 ",
         "A X\xC3\x84 ", "A\xC4\x84", "A\xC4\x84X", 4},
    };
    for (const Case& c : cases) {
        const TextWithCursor kept = carryTypedEdit(c.shownBefore, c.typedNow, c.outside);
        EXPECT_EQ(kept.text, c.text) << c.what;
        EXPECT_EQ(kept.cursor, c.cursor) << c.what;
    }
}

// A text longer than the part the alignment takes on: the whole of what changed counts as one
// run, and a key typed at either end still lands there.
TEST(TypedEdit, IsCarriedOntoALongTextAtItsEnds) {
    std::string shownBefore;
    std::string outside;
    for (int i = 0; i < 100; ++i) {
        shownBefore += "\xC3\x84 ";
        outside += "\xC3\x84";
    }
    shownBefore.pop_back(); // no trailing blank, so that the last character is shared

    TextWithCursor kept = carryTypedEdit(shownBefore, shownBefore + "1", outside);
    EXPECT_EQ(kept.text, outside + "1");
    EXPECT_EQ(kept.cursor, outside.size() + 1);

    kept = carryTypedEdit(shownBefore, "1" + shownBefore, outside);
    EXPECT_EQ(kept.text, "1" + outside);
    EXPECT_EQ(kept.cursor, 1u);

    kept = carryTypedEdit(shownBefore, shownBefore.substr(0, shownBefore.size() - 2), outside);
    EXPECT_EQ(kept.text, outside.substr(0, outside.size() - 2));
    EXPECT_EQ(kept.cursor, outside.size() - 2);
}

} // namespace
