#pragma once
// Where the tests find the build's products, the fixtures and the files scripts/setup fetched.

#include <string>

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

} // namespace testpaths
