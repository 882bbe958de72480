// The dataref catalogue: parsing simhost/datarefs.tsv, which the build embeds in the host.

#include "host_state.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace simhost {

// Parsed once, on the first call to builtInCatalogue; nothing else in this file reads it.
extern const char* const builtInCatalogueText; // generated from datarefs.tsv

namespace {

// std::getline yields nothing for a trailing separator, so one empty part is added for it. For
// example, "a\tb\t" gives "a", "b", "", and "a\t\tb" gives "a", "", "b". Empty text gives no parts
// at all.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    if (!text.empty() && text.back() == separator) {
        parts.emplace_back();
    }
    return parts;
}

// The whole text must be one finite number: "3" gives 3, while "", "3x", "inf" and "nan" throw
// with the line number. strtod still skips leading whitespace, so " 3" passes.
double parseNumber(const std::string& text, int line) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value)) {
        throw std::runtime_error("catalogue line " + std::to_string(line) + ": bad number '" +
                                 text + "'");
    }
    return value;
}

} // namespace

// Each non-blank row not starting with '#' must have exactly five tab-separated columns: name,
// type bits, writable flag, length and comma-separated defaults.
std::vector<CatalogueEntry> parseCatalogue(const std::string& text) {
    std::vector<CatalogueEntry> entries;
    std::istringstream in(text);
    std::string row;
    int line = 0;
    while (std::getline(in, row)) {
        // Counted before skipping blanks and comments, so error messages give the row's line in
        // the file.
        ++line;
        // Drops the carriage return of CRLF rows, which would otherwise end up in the defaults
        // column and fail its number check.
        if (!row.empty() && row.back() == '\r') {
            row.pop_back();
        }
        if (row.empty() || row[0] == '#') {
            continue;
        }
        const auto cols = split(row, '\t');
        if (cols.size() != 5) {
            throw std::runtime_error("catalogue line " + std::to_string(line) +
                                     ": expected 5 tab-separated columns");
        }
        CatalogueEntry entry;
        entry.name = cols[0];
        // Fractional text passes parseNumber and is truncated here, so "2.7" gives type bits 2.
        entry.types = static_cast<int>(parseNumber(cols[1], line));
        entry.writable = parseNumber(cols[2], line) != 0;
        entry.length = static_cast<int>(parseNumber(cols[3], line));
        for (const auto& value : split(cols[4], ',')) {
            entry.defaults.push_back(parseNumber(value, line));
        }
        const bool isArray = (entry.types & (xplmType_FloatArray | xplmType_IntArray)) != 0;
        // An array type needs a positive length and a scalar a zero one. Defaults are either one
        // value or one per element: length 8 with "0" passes, and with "0,0" throws.
        if (entry.name.empty() || entry.length < 0 || isArray != (entry.length > 0) ||
            (entry.defaults.size() != 1 &&
             static_cast<int>(entry.defaults.size()) != entry.length)) {
            throw std::runtime_error("catalogue line " + std::to_string(line) + ": " + entry.name +
                                     " has an inconsistent type, length or default");
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

const std::vector<CatalogueEntry>& builtInCatalogue() {
    // Built on the first call only; if parsing throws, C++ leaves the static uninitialised and the
    // next call parses again.
    static const std::vector<CatalogueEntry> catalogue = parseCatalogue(builtInCatalogueText);
    return catalogue;
}

} // namespace simhost
