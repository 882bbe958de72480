#pragma once
// Runs release once the given time has passed, unless this went first: a bound against a hang
// only, that lets a test end (and fail) where the code under test would hold its thread for days.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class ReleaseAfter {
public:
    ReleaseAfter(std::chrono::seconds bound, std::function<void()> release);
    ~ReleaseAfter(); // release not run, if it has not been
    ReleaseAfter(const ReleaseAfter&) = delete;
    ReleaseAfter& operator=(const ReleaseAfter&) = delete;

    bool released();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool over_ = false;     // guarded by mutex_
    bool released_ = false; // guarded by mutex_
    std::thread thread_;
};
