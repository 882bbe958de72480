#pragma once
// Every thread this program starts passes through its own pthread_create, which forwards to the
// C library's (or to a sanitizer's, which does the same), so that a test can count the threads
// the simulator's main thread starts, the plug-in's included: the program's definition comes
// before the libraries' for every module of the process.

#include <cstdint>

// Main thread. From now on, threads started by the main thread are counted.
void countMainThreadStarts();
// Main thread. The count stops; returns the threads the main thread started since
// countMainThreadStarts.
std::uint64_t stopCountingMainThreadStarts();
