// The workers that plug-ins (and tests, in process) start, told from the rest of the process by
// their names: a new thread takes the name of the thread that made it, so a worker started from
// the main thread, or from another worker, carries the program's name, while the host names its
// own threads and the libraries that keep threads (Mesa's) name theirs.

#include "simhost.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace simhost {

namespace {

std::string nameOf(const std::filesystem::path& comm) {
    std::ifstream in(comm);
    std::string name;
    std::getline(in, name);
    return name;
}

} // namespace

std::size_t workerThreads() {
    namespace fs = std::filesystem;
    const std::string program = nameOf("/proc/self/comm");
    const std::string main = std::to_string(getpid());
    const std::string caller = std::to_string(gettid());
    std::size_t workers = 0;
    std::error_code error;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task", error)) {
        const std::string tid = task.path().filename().string();
        // A thread that ended since the listing has no name any more.
        if (tid != main && tid != caller && nameOf(task.path() / "comm") == program) {
            ++workers;
        }
    }
    return workers;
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
