#pragma once
// Every background task of the plug-in goes through here: one slot per kind of task, a launch
// that never makes the main thread wait, polling without blocking, and one call that ends them
// all for the disable and the stop.
//
// A kind runs at most one task at a time, on a worker thread of its own that the plug-in keeps
// from its start (or enable) to its stop (or disable), so that no launch starts a thread. The main
// thread launches, polls and finishes; the body runs on the kind's worker, which never calls the
// simulator: it works on copies taken at launch, writes its own storage and publishes in one
// step. A body that throws ends its task; the failure is queued for the simulator's log.
//
// A worker running a task carries the name it was started with, as a thread started for the task
// would; between tasks it is named idleWorkerThreadName, and it is asleep under that name only
// while nothing is launched for it. Whoever watches the process from outside (the simulated
// simulator's flights) tells a waiting worker by both.

#include <cstdint>
#include <functional>

enum class TaskKind : std::uint8_t {
    SettingsSave,
    TableClearing,
    LiveWeatherDownload,
    DepartureLookup,
    ArrivalLookup,
    AlternateLookup,
    ReportExport,
};
constexpr int taskKindCount = 7;

constexpr const char* idleWorkerThreadName = "Cirelumo idle";

// Main thread, at the start and the enable: starts every kind's worker that is not running. False
// when one could not be started; its kind's next launch tries again.
bool startTaskWorkers();

// Main thread. Hands body to the kind's worker unless the kind's previous task still runs (or its
// worker cannot be started, or body is empty); false then, and nothing starts: try again on a
// later frame. A kind whose worker is not running (no start, or after finishAllTasks) starts it.
bool launchTask(TaskKind kind, std::function<void()> body);

// Main thread. True while the kind's task has not ended; never waits.
bool taskRunning(TaskKind kind);

// Main thread. Waits for the kind's task to end. Only for tasks that end quickly on their own (the
// table clearing before the next clearing) and for tests.
void waitForTask(TaskKind kind);

// Main thread, for the disable and the stop: asks every running task to end (taskStopRequested
// turns true), waits for all of them, ends and joins every worker, then lowers the request. No
// worker outlives it.
void finishAllTasks();

// Any thread: true while finishAllTasks is asking running tasks to end. Every wait of a worker
// (a transfer, a poll for replies) watches it.
bool taskStopRequested();

// Called by finishAllTasks right after it raised the stop request, on the main thread: wakes every
// worker blocked where the request cannot reach it (a transfer waiting on the network), so that
// it sees the request at once. Installed by the layer that owns such waits; nullptr for none.
using TaskStopWaker = void (*)();
void setTaskStopWaker(TaskStopWaker waker);
