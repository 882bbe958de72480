#pragma once
// The request dispatcher, run at the end of every main-loop run: it serves the lifecycle
// requests of UiRequests, keeps the start-up countdown and copies the trace switch.

void dispatchPendingRequests();

// The four heavy requests, each run by the dispatcher only.
void rebuildMainWindow();
void restartPlugin();
void turnPluginOff();
void turnPluginOn();

// A trace point with no effect, marking the places where the lifecycle resets its modes.
#define CLM_RESET_MODES()                                                                          \
    do {                                                                                           \
        CLM_TRACE("CLM0026S");                                                                     \
        CLM_TRACE("CLM0026E");                                                                     \
    } while (false)
