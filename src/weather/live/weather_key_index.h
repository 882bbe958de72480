#pragma once
// Compile-time positions of weather keys in a table's fixed key set, for the tables of entries
// that live weather reads every frame: a misspelt key or a family whose members do not follow
// each other fails the build.

#include <cstddef>
#include <cstdint>
#include <string_view>

// The key's position in keys, or N when it is not there.
template <std::size_t N>
constexpr std::uint32_t weatherKeyIndex(const std::string_view (&keys)[N], std::string_view key) {
    for (std::size_t i = 0; i < N; ++i) {
        if (keys[i] == key) {
            return static_cast<std::uint32_t>(i);
        }
    }
    return static_cast<std::uint32_t>(N);
}

// True when keys holds first and, after it, count - 1 keys that differ from it only in a two-digit
// suffix counting up from first's own ("CLOUDTYPE00", "CLOUDTYPE01", "CLOUDTYPE02").
template <std::size_t N>
constexpr bool isWeatherKeyFamily(const std::string_view (&keys)[N], std::string_view first,
                                  std::size_t count) {
    const std::size_t at = weatherKeyIndex(keys, first);
    if (at >= N || at + count > N || first.size() < 2) {
        return false;
    }
    const std::size_t stem = first.size() - 2;
    const int start = (first[stem] - '0') * 10 + (first[stem + 1] - '0');
    for (std::size_t member = 0; member < count; ++member) {
        const std::string_view key = keys[at + member];
        const int number = start + static_cast<int>(member);
        if (key.size() != first.size() || key.substr(0, stem) != first.substr(0, stem) ||
            key[stem] != static_cast<char>('0' + number / 10) ||
            key[stem + 1] != static_cast<char>('0' + number % 10)) {
            return false;
        }
    }
    return true;
}
