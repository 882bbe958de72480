// One save and one load of "Settings.json" with the factory defaults, in a fresh simulator root.

#include "settings/settings.h"
#include "support/temp_sim_root.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SaveSettingsFile(benchmark::State& state) {
    TempSimRoot root;
    settingsValues = SettingsValues{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(saveSettings(settingsFilePath));
    }
}
BENCHMARK(BM_SaveSettingsFile);

void BM_LoadSettingsFile(benchmark::State& state) {
    TempSimRoot root;
    settingsValues = SettingsValues{};
    saveSettings(settingsFilePath);
    for (auto _ : state) {
        benchmark::DoNotOptimize(loadSettings(settingsFilePath));
    }
}
BENCHMARK(BM_LoadSettingsFile);

} // namespace
