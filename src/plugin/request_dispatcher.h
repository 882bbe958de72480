#pragma once
// The request dispatcher, run at the end of every main-loop run: it serves the lifecycle
// requests of UiRequests, keeps the start-up countdown and copies the trace switch.

void dispatchPendingRequests();

// The four heavy requests, each run by the dispatcher only.
void rebuildMainWindow();
void restartPlugin();
void turnPluginOff();
void turnPluginOn();

// The lifecycle's mode reset: it has no effect but its one trace point pair, written the first
// time any of its callers reaches it after start or the last full reset.
void resetModes();
