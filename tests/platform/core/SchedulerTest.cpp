/*
 * Checks how delayed calls, coroutines and fixed steps run as the engine is stepped by hand. The
 * fixture owns an engine and one probe component, which is given a step before the test body
 * starts. Tests then queue work on the probe, advance whole frames and read its tallies. The frame
 * counts rest on 60 frames making one second, so half a second is 30 frames.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/registry/schema/Schema.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class Counter : public Behaviour {
public:
    int pings = 0;
    int64_t lastFrame = 0;
    bool chain = false;
    void Ping() {
        ++pings;
        lastFrame = engine().time().frameCount;
        // With chain set, calls one and two queue another and the third does not, so a chain ends
        // at three pings.
        if (chain && pings < 3) invoke("Ping", 0.f);
    }
    Routine waitScaled(float s, int* done) {
        co_await WaitSeconds{s};
        ++*done;
    }
    Routine waitReal(float s, int* done) {
        co_await WaitRealtime{s};
        ++*done;
    }
    // Counts before it waits, so the total is one for the start plus one for each later resume.
    Routine frames(int* count) {
        for (;;) {
            ++*count;
            co_await NextFrame{};
        }
    }
    Routine until(bool* flag, int* done) {
        // The lambda copies the pointer, not the bool, so the caller's flag must outlive the wait.
        co_await WaitUntil{[flag] { return *flag; }};
        ++*done;
    }
};

void registerCounter() { Registry::global().component<Counter>("Counter").method("Ping", &Counter::Ping); }

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerCounter();
        counter = engine.createObject("C")->addComponent<Counter>();
        engine.step();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
    Engine engine;
    Counter* counter = nullptr;
};

TEST_F(SchedulerTest, InvokeFiresAfterDelayOnScaledTime) {
    counter->invoke("Ping", 1.f);
    EXPECT_TRUE(counter->isInvoking("Ping"));
    frames(59);
    EXPECT_EQ(counter->pings, 0);
    frames(1);
    EXPECT_EQ(counter->pings, 1);
    EXPECT_FALSE(counter->isInvoking("Ping"));
}

TEST_F(SchedulerTest, ZeroDelayFiresOnceOnNextFrame) {
    int64_t now = engine.time().frameCount;
    counter->invoke("Ping", 0.f);
    EXPECT_EQ(counter->pings, 0);
    frames(1);
    EXPECT_EQ(counter->pings, 1);
    EXPECT_EQ(counter->lastFrame, now + 1);
    frames(5);
    EXPECT_EQ(counter->pings, 1);
}

TEST_F(SchedulerTest, InvokeFromInsideInvokedMethodRunsNextFrame) {
    counter->chain = true;
    counter->invoke("Ping", 0.f);
    frames(1);
    EXPECT_EQ(counter->pings, 1);
    frames(1);
    EXPECT_EQ(counter->pings, 2);
    frames(3);
    EXPECT_EQ(counter->pings, 3);
}

TEST_F(SchedulerTest, CancelAndUnknownMethod) {
    counter->invoke("Ping", 0.5f);
    counter->cancelInvoke("Ping");
    EXPECT_FALSE(counter->isInvoking());
    frames(60);
    EXPECT_EQ(counter->pings, 0);
    Log::clear();
    counter->invoke("Nope", 0.f);
    EXPECT_FALSE(counter->isInvoking());
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0].level, LogLevel::Error);
}

// Both waits and the invoke ask for 0.5 s. The 120 frozen frames are 2 s of real time, which
// finishes the realtime wait alone, while NextFrame resumes each frame: 1 + 120 = 121. After the
// scale returns to 1, 30 frames supply the whole 0.5 s, so the frozen time counted for nothing.
TEST_F(SchedulerTest, TimeScaleZeroFreezesInvokesAndScaledWaitsButNotRealtime) {
    int scaled = 0, real = 0, perFrame = 0;
    counter->invoke("Ping", 0.5f);
    counter->startCoroutine(counter->waitScaled(0.5f, &scaled));
    counter->startCoroutine(counter->waitReal(0.5f, &real));
    counter->startCoroutine(counter->frames(&perFrame));
    EXPECT_EQ(perFrame, 1);  // ran up to its first wait at once
    engine.time().timeScale = 0.f;
    frames(120);
    EXPECT_EQ(counter->pings, 0);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(perFrame, 121);
    engine.time().timeScale = 1.f;
    frames(30);
    EXPECT_EQ(counter->pings, 1);
    EXPECT_EQ(scaled, 1);
}

TEST_F(SchedulerTest, RoutinesStopWithDeactivationAndDestructionNotWithDisable) {
    int count = 0;
    counter->startCoroutine(counter->frames(&count));
    counter->setEnabled(false);
    frames(2);
    // One count at the start and two more while disabled make 3; the same 3 after deactivation
    // shows the routine has ended.
    EXPECT_EQ(count, 3);
    counter->gameObject().setActive(false);
    frames(2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(engine.scheduler().routineCount(), 0u);

    counter->gameObject().setActive(true);
    counter->setEnabled(true);
    bool flag = false;
    int done = 0;
    counter->startCoroutine(counter->until(&flag, &done));
    frames(3);
    flag = true;
    frames(1);
    EXPECT_EQ(done, 1);
    counter->startCoroutine(counter->frames(&count));
    // From here the test asks the scheduler and leaves counter alone, because its object has been
    // destroyed.
    engine.destroy(&counter->gameObject());
    frames(2);
    EXPECT_EQ(engine.scheduler().routineCount(), 0u);
}

TEST_F(SchedulerTest, StopCoroutineById) {
    int count = 0;
    RoutineId id = counter->startCoroutine(counter->frames(&count));
    frames(2);
    counter->stopCoroutine(id);
    frames(2);
    EXPECT_EQ(count, 3);
}

TEST_F(SchedulerTest, FixedStepsFollowScaledTime) {
    struct Fixed : Behaviour {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* f = engine.createObject("F")->addComponent<Fixed>();
    frames(1);  // Start
    // Drops what the first frame added, so that the next 60 frames are measured alone: 50 steps in
    // one second, or 0.02 s each.
    f->steps = 0;
    frames(60);
    EXPECT_EQ(f->steps, 50);
    engine.time().timeScale = 0.f;
    frames(60);
    EXPECT_EQ(f->steps, 50);
}

}  // namespace
