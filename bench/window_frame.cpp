// One frame of the main window: the GUI build of its contents and the submission of its draw
// lists to OpenGL (Mesa's software driver, with rasterization off). The time includes the
// driver's flush at the end of each frame; the instruction count below does not. For the
// instructions of one frame, run the counted benchmark for 100 and for 200 frames under callgrind,
// collecting inside simhost::drawWindowNow only, and divide the difference by 100 (this drops the
// driver's one-time shader compilation):
//   valgrind --tool=callgrind --toggle-collect='simhost::drawWindowNow*'
//       build/bench/bench_window_frame --benchmark_filter='Counted/iterations:100$'
// and the same with 200. callgrind_annotate then splits the count between the plug-in's code
// (the benchmark program: the window host and the GUI library) and the driver.

#include "host_windows.h"
#include "simhost.h"
#include "support/temp_sim_root.h"
#include "ui/host/window_host.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <memory>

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
    const XPLMWindowID id = flight.window();
    for (auto _ : state) {
        simhost::drawWindowNow(id);
        glFlush(); // the end of the host's frame: the driver's work, outside the count
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MainWindowFrame)->Unit(benchmark::kMicrosecond);

// The same, timing only the window's draw: the flush is paused out.
void MainWindowDrawOnly(benchmark::State& state) {
    MainWindowFlight flight;
    const XPLMWindowID id = flight.window();
    for (auto _ : state) {
        simhost::drawWindowNow(id);
        state.PauseTiming();
        glFlush();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MainWindowDrawOnly)->Unit(benchmark::kMicrosecond);

// Fixed numbers of frames, for the callgrind count above.
void MainWindowFrameCounted(benchmark::State& state) {
    MainWindowFrame(state);
}
BENCHMARK(MainWindowFrameCounted)->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(MainWindowFrameCounted)->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace
