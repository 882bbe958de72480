#pragma once
// Finds the first three cloud groups of a METAR text and whether each carries CB or TCU.

#include <cstdint>
#include <string_view>

// Writes all six flags, layer 00 first; a group that does not exist clears its flags.
void scanMetarCloudGroups(std::string_view metar, std::uint8_t (&cumulonimbusFlags)[3],
                          std::uint8_t (&toweringCumulusFlags)[3]);
