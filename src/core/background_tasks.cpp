#include "core/background_tasks.h"

#include "core/log_queue.h"

#include <pthread.h>
#include <sched.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace {

constexpr const char* taskNames[taskKindCount] = {
    "the settings save",       "the weather tables' clearing", "the live weather download",
    "the departure lookup",    "the arrival lookup",           "the alternate lookup",
    "the live weather report",
};

// The longest name a thread takes is 15 bytes.
constexpr std::size_t threadNameSize = 16;

std::atomic<bool> stopRequested{false};
std::atomic<TaskStopWaker> stopWaker{nullptr};

// One kept thread per kind. Only the main thread and the worker itself touch its lock, so a worker
// never waits behind another's.
struct Worker {
    std::mutex mutex;
    std::condition_variable wake;  // a body or the exit is there
    std::condition_variable ended; // running went false
    std::function<void()> body;    // guarded by mutex; set by the launch, taken by the worker
    bool exit = false;             // guarded by mutex
    std::atomic<bool> running{false};
    std::thread thread; // main thread only
};

// Sleeps until ready() holds. Waits of an hour at a time: the untimed wait would make the module
// need a newer C++ library (GCC 12's) than the rest of it does.
template <typename Ready>
void waitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
               Ready ready) {
    while (!ready()) {
        condition.wait_for(lock, std::chrono::hours(1));
    }
}

void nameThisThread(const char* name) {
    pthread_setname_np(pthread_self(), name);
}

void runBody(TaskKind kind, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& error) {
        queueLogLine(std::string("Cirelumo: ") + taskNames[static_cast<int>(kind)] +
                     " failed: " + error.what());
    } catch (...) {
        queueLogLine(std::string("Cirelumo: ") + taskNames[static_cast<int>(kind)] +
                     " failed: unknown exception");
    }
}

void serveTasks(Worker& worker, TaskKind kind) {
    // A batch thread: waking it for a task does not preempt the simulator's main thread at the
    // wake-up; it may still take a processor from it at a later scheduler tick.
    const sched_param batch{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
    char startedAs[threadNameSize] = {};
    pthread_getname_np(pthread_self(), startedAs, sizeof startedAs);
    for (;;) {
        // Renamed while awake: seen from outside, a worker named idle is waiting only once asleep.
        nameThisThread(idleWorkerThreadName);
        std::function<void()> body;
        {
            std::unique_lock<std::mutex> lock(worker.mutex);
            waitUntil(worker.wake, lock, [&worker] { return worker.body || worker.exit; });
            if (!worker.body) {
                return;
            }
            body = std::move(worker.body);
            worker.body = nullptr;
        }
        nameThisThread(startedAs);
        runBody(kind, body);
        // What the body holds goes before its end is told.
        body = nullptr;
        {
            std::lock_guard<std::mutex> lock(worker.mutex);
            worker.running.store(false, std::memory_order_release);
        }
        worker.ended.notify_all();
    }
}

// Main thread. Every worker is told to exit before any is joined, so that they end side by side
// rather than each waiting in turn for the processor on a busy machine. A body launched but not
// yet taken still runs (with the stop raised, it ends at once), so that its kind is left with
// nothing running.
void endWorkers(std::array<Worker, taskKindCount>& all) {
    for (Worker& worker : all) {
        if (worker.thread.joinable()) {
            {
                std::lock_guard<std::mutex> lock(worker.mutex);
                worker.exit = true;
            }
            worker.wake.notify_one();
        }
    }
    for (Worker& worker : all) {
        if (worker.thread.joinable()) {
            worker.thread.join();
            worker.exit = false;
        }
    }
}

// Main thread. The workers of the pool, joined at exit by a process that never stopped them (a
// unit test). Made at the first use, after every record a task works on has been built at load,
// so it is destroyed (its workers ended) before them.
struct WorkerPool {
    std::array<Worker, taskKindCount> workers;
    ~WorkerPool() {
        // The stop waker's owner may be gone by now: running tasks see the raised stop alone.
        stopRequested.store(true);
        endWorkers(workers);
    }
};

std::array<Worker, taskKindCount>& workers() {
    static WorkerPool pool;
    return pool.workers;
}

Worker& worker(TaskKind kind) {
    return workers()[static_cast<std::size_t>(kind)];
}

bool startWorker(TaskKind kind) {
    Worker& kept = worker(kind);
    if (kept.thread.joinable()) {
        return true;
    }
    try {
        kept.thread = std::thread(serveTasks, std::ref(kept), kind);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

} // namespace

bool startTaskWorkers() {
    bool allStarted = true;
    for (int kind = 0; kind < taskKindCount; ++kind) {
        allStarted = startWorker(static_cast<TaskKind>(kind)) && allStarted;
    }
    return allStarted;
}

bool taskRunning(TaskKind kind) {
    return worker(kind).running.load(std::memory_order_acquire);
}

bool launchTask(TaskKind kind, std::function<void()> body) {
    if (!body || taskRunning(kind) || !startWorker(kind)) {
        return false;
    }
    Worker& kept = worker(kind);
    {
        std::lock_guard<std::mutex> lock(kept.mutex);
        kept.body = std::move(body);
        kept.running.store(true, std::memory_order_relaxed);
    }
    kept.wake.notify_one();
    return true;
}

void waitForTask(TaskKind kind) {
    Worker& kept = worker(kind);
    std::unique_lock<std::mutex> lock(kept.mutex);
    waitUntil(kept.ended, lock, [&kept] { return !kept.running.load(std::memory_order_relaxed); });
}

void finishAllTasks() {
    stopRequested.store(true);
    if (const TaskStopWaker wake = stopWaker.load()) {
        wake();
    }
    endWorkers(workers());
    stopRequested.store(false);
}

bool taskStopRequested() {
    return stopRequested.load(std::memory_order_relaxed);
}

void setTaskStopWaker(TaskStopWaker waker) {
    stopWaker.store(waker);
}
