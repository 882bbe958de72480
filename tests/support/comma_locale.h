#pragma once
// Switches the process to a numeric locale with a decimal comma, as another plug-in might: the
// system's de_DE.UTF-8 (scripts/setup generates it), or that locale compiled into a private folder
// when the system has none installed. A test that needs it fails without it.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "support/test_paths.h"

class CommaLocale {
public:
    CommaLocale() : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
        if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
            // The C library remembers a locale it failed to find: compile before looking there.
            const std::string folder = testpaths::binary("locales");
            if (access((folder + "/de_DE.UTF-8/LC_NUMERIC").c_str(), R_OK) != 0) {
                compileInto(folder);
            }
            setenv("LOCPATH", folder.c_str(), 1);
            std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        }
        // Only a locale in which the C library itself reads "29.92" as 29 proves anything.
        active_ = std::strtod("29.92", nullptr) == 29.0;
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
    bool active() const { return active_; }

    // Why a test cannot run without it.
    static constexpr const char* missing =
        "no locale with a decimal comma: scripts/setup generates de_DE.UTF-8";

private:
    // Test programs run in parallel: each compiles into its own folder, and the first to finish
    // moves its folder into place.
    static void compileInto(const std::string& folder) {
        const std::string own = folder + ".part" + std::to_string(getpid());
        // localedef reports warnings of the system's locale sources in its status; the compiled
        // files are what counts.
        const int compiled =
            std::system(("mkdir -p '" + own + "' && localedef -i de_DE -f UTF-8 '" + own +
                         "/de_DE.UTF-8' >/dev/null 2>&1")
                            .c_str());
        (void)compiled;
        const std::string numeric = own + "/de_DE.UTF-8/LC_NUMERIC";
        if (access(numeric.c_str(), R_OK) != 0 || std::rename(own.c_str(), folder.c_str()) != 0) {
            const int removed = std::system(("rm -rf '" + own + "'").c_str());
            (void)removed;
        }
    }

    std::string previous_;
    bool active_ = false;
};
