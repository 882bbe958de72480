#pragma once
// The largest weather reply worth reading: a larger one comes from a broken or hostile server and
// is abandoned by the download and refused by the decoders.
//
// The longest text kept from a reply: a real METAR is under 300 characters. Every text a decoder
// takes from a reply is cut to it as it is read, so that no table, window or report downstream
// ever handles a text of megabytes.

#include <cstddef>
#include <string_view>

inline constexpr std::size_t replySizeLimit = 16u * 1024u * 1024u;
inline constexpr std::size_t replyTextLimit = 1024u;

// text, or its start of at most replyTextLimit bytes that ends with a whole UTF-8 character.
std::string_view cutReplyText(std::string_view text);
