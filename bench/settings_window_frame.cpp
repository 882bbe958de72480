// One frame of the settings window as shipped (the GUI build of the whole window and the submission
// of its draw lists to OpenGL, Mesa's software driver with rasterization off), beside the same
// window host frame with no contents. The window shows the Settings page past its warm-up with
// one of its tabs (the Atmosphere tab, the factory choice, in SettingsWindowFrame; the Weather
// tab's Live Weather page with a decoded report of each area, its Weather Search page with one
// airport's report, and the Weather Briefing), or the About page. scripts/bench counts the
// instructions of benchOneSettingsWindowFrame and of benchOneEmptyWindowFrame.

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
#include "weather/live/live_weather.h"
#include "weather/store/weather_store.h"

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
    LiveWeatherPage,
    WeatherSearchPage,
    WeatherBriefing,
    AboutPage
};

// Decoded texts as a report fills them in, for the entries the weather pages show.
struct ReportEntry {
    const char* key;
    const char* text;
};
constexpr ReportEntry reportEntries[] = {
    {"ICAO", "LSZH"},
    {"METAR", "LSZH 291450Z 24008KT 9999 FEW030 SCT045 BKN080 12/07 Q1015 NOSIG"},
    {"TIME", "2019-09-29T14:50:00Z"},
    {"LATITUDE", "47.48 degrees"},
    {"LONGITUDE", "8.53 degrees"},
    {"GROUNDALTITUDE", "1417 ft | 432 m"},
    {"FLIGHTCATEGORY", "VFR"},
    {"WINDDIRECTION_GL", "240 degrees"},
    {"WINDSPEED_GL", "8.0 kts | 9.2 mph"},
    {"VISIBILITY", "6.21 SM | 9.99 KM"},
    {"TEMPERATURE_GL", "12.00 C | 53.60 F"},
    {"DEWPOINT_GL", "7.00 C | 44.60 F"},
    {"PRESSURE_SL", "1015 hPa | 29.97 inHg"},
    // One line per cloud layer of the METAR.
    {"TOTALCLOUDSCOVERAGE", "FEW at 3000 ft AGL | 4400 ft MSL\nSCT at 4500 ft AGL | 5900 ft MSL\n"
                            "BKN at 8000 ft AGL | 9400 ft MSL"},
    {"STATIONDISTANCE", "1.51 NM | 2.79 KM"},
    {"STATIONHEADING", "330 degrees"},
};

// Live weather on with its first download decoded, the area left behind holding the same report.
void showLiveWeatherReports() {
    settingsValues.LiveWeatherSwitch = 1;
    pluginState.runningTime = 30.0f;
    LiveWeatherState& state = liveWeatherState;
    state.fetchDone = 1;
    state.metarPresent = 1;
    state.backwardMetarPresent = 1;
    state.statusText = currentWeatherStatusText;
    state.stationIcao = state.backwardIcao = "LSZH";
    state.stationName = state.backwardName = "Zurich Airport";
    for (const ReportEntry& entry : reportEntries) {
        writeWeather(liveWeatherTable, entry.key, entry.text, 1.0f);
        backwardAreaRecord(backwardAreaIndex(entry.key)).text = entry.text;
    }
}

// One airport looked up with its report, the refresh counting down.
void showAirportReport() {
    pluginState.runningTime = 30.0f;
    departureLookup.icao = "LSZH";
    departureLookup.done = 1;
    departureLookup.present = 1;
    stationRefresh.interval = 3600.0f;
    for (const ReportEntry& entry : reportEntries) {
        writeWeather(departureStationTable, entry.key, entry.text, 1.0f);
    }
}

void clearWeatherPages() {
    liveWeatherState = LiveWeatherState{};
    departureLookup.done = departureLookup.present = 0;
    clearWeatherTable(liveWeatherTable);
    clearWeatherTable(departureStationTable);
    for (const ReportEntry& entry : reportEntries) {
        backwardAreaRecord(backwardAreaIndex(entry.key)) = WeatherValue{};
    }
}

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
            // The lights texture in place, as after a good installation.
            settingsValues.lightsFileInstalled = 1;
            const bool live = contents == Contents::LiveWeatherPage;
            const bool search = contents == Contents::WeatherSearchPage;
            // The briefing rewrites its table from the snapshot in every frame it is drawn.
            const bool briefing = contents == Contents::WeatherBriefing;
            settingsValues.currentButtonTabWeatherSelected = live || search || briefing ? 1 : 0;
            settingsValues.currentButtonTabWeatherLiveWeatherSelected = live ? 1 : 0;
            settingsValues.currentButtonTabWeatherSearchWeatherSelected = search ? 1 : 0;
            settingsValues.currentButtonTabWeatherLocalWeatherSelected = briefing ? 1 : 0;
            if (live) {
                showLiveWeatherReports();
            }
            if (search) {
                showAirportReport();
            }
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
        clearWeatherPages();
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
void SettingsWindowLiveWeatherFrame(benchmark::State& state) {
    windowFrame<benchOneSettingsWindowFrame>(state, Contents::LiveWeatherPage);
}
void SettingsWindowWeatherSearchFrame(benchmark::State& state) {
    windowFrame<benchOneSettingsWindowFrame>(state, Contents::WeatherSearchPage);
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
BENCHMARK(SettingsWindowLiveWeatherFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(SettingsWindowWeatherSearchFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(SettingsWindowAboutFrame)->Unit(benchmark::kMicrosecond);

} // namespace
