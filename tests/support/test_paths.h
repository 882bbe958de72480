#pragma once
// Where the tests find the build's products, the fixtures and the files scripts/setup fetched.

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testpaths {

inline std::string fixture(const std::string& relative) {
    return std::string(CIRELUMO_FIXTURES_DIR) + "/" + relative;
}
inline std::string source(const std::string& relative) {
    return std::string(CIRELUMO_SOURCE_DIR) + "/" + relative;
}
inline std::string binary(const std::string& relative) {
    return std::string(CIRELUMO_BINARY_DIR) + "/" + relative;
}
inline std::string cache(const std::string& relative) {
    return std::string(CIRELUMO_CACHE_DIR) + "/" + relative;
}
inline std::string pluginDir() {
    return CIRELUMO_PLUGIN_DIR;
}

// The files of a fixture folder whose names end so, in name order; none when it is missing.
inline std::vector<std::filesystem::path> fixtureFiles(const std::string& folder,
                                                       const std::string& ending = "") {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fixture(folder), error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() >= ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace testpaths
