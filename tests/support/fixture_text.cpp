/*
 * Reads a fixture whole, in binary mode so its line ends pass through unchanged, by streaming the
 * file's buffer into a string.
 */
#include "support/fixture_text.h"

#include "support/test_paths.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

std::string readFixtureText(const std::string& relative) {
    std::ifstream file(testpaths::fixture(relative), std::ios::binary);
    if (!file) {
        throw std::runtime_error("missing fixture " + relative);
    }
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
