/*
 * Queues callbacks under a mutex and runs them in posting order outside it, so a callback can
 * itself post without deadlock.
 */
#include "platform/core/MainThread.h"

namespace platform {

void MainThreadQueue::post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(fn));
}

void MainThreadQueue::drain() {
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return;
        running_.swap(pending_);
    }
    for (auto& fn : running_) fn();
    // Keeps the capacity, which the next swap hands to pending_.
    running_.clear();
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

}  // namespace platform
