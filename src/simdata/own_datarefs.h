#pragma once
// The plug-in's own float datarefs, writable by other plug-ins: "cirelumo/timer" (the plug-in
// timer), "cirelumo/clm" (the frame period), "cirelumo/running_time" and
// "cirelumo/stopping_time". Their handles live in datarefHandles. Main thread only.

#include "XPLMDataAccess.h"

constexpr const char* timerDatarefName = "cirelumo/timer";
constexpr const char* clmDatarefName = "cirelumo/clm";
constexpr const char* runningTimeDatarefName = "cirelumo/running_time";
constexpr const char* stoppingTimeDatarefName = "cirelumo/stopping_time";

// Registers a writable float dataref backed by a float of its own holding initialValue; returns
// its handle, or null when the simulator refuses the name (already published).
XPLMDataRef registerFloatDataref(const char* name, float initialValue);

// The accessors: the refcon is the backing float.
float floatDatarefGetter(void* refcon);
void floatDatarefSetter(void* refcon, float value);

// Start-up: registers "cirelumo/timer" into datarefHandles.timer unless it is registered.
void registerTimerDataref();

// Stop: unregisters every dataref registerFloatDataref made, frees their floats and clears the
// own handles, so that no other plug-in can reach accessors of an unloaded library and a later
// start registers them anew.
void unregisterOwnDatarefs();
