// One frame of the main window: the GUI build of its contents and the submission of its draw
// lists to OpenGL (Mesa's software driver, with rasterization off). MainWindowFrame includes the
// driver's flush that ends each frame; MainWindowDrawOnly leaves it out. scripts/bench also
// counts the instructions of benchOneMainWindowFrame (the window's draw, without the flush).

#include "host_windows.h"
#include "simhost.h"
#include "support/temp_sim_root.h"
#include "ui/host/window_host.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

XPLMWindowID benchWindow = nullptr;

} // namespace

// Outside the anonymous namespace and never inlined, so that callgrind finds it by name.
__attribute__((noinline)) void benchOneMainWindowFrame() {
    simhost::drawWindowNow(benchWindow);
}

namespace {

// A flight with the main window shown, at 1920 x 1080.
class MainWindowFlight {
public:
    MainWindowFlight() {
        simhost::WorldOptions options;
        options.root = root_.root().string();
        simhost::reset(options);
        createFontAtlas();
        createMainWindow(2, 1);
        simhost::runFrames(3); // first frames lay the window out
    }
    ~MainWindowFlight() {
        windowList.clear();
        releaseFontAtlas();
        simhost::reset();
    }
    XPLMWindowID window() const { return windowList.front()->windowId(); }

private:
    TempSimRoot root_;
};

void MainWindowFrame(benchmark::State& state) {
    MainWindowFlight flight;
    benchWindow = flight.window();
    for (auto _ : state) {
        benchOneMainWindowFrame();
        glFlush(); // the end of the host's frame
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MainWindowFrame)->Unit(benchmark::kMicrosecond);

// The same, timing only the window's draw: the flush is paused out.
void MainWindowDrawOnly(benchmark::State& state) {
    MainWindowFlight flight;
    benchWindow = flight.window();
    for (auto _ : state) {
        benchOneMainWindowFrame();
        state.PauseTiming();
        glFlush();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MainWindowDrawOnly)->Unit(benchmark::kMicrosecond);

} // namespace
