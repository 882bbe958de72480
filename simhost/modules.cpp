// The host's modules. A later module (windows, OpenGL drawing, input, screenshots, the weather
// web server) adds one install call here; its install function registers frame hooks, a reset
// hook, scenario actions, report sections and command-line options (see simhost.h).

#include "hooks.h"
#include "window_state.h"

namespace simhost {

void installHostModules() {
    installCoreScenarioActions();
    installCoreReportSections();
    installTraceOutput();
    installFrameTime();
    installWeatherService();
    installWindows();
    installGraphics();
    installInput();
    installScreenshots();
}

} // namespace simhost
