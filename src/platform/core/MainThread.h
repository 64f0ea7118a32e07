#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// Work posted from any thread, run on the main thread at the start of the next frame.
class MainThreadQueue {
public:
    void post(std::function<void()> fn);
    // Runs everything posted before the call; work posted while draining waits for next time.
    void drain();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
};

}  // namespace platform
