#pragma once
// What each fuzzer does with one input, and the rules that must hold afterwards. Each check
// returns the first rule the input broke, or an empty text. The fuzzers stop on a broken rule;
// the tests run the same checks on every input kept in tests/fixtures/fuzz-regressions.

#include <string>
#include <string_view>

// A METAR XML reply, into the live METAR step and into each station table's parser.
std::string checkMetarReply(std::string_view reply);

// The replies of one live weather download, separated by NUL bytes: forecast, elevation, METAR
// (a part left out is a reply that did not come), through the whole live weather decode.
std::string checkLiveWeatherReplies(std::string_view replies);

// A settings file and a preset file: read, repaired, saved and read again, the second read giving
// the record the first one made. The settings file is read over the factory defaults, a preset
// over a record the user changed in every field.
std::string checkSettingsFile(std::string_view text);
std::string checkPresetFile(std::string_view text);
