/*
 * Records the main thread's id in two atomics and compares each caller's id with it. A mismatch
 * prints the call's name to stderr and aborts.
 */
#include "core/main_thread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

std::atomic<bool> marked{false};
std::atomic<std::thread::id> mainThread{};

} // namespace

void markMainThread() {
    mainThread.store(std::this_thread::get_id());
    // This flag is stored after the id, both sequentially consistent, so any thread that sees it
    // true also sees the recorded id.
    marked.store(true);
}

bool onMainThread() {
    return !marked.load() || mainThread.load() == std::this_thread::get_id();
}

void requireMainThread(const char* what) {
    if (!onMainThread()) {
        std::fprintf(stderr, "Cirelumo: %s was called off the simulator's main thread\n", what);
        std::abort();
    }
}
