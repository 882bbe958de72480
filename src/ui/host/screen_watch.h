#pragma once
// The window host's flight loops, registered by the plug-in core: the interface scale (every
// frame), the simulator window's size (once, after 2 s of flight), whether the main window is
// shown (every frame) and the screen watcher (every second after 3 s of flight), which rebuilds
// the main window when the screen size or the interface scale changes.

float uiScaleFlightLoop(float elapsedSinceLastCall, float elapsedSinceLastLoop, int counter,
                        void* refcon);
float windowSizeFlightLoop(float elapsedSinceLastCall, float elapsedSinceLastLoop, int counter,
                           void* refcon);
float windowVisibleFlightLoop(float elapsedSinceLastCall, float elapsedSinceLastLoop, int counter,
                              void* refcon);
float screenChangeFlightLoop(float elapsedSinceLastCall, float elapsedSinceLastLoop, int counter,
                             void* refcon);

// For the full reset: the watcher's debounce forgotten, so the next visible pass counts as its
// first.
void resetScreenWatch();
