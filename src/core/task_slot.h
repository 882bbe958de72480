#pragma once
// A slot for one kind of background task. A launch while the slot's previous task still runs
// is refused, so the main thread never waits for it; the caller tries again on a later frame.

#include <chrono>
#include <future>
#include <system_error>
#include <utility>

struct TaskSlot {
    std::future<bool> handle;
};

// True while the slot's task has not ended.
inline bool taskRunning(const TaskSlot& slot) {
    return slot.handle.valid() &&
           slot.handle.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

// Starts body on a worker when the slot is free. False when the previous task still runs or no
// thread could be started. The ended task's handle is released without waiting.
template <typename Body> bool launchTask(TaskSlot& slot, Body&& body) {
    if (taskRunning(slot)) {
        return false;
    }
    try {
        slot.handle = std::async(std::launch::async, std::forward<Body>(body));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

// Waits for the slot's task and returns its result (false when none ran or it threw). For the
// plug-in's stop, which must leave no task running.
inline bool finishTask(TaskSlot& slot) {
    if (!slot.handle.valid()) {
        return false;
    }
    try {
        return slot.handle.get();
    } catch (...) {
        return false;
    }
}
