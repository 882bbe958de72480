// The window host's flight loops.

#include "ui/host/screen_watch.h"
#include "ui/host/host_log.h"
#include "ui/host/main_window.h"
#include "ui/host/window_rect.h"

#include "core/core.h"
#include "simdata/simdata.h"

#include "XPLMDataAccess.h"
#include "XPLMDisplay.h"

#include <cmath>
#include <exception>

namespace {

// The four lookups run once, on the first call to watched(), through the function-local static;
// later calls reuse the handles.
struct WatchedDatarefs {
    XPLMDataRef uiScale = XPLMFindDataRef("sim/graphics/misc/user_interface_scale");
    XPLMDataRef flightTime = XPLMFindDataRef("sim/time/total_flight_time_sec");
    XPLMDataRef windowWidth = XPLMFindDataRef("sim/graphics/view/window_width");
    XPLMDataRef windowHeight = XPLMFindDataRef("sim/graphics/view/window_height");
};

const WatchedDatarefs& watched() {
    static const WatchedDatarefs refs;
    return refs;
}

// seconds starts at 0, so a read that yields nothing counts as no flight time and the time-gated
// loops keep waiting.
float flightTime() {
    float seconds = 0.0f;
    readDataref(watched().flightTime, seconds);
    return seconds;
}

// One watched quantity's debounce: true when it asks for a rebuild.
template <typename T>
bool quantityChanged(T current, T& cached, std::uint8_t& seen, std::uint8_t& justRebuilt) {
    // Four cases: equal and not yet seen sets seen and asks for a rebuild; equal and seen clears
    // justRebuilt; different with justRebuilt clear caches the value, sets justRebuilt and asks;
    // different with justRebuilt set only clears it. Example: cached width 1920, screen now 2560:
    // that pass caches 2560 and asks; a second change on the very next pass waits one pass before
    // it asks.
    if (current == cached) {
        if (!seen) {
            seen = 1;
            return true;
        }
        justRebuilt = 0;
        return false;
    }
    if (!justRebuilt) {
        cached = current;
        justRebuilt = 1;
        return true;
    }
    justRebuilt = 0; // the change waits one more pass
    return false;
}

} // namespace

// The scale is clamped to 1 when below 1 or not finite; NaN already fails the first test and
// infinity fails isfinite. Returning -1 asks for the next flight-loop cycle.
float uiScaleFlightLoop(float, float, int, void*) {
    const float scale = XPLMGetDataf(watched().uiScale);
    screenMetrics.uiScale = scale >= 1.0f && std::isfinite(scale) ? scale : 1.0f;
    return -1.0f;
}

float windowSizeFlightLoop(float, float, int, void*) {
    // Before 2 s of flight this returns -1 to try again next cycle; once the sizes are read it
    // returns 0, which stops the loop, so the sizes are cached only once.
    if (flightTime() <= 2.0f) {
        return -1.0f;
    }
    CLM_TRACE("CLM0021S");
    float height = 1.0f; // kept when the read gives nothing
    float width = 1.0f;
    readDataref(watched().windowHeight, height);
    readDataref(watched().windowWidth, width);
    // The float sizes are truncated toward zero.
    screenMetrics.cachedWindowHeight = static_cast<int>(height);
    screenMetrics.cachedWindowWidth = static_cast<int>(width);
    CLM_TRACE("CLM0021E");
    return 0.0f;
}

float windowVisibleFlightLoop(float, float, int, void*) {
    CLM_TRACE("CLM0022S");
    // The id is cleared when its window goes, so this never asks about a destroyed window.
    pluginState.mainWindowVisible = mainWindowId && XPLMGetWindowIsVisible(mainWindowId) == 1;
    CLM_TRACE("CLM0022E");
    return -1.0f;
}

float screenChangeFlightLoop(float, float, int, void*) {
    // The loop is called every cycle until 3 s of flight, then once a second through the 1.0
    // return.
    if (flightTime() <= 3.0f) {
        return -1.0f;
    }
    CLM_TRACE("CLM0015S");
    // While the main window is hidden no check runs, so the debounce state and cached values stay
    // untouched.
    if (pluginState.mainWindowVisible) {
        try {
            ScreenMetrics& m = screenMetrics;
            int width = 0, height = 0;
            XPLMGetScreenSize(&width, &height);
            // Every check runs; the rebuilds they ask for are made once, after them.
            bool rebuild =
                quantityChanged(width, m.cachedWindowWidth, m.widthSeen, m.widthJustRebuilt);
            rebuild |=
                quantityChanged(height, m.cachedWindowHeight, m.heightSeen, m.heightJustRebuilt);
            // The scale is compared with exact float equality against lastUiScale.
            rebuild |= quantityChanged(m.uiScale, m.lastUiScale, m.scaleSeen, m.scaleJustRebuilt);
            if (rebuild) {
                recreateMainWindow();
            }
        } catch (const std::exception& e) {
            logWindowHostLine(std::string("the window could not be rebuilt: ") + e.what());
        }
    }
    CLM_TRACE("CLM0015E");
    return 1.0f;
}

// Only the debounce flags are cleared; the cached width, height and scale stay as they were.
void resetScreenWatch() {
    ScreenMetrics& m = screenMetrics;
    m.widthSeen = m.heightSeen = m.scaleSeen = 0;
    m.widthJustRebuilt = m.heightJustRebuilt = m.scaleJustRebuilt = 0;
}
