#pragma once
// A field's text changed outside it in the frame a key was typed into it: the typed edit, found
// between the text as last drawn and the field's own copy, carried onto the changed text.

#include <cstddef>
#include <string>
#include <string_view>

struct TextWithCursor {
    std::string text;
    std::size_t cursor = 0; // a byte offset into text
};

// shownBefore: the field's text when last drawn; typedNow: that text with this frame's edit;
// outside: what shownBefore was changed to outside the field. The result is outside with the
// edit, the cursor after what was typed (at the end when nothing was). The edit lands where it
// was made, found by aligning shownBefore with outside character by character, as the change
// outside may be on both sides of it (blanks dropped); an edit inside a run that changed lands
// after what the run became.
TextWithCursor carryTypedEdit(std::string_view shownBefore, std::string_view typedNow,
                              std::string_view outside);
