/*
 * A watchdog thread waits on changed_ for the bound. If the destructor's over_ has not come by
 * then, it runs release while still holding mutex_.
 */
#include "support/release_after.h"

#include <utility>

ReleaseAfter::ReleaseAfter(std::chrono::seconds bound, std::function<void()> release)
    : thread_([this, bound, release = std::move(release)] {
          std::unique_lock<std::mutex> lock(mutex_);
          // wait_for with a predicate returns false only on a timeout with over_ still false.
          released_ = !changed_.wait_for(lock, bound, [this] { return over_; });
          if (released_) {
              release();
          }
      }) {}

ReleaseAfter::~ReleaseAfter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        over_ = true;
    }
    changed_.notify_one();
    thread_.join();
}

bool ReleaseAfter::released() {
    std::lock_guard<std::mutex> lock(mutex_);
    return released_;
}
