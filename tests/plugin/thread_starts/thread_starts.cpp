/*
 * Interposes pthread_create for the whole process: each call is forwarded to the next definition
 * that dlsym(RTLD_NEXT) finds. While counting is on, calls made on the main thread also bump an
 * atomic count. countMainThreadStarts zeroes that count and turns counting on, and
 * stopCountingMainThreadStarts turns it off and returns what it reached.
 */
#include "thread_starts.h"

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<bool> counting{false};
std::atomic<std::uint64_t> mainThreadStarts{0};

using CreateFunction = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

CreateFunction nextCreate() {
    // Looked up once, on the first call, and kept in a function-local static for every later call.
    static const CreateFunction next =
        reinterpret_cast<CreateFunction>(dlsym(RTLD_NEXT, "pthread_create"));
    if (next == nullptr) {
        // Without the library's own there is no thread to start: nothing to go on with.
        std::abort();
    }
    return next;
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
    // gettid equals getpid only on the thread that started the process, so threads started by
    // other threads are not counted.
    if (counting.load() && gettid() == getpid()) {
        mainThreadStarts.fetch_add(1);
    }
    return nextCreate()(thread, attributes, start, argument);
}

void countMainThreadStarts() {
    mainThreadStarts.store(0);
    counting.store(true);
}

std::uint64_t stopCountingMainThreadStarts() {
    counting.store(false);
    return mainThreadStarts.load();
}
