#pragma once
// The inputs the fuzzers' checks run on in the normal tests: the seed fixtures a fuzzer starts
// from, and what fixtures/fuzz-regressions/<target>/ keeps of the inputs a fuzzing run found a
// fault with.

#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fuzzinputs {

// The fuzzers of scripts/fuzz: the only names a folder of kept inputs may have.
inline const std::vector<std::string> targets = {"metar_reply", "live_weather", "settings_file",
                                                 "preset_file"};

// A seed fixture folder's files with that ending. None is a failure: the checks would run on
// nothing.
inline std::vector<std::filesystem::path> seeds(const std::string& folder,
                                                const std::string& ending) {
    std::vector<std::filesystem::path> files = testpaths::fixtureFiles(folder, ending);
    if (files.empty()) {
        ADD_FAILURE() << "no seed input in " << testpaths::fixture(folder);
    }
    return files;
}

// The target's kept inputs; none until a fuzzing run finds a fault with one (the layout of the
// folder is checked on its own, so that a misnamed folder is not passed over).
inline std::vector<std::filesystem::path> kept(const std::string& target) {
    return testpaths::fixtureFiles("fuzz-regressions/" + target);
}

} // namespace fuzzinputs
