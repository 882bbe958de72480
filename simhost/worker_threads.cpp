// The workers that plug-ins (and tests, in process) start, told from the rest of the process by
// their names: a new thread takes the name of the thread that made it, so a worker started from
// the main thread, or from another worker, carries the program's name, while the host names its
// own threads and the libraries that keep threads (Mesa's) name theirs. A plug-in that keeps its
// workers between tasks names them "... idle" while they have none: such a thread still counts
// while it is awake (woken for a task, or on its way back to its wait).

#include "host_state.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace simhost {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view idleSuffix = " idle";

std::string nameOf(const fs::path& comm) {
    std::ifstream in(comm);
    std::string name;
    std::getline(in, name);
    return name;
}

bool endsIdle(const std::string& name) {
    return name.size() > idleSuffix.size() &&
           name.compare(name.size() - idleSuffix.size(), idleSuffix.size(), idleSuffix) == 0;
}

// The state letter of /proc's stat line, which follows the name in parentheses (a name may hold
// any character, so the last one closes it). A thread that ended has none.
char stateOf(const fs::path& stat) {
    std::ifstream in(stat);
    std::string line;
    std::getline(in, line);
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '\0';
}

// The threads, other than the main thread and those in `left`, that carry the program's name, or
// an idle worker's name while awake.
std::set<std::string> workerTids(const std::set<std::string>& left) {
    const std::string program = nameOf("/proc/self/comm");
    const std::string main = std::to_string(getpid());
    std::set<std::string> found;
    std::error_code error;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task", error)) {
        const std::string tid = task.path().filename().string();
        if (tid == main || left.count(tid) != 0) {
            continue;
        }
        // The state before the name: a worker renames itself before it sleeps in either name, so
        // an idle name read after a sleep means the sleep's task, if any, has ended; read the other
        // way round, a worker woken for a task could be seen by its old name and its new sleep.
        // A thread that ended since the listing has neither.
        const char state = stateOf(task.path() / "stat");
        const std::string name = nameOf(task.path() / "comm");
        if (name == program || (endsIdle(name) && state != 'S')) {
            found.insert(tid);
        }
    }
    return found;
}

// The threads of the runtime (ThreadSanitizer starts one along with the program's first thread):
// no workers. Taken before the program's own code runs, once a first thread has come and gone.
std::set<std::string> threadsOfTheRuntime() {
    std::thread([] {}).join();
    return workerTids({});
}

const std::set<std::string> runtimeThreads = threadsOfTheRuntime();

} // namespace

std::size_t workerThreads() {
    std::set<std::string> left = runtimeThreads;
    left.insert(std::to_string(gettid()));
    return workerTids(left).size();
}

std::set<std::string> threadIds() {
    std::set<std::string> ids;
    std::error_code error;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task", error)) {
        ids.insert(task.path().filename().string());
    }
    return ids;
}

bool waitUntilNamed(const std::set<std::string>& before, double boundSeconds) {
    const std::string program = nameOf("/proc/self/comm");
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(boundSeconds);
    auto unnamed = [&] {
        for (const std::string& tid : threadIds()) {
            // A thread that ended since the listing has no name.
            if (before.count(tid) == 0 &&
                nameOf(fs::path("/proc/self/task") / tid / "comm") == program) {
                return true;
            }
        }
        return false;
    };
    while (unnamed()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

bool waitForWorkers(double boundSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(boundSeconds);
    while (workerThreads() > 0) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace simhost
