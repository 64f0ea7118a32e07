/*
 * Tests a queue that carries work from any thread to the one that drains it, first with four
 * workers posting during draining, then with work that posts more work.
 */
#include "platform/core/MainThread.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Worker threads post while the main thread drains: every piece of work runs once, on the
// draining thread, in the order each worker posted it. Also run under ThreadSanitizer.
TEST(MainThreadQueueTest, WorkPostedFromManyThreadsRunsOnceInOrderOnTheDrainingThread) {
    constexpr int kWorkers = 4;
    constexpr int kEach = 2000;
    MainThreadQueue queue;
    // Neither this nor offMain has a lock: they are touched only by the posted work and by this
    // thread, which is the same thread as long as the queue keeps its promise.
    std::array<std::vector<int>, kWorkers> seen;
    const std::thread::id main = std::this_thread::get_id();
    bool offMain = false;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i)
                queue.post([&, w, i] {
                    offMain = offMain || std::this_thread::get_id() != main;
                    seen[size_t(w)].push_back(i);
                });
        });
    auto total = [&] {
        size_t n = 0;
        for (auto& s : seen) n += s.size();
        return n;
    };
    // Ends once all 4 * 2000 = 8000 items have run, so lost work would show up as a hang.
    while (total() < size_t(kWorkers * kEach)) {
        queue.drain();
        std::this_thread::yield();
    }
    for (auto& t : workers) t.join();
    // Anything run twice would make a list longer than kEach or break its order.
    queue.drain();
    EXPECT_FALSE(offMain);
    for (int w = 0; w < kWorkers; ++w) {
        ASSERT_EQ(seen[size_t(w)].size(), size_t(kEach));
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[size_t(w)][size_t(i)], i) << "worker " << w;
    }
    EXPECT_TRUE(queue.empty());
}

TEST(MainThreadQueueTest, WorkPostedWhileDrainingWaitsForTheNextDrain) {
    MainThreadQueue queue;
    int runs = 0;
    queue.post([&] {
        ++runs;
        queue.post([&] { ++runs; });
    });
    // Runs only the outer item, so runs is 1 and the inner one stays queued. Work that keeps
    // reposting itself therefore cannot trap a drain.
    queue.drain();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(queue.empty());
    queue.drain();
    EXPECT_EQ(runs, 2);
}

}  // namespace
