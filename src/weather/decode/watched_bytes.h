#pragma once
// A reply's bytes as the JSON parser reads them, watched: the text seems to end early when a stop
// is asked (taskStopRequested) or when one string, number or word runs longer than
// replyTokenLimit. The parser gathers a token whole before it hands it on, and both its reading
// and its complaint about a broken token take time in the token's length: one token of megabytes
// would hold the worker for a second, stop or no stop. A real reply's longest token is its time,
// "2024-05-05T13:15".

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "weather/decode/decode_stop.h"
#include "weather/decode/reply_limits.h"

// What the watch has seen so far of one text.
struct ByteWatch {
    enum class Place : std::uint8_t { BetweenTokens, InString, AfterBackslash };

    DecodeStop stop;
    Place place = Place::BetweenTokens;
    // Of the number or word being read, or of the string between its quotes (as written).
    std::size_t tokenBytes = 0;
    bool tokenTooLong = false;
    bool ended = false; // the text seems to end here
};

// Takes the next byte into the watch; false when the text must seem to end before it. Once it
// seems to end, it stays ended.
bool takeWatchedByte(ByteWatch& watch, char byte);

// An input iterator over a text for the JSON parser, which asks `position != end` once before
// each byte it reads: that question takes the byte into the watch. The end iterator has no watch.
struct WatchedBytes {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* at = nullptr;
    ByteWatch* watch = nullptr;

    reference operator*() const { return *at; }
    WatchedBytes& operator++() {
        ++at;
        return *this;
    }
    WatchedBytes operator++(int) {
        WatchedBytes before = *this;
        ++at;
        return before;
    }
    bool operator==(const WatchedBytes& other) const { return at == other.at; }
    // Not the negation of ==: the one question the parser asks per byte also takes the byte.
    bool operator!=(const WatchedBytes& other) const {
        if (at == other.at) {
            return false;
        }
        ByteWatch* const watching = watch != nullptr ? watch : other.watch;
        return watching == nullptr ||
               takeWatchedByte(*watching, *(watch != nullptr ? at : other.at));
    }
};
