/*
 * Finds the faults that make the plug-in treat a recorded reply as broken or as no reply, and
 * picks out the forecast service's error object. XML replies are checked with pugixml. JSON
 * replies go through nlohmann's SAX parser with JsonFaultFinder, which builds no document but
 * tracks nesting depth and the current top-level member name. That lets it note a boolean "error"
 * and a string "reason" found directly in the outermost object. Blank and size checks use the
 * plug-in's isBlank and replySizeLimit.
 */
#include "reply_check.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "core/core.h"
#include "weather/decode/decode.h"

namespace {

using json = nlohmann::json;

// Follows a JSON text to its end, keeping the parser's complaint, whether the text is an object,
// and the "error" and "reason" members of that object.
struct JsonFaultFinder {
    std::string complaint;
    std::size_t depth = 0;
    bool object = false;
    std::string member; // the object's member being read
    bool error = false;
    std::optional<std::string> reason;

    // Every value clears member, so a value at depth 1 matches only the key just before it; a
    // nested container clears it too.
    void scalar() { member.clear(); }
    bool null() {
        scalar();
        return true;
    }
    bool boolean(bool value) {
        // Only a JSON boolean counts: {"error": "yes"} leaves error false.
        if (depth == 1 && member == "error") {
            error = value;
        }
        scalar();
        return true;
    }
    bool number_integer(json::number_integer_t) {
        scalar();
        return true;
    }
    bool number_unsigned(json::number_unsigned_t) {
        scalar();
        return true;
    }
    bool number_float(json::number_float_t, const json::string_t&) {
        scalar();
        return true;
    }
    bool string(json::string_t& value) {
        // Only at depth 1, so a "reason" inside a nested object is ignored; with duplicate keys
        // the last one wins.
        if (depth == 1 && member == "reason") {
            reason = value;
        }
        scalar();
        return true;
    }
    bool binary(json::binary_t&) {
        scalar();
        return true;
    }
    bool start_object(std::size_t) {
        // Set only when the outermost value is an object; in "[{}]" the object starts at depth 1,
        // so object stays false.
        object = object || depth == 0;
        member.clear();
        ++depth;
        return true;
    }
    bool key(json::string_t& name) {
        if (depth == 1) {
            member = name;
            // Each "error" key resets the flag first, so in {"error": true, "error": "x"} the
            // later key leaves error false.
            if (name == "error") {
                error = false;
            }
        }
        return true;
    }
    bool end_object() {
        --depth;
        return true;
    }
    bool start_array(std::size_t) {
        member.clear();
        ++depth;
        return true;
    }
    bool end_array() {
        --depth;
        return true;
    }
    // Returning false stops the parse and makes sax_parse return false; the parser's message
    // becomes the complaint.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& fault) {
        complaint = fault.what();
        return false;
    }
};

} // namespace

std::optional<std::string> xmlReplyComplaint(const std::string& text) {
    if (isBlank(text)) {
        return std::string("is blank (the plug-in takes it as no reply)");
    }
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_string(text.c_str());
    if (result) {
        return std::nullopt;
    }
    return "is not a well-formed XML reply: " + std::string(result.description()) + " at byte " +
           std::to_string(result.offset);
}

std::optional<std::string> jsonReplyComplaint(const std::string& text) {
    if (isBlank(text)) {
        return std::string("is blank (the plug-in takes it as no reply)");
    }
    // Blank is checked before size, and size before parsing, so an oversized malformed reply is
    // reported only as too large.
    if (text.size() > replySizeLimit) {
        return "is larger than the " + std::to_string(replySizeLimit) +
               "-byte reply limit (the plug-in takes it as no reply)";
    }
    JsonFaultFinder finder;
    if (!json::sax_parse(text, &finder)) {
        return "is not a JSON reply: " + finder.complaint;
    }
    if (!finder.object) {
        // Text such as "[1,2]" or "42" parses cleanly but is refused here.
        return std::string("is JSON but not an object (the plug-in takes it as no forecast)");
    }
    return std::nullopt;
}

std::optional<std::string> serviceErrorReason(const std::string& text) {
    JsonFaultFinder finder;
    // Blank or malformed text fails sax_parse and gives nullopt. error can be true only when the
    // outermost object has "error": true.
    if (text.size() > replySizeLimit || !json::sax_parse(text, &finder) || !finder.error) {
        return std::nullopt;
    }
    return finder.reason.value_or("no reason given");
}
