// The workers that plug-ins (and tests, in process) start, told from the rest of the process by
// their names: a new thread takes the name of the thread that made it, so a worker started from
// the main thread, or from another worker, carries the program's name, while the host names its
// own threads and the libraries that keep threads (Mesa's) name theirs.

#include "simhost.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

namespace simhost {

namespace {

namespace fs = std::filesystem;

std::string nameOf(const fs::path& comm) {
    std::ifstream in(comm);
    std::string name;
    std::getline(in, name);
    return name;
}

// The threads, other than the main thread and those in `left`, that carry the program's name.
std::set<std::string> namedAsTheProgram(const std::set<std::string>& left) {
    const std::string program = nameOf("/proc/self/comm");
    const std::string main = std::to_string(getpid());
    std::set<std::string> found;
    std::error_code error;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task", error)) {
        const std::string tid = task.path().filename().string();
        // A thread that ended since the listing has no name any more.
        if (tid != main && left.count(tid) == 0 && nameOf(task.path() / "comm") == program) {
            found.insert(tid);
        }
    }
    return found;
}

// The threads of the runtime (ThreadSanitizer starts one along with the program's first thread):
// no workers. Taken before the program's own code runs, once a first thread has come and gone.
std::set<std::string> threadsOfTheRuntime() {
    std::thread([] {}).join();
    return namedAsTheProgram({});
}

const std::set<std::string> runtimeThreads = threadsOfTheRuntime();

} // namespace

std::size_t workerThreads() {
    std::set<std::string> left = runtimeThreads;
    left.insert(std::to_string(gettid()));
    return namedAsTheProgram(left).size();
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
