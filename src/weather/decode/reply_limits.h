#pragma once
// The largest weather reply worth reading: a larger one comes from a broken or hostile server and
// is abandoned by the download and refused by the decoders. So is one nested deeper than any
// real reply, and a JSON reply with a string or number longer than any real reply's.
//
// The longest text kept from a reply: a real METAR is under 300 characters. Every text a decoder
// takes from a reply is cut to it as it is read, so that no table, window or report downstream
// ever handles a text of megabytes; its control characters are made blanks, so that a server can
// write no line of its own into the line-based report.

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t replySizeLimit = 16u * 1024u * 1024u;
inline constexpr std::size_t replyTextLimit = 1024u;
// Elements (XML) or objects and arrays (JSON) within one another: a METAR reply nests 5 deep,
// a forecast 3.
inline constexpr std::size_t replyDepthLimit = 64u;
// The longest string (between its quotes), number or word of a JSON reply: the longest real one is
// a time, "2024-05-05T13:15". The JSON parser takes a token whole, in time of its length.
inline constexpr std::size_t replyTokenLimit = 64u * 1024u;

// text, or its start of at most replyTextLimit bytes that ends with a whole UTF-8 character.
std::string_view cutReplyText(std::string_view text);

// What a decoder keeps of a reply's text: cut by cutReplyText, then every control character made
// one blank: the C0 controls (line feed, carriage return, tab ...), DEL, and the UTF-8 characters
// that some readers take for a line break: the C1 controls (NEL among them), U+2028 and U+2029.
// Every other UTF-8 character is kept, and so are bytes that are no UTF-8: a UTF-8 reader finds
// no line break in them.
std::string replyText(std::string_view text);
