#include "core/background_tasks.h"

#include "core/log_queue.h"

#include <array>
#include <atomic>
#include <chrono>
#include <exception>
#include <future>
#include <string>
#include <system_error>

namespace {

constexpr const char* taskNames[taskKindCount] = {
    "the settings save",       "the weather tables' clearing", "the live weather download",
    "the departure lookup",    "the arrival lookup",           "the alternate lookup",
    "the live weather report",
};

std::atomic<bool> stopRequested{false};
std::atomic<TaskStopWaker> stopWaker{nullptr};

// Main thread only. Made at the first use, after every record a task works on has been built at
// load, so it is destroyed (its running tasks waited for) before them at exit.
std::array<std::future<void>, taskKindCount>& slots() {
    static std::array<std::future<void>, taskKindCount> handles;
    return handles;
}

std::future<void>& slot(TaskKind kind) {
    return slots()[static_cast<std::size_t>(kind)];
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

} // namespace

bool taskRunning(TaskKind kind) {
    const std::future<void>& handle = slot(kind);
    return handle.valid() && handle.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

bool launchTask(TaskKind kind, std::function<void()> body) {
    if (taskRunning(kind)) {
        return false;
    }
    try {
        // The ended task's handle is released without waiting: it is ready.
        slot(kind) =
            std::async(std::launch::async, [kind, task = std::move(body)] { runBody(kind, task); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void waitForTask(TaskKind kind) {
    if (slot(kind).valid()) {
        slot(kind).wait();
    }
}

void finishAllTasks() {
    stopRequested.store(true);
    if (const TaskStopWaker wake = stopWaker.load()) {
        wake();
    }
    for (std::future<void>& handle : slots()) {
        if (handle.valid()) {
            handle.wait();
            handle = std::future<void>{};
        }
    }
    stopRequested.store(false);
}

bool taskStopRequested() {
    return stopRequested.load(std::memory_order_relaxed);
}

void setTaskStopWaker(TaskStopWaker waker) {
    stopWaker.store(waker);
}
