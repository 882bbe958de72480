// The thread check: the simulator's API belongs to the main thread (the one that started the
// plug-in). A call from any other thread is counted per function and refused, so that it can
// neither corrupt the host nor go unnoticed.

#include "host_state.h"
#include "sim_root.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace simhost {

namespace {

std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
std::mutex offThreadMutex;
std::map<std::string, std::uint64_t> offThread;

} // namespace

void setMainThreadToCurrent() {
    mainThread.store(std::this_thread::get_id());
}

void clearOffThreadCalls() {
    std::lock_guard<std::mutex> lock(offThreadMutex);
    offThread.clear();
}

bool onMainThread(const char* function) {
    if (std::this_thread::get_id() == mainThread.load(std::memory_order_relaxed)) {
        return true;
    }
    std::lock_guard<std::mutex> lock(offThreadMutex);
    ++offThread[function];
    return false;
}

std::map<std::string, std::uint64_t> offThreadCalls() {
    std::lock_guard<std::mutex> lock(offThreadMutex);
    return offThread;
}

nlohmann::json offThreadCallsJson() {
    return offThreadCalls();
}

} // namespace simhost
