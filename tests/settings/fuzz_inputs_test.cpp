// The settings fuzzers' checks on the files they start from, and on every input a fuzzing run found
// a fault with, kept in fixtures/fuzz-regressions/<target>/ once the fault was fixed.

#include "fuzz_checks.h"
#include "support/fuzz_inputs.h"
#include "support/temp_sim_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsOf(const std::string& target) {
    std::vector<fs::path> inputs = fuzzinputs::seeds("settings", ".json");
    for (const fs::path& kept : fuzzinputs::kept(target)) {
        inputs.push_back(kept);
    }
    return inputs;
}

TEST(FuzzInputs, SettingsFiles) {
    for (const fs::path& file : inputsOf("settings_file")) {
        EXPECT_EQ(checkSettingsFile(readTextFile(file)), "") << file;
    }
}

TEST(FuzzInputs, PresetFiles) {
    for (const fs::path& file : inputsOf("preset_file")) {
        EXPECT_EQ(checkPresetFile(readTextFile(file)), "") << file;
    }
}

} // namespace
