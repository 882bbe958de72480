/*
 * Finds the first three cloud groups of a METAR text by where the cover codes occur, wherever that
 * is in the text. It keeps the three earliest positions, cuts each group from one character past
 * the code's start up to the next blank, and sets each layer's CB and TCU flags from markers that
 * follow digits.
 */
#include "weather/decode/metar_cloud_scan.h"

#include <cstddef>

#include "core/core.h"

namespace {

constexpr std::string_view cloudCoverCodes[] = {"FEW", "SCT", "BKN", "OVC", "OVX"};
constexpr int occurrencesPerCode = 3;

// The marker counts only right after the height digits, as in BKN020CB.
bool carriesMarker(std::string_view group, std::string_view marker) {
    const std::size_t at = group.find(marker);
    // For example, "BKN020CB" is cut as "KN020CB", and its "CB" at offset 5 follows a '0', so it
    // counts. A "CB" at the group's start, or after a letter, does not.
    return at != std::string_view::npos && at > 0 && group[at - 1] >= '0' && group[at - 1] <= '9';
}

// Keeps the three smallest positions seen so far, in ascending order.
void keepEarliest(std::size_t (&earliest)[3], std::size_t& count, std::size_t position) {
    // Worked example: while fewer than three are kept, the slot grows; once full, the search
    // starts past the end, so larger positions drop off. Inserting 12 into {5, 20, 40} drops 40,
    // moves 20 up one slot, and gives {5, 12, 20}.
    std::size_t at = count < 3 ? count++ : 3;
    while (at > 0 && earliest[at - 1] > position) {
        if (at < 3) {
            earliest[at] = earliest[at - 1];
        }
        --at;
    }
    if (at < 3) {
        earliest[at] = position;
    }
}

} // namespace

void scanMetarCloudGroups(std::string_view metar, std::uint8_t (&cumulonimbusFlags)[3],
                          std::uint8_t (&toweringCumulusFlags)[3]) {
    CLM_TRACE("CLM0161S");
    // Codes are found by position alone, remarks included; the three earliest start the groups.
    std::size_t starts[3];
    std::size_t found = 0;
    for (std::string_view code : cloudCoverCodes) {
        std::size_t from = 0;
        // At most three occurrences of each code are looked at, since no more than three groups
        // are kept.
        for (int n = 0; n < occurrencesPerCode; ++n) {
            const std::size_t at = metar.find(code, from);
            if (at == std::string_view::npos) {
                break;
            }
            keepEarliest(starts, found, at);
            from = at + 1;
        }
    }
    for (std::size_t layer = 0; layer < 3; ++layer) {
        std::string_view group;
        if (layer < found) {
            // The group starts one past the code's first letter. A group with no blank after it
            // runs to the end of the text.
            const std::size_t begin = starts[layer] + 1;
            const std::size_t end = metar.find(' ', begin);
            group = metar.substr(begin, end == std::string_view::npos ? end : end - begin);
        }
        // A layer beyond the groups found keeps an empty view, which carries no marker, so its
        // flags are cleared.
        cumulonimbusFlags[layer] = carriesMarker(group, "CB") ? 1 : 0;
        toweringCumulusFlags[layer] = carriesMarker(group, "TCU") ? 1 : 0;
    }
    CLM_TRACE("CLM0161E");
}
