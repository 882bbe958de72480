/*
 * Follows a reply byte by byte with a three-state machine: between tokens, inside a quoted string,
 * or just after a backslash in one. It counts the bytes of the current token. takeWatchedByte runs
 * that machine once per byte. It ends the text for good once a stop is asked or the count passes
 * replyTokenLimit.
 */
#include "weather/decode/watched_bytes.h"

namespace {

bool endsToken(char byte) {
    switch (byte) {
    case '{':
    case '}':
    case '[':
    case ']':
    case ',':
    case ':':
    case ' ':
    case '\t':
    case '\n':
    case '\r':
        return true;
    default:
        return false;
    }
}

// Moves the watch's place over the byte and counts it into the token it belongs to.
void followToken(ByteWatch& watch, char byte) {
    using Place = ByteWatch::Place;
    switch (watch.place) {
    case Place::BetweenTokens:
        if (byte == '"') {
            watch.place = Place::InString;
            watch.tokenBytes = 0;
        } else if (endsToken(byte)) {
            watch.tokenBytes = 0;
        } else {
            ++watch.tokenBytes;
        }
        return;
    case Place::InString:
        if (byte == '"') {
            watch.place = Place::BetweenTokens;
            watch.tokenBytes = 0;
            return;
        }
        ++watch.tokenBytes;
        // An escaped quote is counted into the string rather than closing it, so "a\"b" stays
        // InString past its second quote.
        if (byte == '\\') {
            watch.place = Place::AfterBackslash;
        }
        return;
    case Place::AfterBackslash:
        ++watch.tokenBytes;
        watch.place = Place::InString;
        return;
    }
}

} // namespace

bool takeWatchedByte(ByteWatch& watch, char byte) {
    if (watch.ended || decodeStopped(watch.stop)) {
        watch.ended = true;
        return false;
    }
    followToken(watch, byte);
    // The count is checked after the byte is added, so a token of exactly replyTokenLimit bytes
    // still passes.
    if (watch.tokenBytes > replyTokenLimit) {
        watch.tokenTooLong = true;
        watch.ended = true;
        return false;
    }
    return true;
}
