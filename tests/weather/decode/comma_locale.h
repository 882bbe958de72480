#pragma once
// Switches the process to a numeric locale with a decimal comma, as another plug-in might. The
// locale is compiled into a private folder when the system has none installed.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "support/test_paths.h"

class CommaLocale {
public:
    CommaLocale() : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
            const std::string folder = testpaths::binary("locales");
            setenv("LOCPATH", folder.c_str(), 1);
            if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
                const std::string command = "mkdir -p '" + folder +
                                            "' && localedef -i de_DE -f UTF-8 '" + folder +
                                            "/de_DE.UTF-8' >/dev/null 2>&1";
                if (std::system(command.c_str()) >= 0) {
                    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
                }
            }
        }
        // Only a locale in which the C library itself reads "29.92" as 29 proves anything.
        active_ = std::strtod("29.92", nullptr) == 29.0;
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};
