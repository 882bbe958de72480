#pragma once
// The bytes of a file under tests/fixtures/, for tests and benchmarks that decode recorded replies.

#include <string>

// Throws std::runtime_error when the file cannot be read, so a missing fixture fails loudly.
std::string readFixtureText(const std::string& relative);
