// One frame of the settings window as shipped (the GUI build of the whole window and the submission
// of its draw lists to OpenGL, Mesa's software driver with rasterization off), beside the same
// window host frame with no contents. The window shows the Settings page past its warm-up with
// one of its tabs (the Atmosphere tab, the factory choice, in SettingsWindowFrame), the Weather
// Briefing, or the About page. scripts/bench counts the instructions of benchOneSettingsWindowFrame
// and of benchOneEmptyWindowFrame.

#include "host_windows.h"
#include "simhost.h"
#include "support/allocation_counter.h"
#include "support/temp_sim_root.h"

#include "core/plugin_state.h"
#include "plugin/settings_window_wiring.h"
#include "settings/settings.h"
#include "simdata/simdata.h"
#include "ui/host/window_host.h"
#include "ui/settings_window/settings_window.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

namespace {

// One per function measured, so that the two stay apart in the program.
XPLMWindowID settingsWindow = nullptr;
XPLMWindowID emptyWindow = nullptr;

} // namespace

// Outside the anonymous namespace and never inlined, so that callgrind finds them by name.
__attribute__((noinline)) void benchOneSettingsWindowFrame() {
    simhost::drawWindowNow(settingsWindow);
}
__attribute__((noinline)) void benchOneEmptyWindowFrame() {
    simhost::drawWindowNow(emptyWindow);
}

namespace {

enum class Contents {
    Empty,
    AtmosphereTab,
    CloudsTab,
    WaterTab,
    SceneryTab,
    WeatherBriefing,
    AboutPage
};

// The main window at 1920 x 1080 with the chosen contents, laid out by a few frames.
class WindowFlight {
public:
    explicit WindowFlight(Contents contents) {
        simhost::WorldOptions options;
        options.root = root_.root().string();
        simhost::reset(options);
        settingsValues = SettingsValues{};
        uiState = UiState{};
        if (contents == Contents::Empty) {
            setWindowContents(nullptr);
        } else {
            connectSettingsWindow();
            pluginState.pluginReady = 1;
            pluginState.startupCountdown = 30.0f;
            liveSnapshot.total_flight_time_sec = 30.0f;
            uiState.settingsPageFlag = true;
            settingsValues.currentButtonTabAboutSelected = contents == Contents::AboutPage ? 1 : 0;
            settingsValues.currentButtonTabCloudsSelected = contents == Contents::CloudsTab ? 1 : 0;
            settingsValues.currentButtonTabWaterSelected = contents == Contents::WaterTab ? 1 : 0;
            settingsValues.currentButtonTabScenerySelected =
                contents == Contents::SceneryTab ? 1 : 0;
            // The briefing rewrites its table from the snapshot in every frame it is drawn.
            settingsValues.currentButtonTabWeatherSelected =
                contents == Contents::WeatherBriefing ? 1 : 0;
            settingsValues.currentButtonTabWeatherLocalWeatherSelected =
                contents == Contents::WeatherBriefing ? 1 : 0;
            // The lights texture in place, as after a good installation.
            settingsValues.lightsFileInstalled = 1;
        }
        createFontAtlas();
        createMainWindow(2, 1);
        simhost::runFrames(3);
        (contents == Contents::Empty ? emptyWindow : settingsWindow) =
            windowList.front()->windowId();
    }
    ~WindowFlight() {
        windowList.clear();
        releaseFontAtlas();
        setWindowContents(nullptr);
        pluginState = PluginState{};
        simhost::reset();
    }

private:
    TempSimRoot root_;
};

// Also counts the heap allocations of the C++ code per frame (the GUI library's own allocations
// go through malloc and are not counted).
template <void (*frame)()> void windowFrame(benchmark::State& state, Contents contents) {
    WindowFlight flight(contents);
    const std::size_t allocationsBefore = allocationsOnThisThread;
    for (auto _ : state) {
        frame();
        state.PauseTiming();
        glFlush(); // the end of the host's frame, not the window's
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocationsOnThisThread - allocationsBefore) /
        static_cast<double>(state.iterations());
}

void EmptyWindowFrame(benchmark::State& state) {
    windowFrame<benchOneEmptyWindowFrame>(state, Contents::Empty);
}
void SettingsWindowFrame(benchmark::State& state) {
    windowFrame<benchOneSettingsWindowFrame>(state, Contents::AtmosphereTab);
}
void SettingsWindowCloudsFrame(benchmark::State& state) {
    windowFrame<benchOneSettingsWindowFrame>(state, Contents::CloudsTab);
}
void SettingsWindowWaterFrame(benchmark::State& state) {
    windowFrame<benchOneSettingsWindowFrame>(state, Contents::WaterTab);
}
void SettingsWindowSceneryFrame(benchmark::State& state) {
    windowFrame<benchOneSettingsWindowFrame>(state, Contents::SceneryTab);
}
void SettingsWindowWeatherBriefingFrame(benchmark::State& state) {
    windowFrame<benchOneSettingsWindowFrame>(state, Contents::WeatherBriefing);
}
void SettingsWindowAboutFrame(benchmark::State& state) {
    windowFrame<benchOneSettingsWindowFrame>(state, Contents::AboutPage);
}
BENCHMARK(EmptyWindowFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(SettingsWindowFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(SettingsWindowCloudsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(SettingsWindowWaterFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(SettingsWindowSceneryFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(SettingsWindowWeatherBriefingFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(SettingsWindowAboutFrame)->Unit(benchmark::kMicrosecond);

} // namespace
