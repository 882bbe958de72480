#pragma once
// Numbers in weather replies, read the same whatever locale the process runs in.

#include <optional>
#include <string_view>

// The decimal number at the start of a reply text, after blanks and one '+': "10+" reads 10,
// "2024-05-01T12:00:00Z" 2024, and a text that does not begin with a number ("VRB", "inf", "")
// reads 0. A number too large for a float gives nullopt: it counts as missing; one too small for a
// float ("1e-400") reads 0.
std::optional<float> leadingReplyNumber(std::string_view text);
