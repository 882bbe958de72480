#pragma once
// The simulator's API may only be called from its main thread (it crashes otherwise). The
// plug-in records that thread at start; in builds with CIRELUMO_CHECK_MAIN_THREAD every call into
// the simulator through the plug-in's own access layer checks it and stops the process, naming
// the call, when it comes from another thread. Other builds check nothing.

// The calling thread is the simulator's main thread (XPluginStart; tests that drive the plug-in's
// parts in process call it too).
void markMainThread();

// True on the recorded main thread, and on any thread before one is recorded.
bool onMainThread();

// Stops the process with a message naming what was called, unless on the main thread.
void requireMainThread(const char* what);

#if CIRELUMO_CHECK_MAIN_THREAD
#define CLM_REQUIRE_MAIN_THREAD(what) requireMainThread(what)
#else
#define CLM_REQUIRE_MAIN_THREAD(what) ((void)0)
#endif
