/*
 * Drives an engine frame by frame and collects what ad handlers report, so that tests can check
 * the order of callbacks and the thread they ran on. A test attaches handlers made by Calls, steps
 * the engine through frames or runFor, then reads the recorded names or the engine's transcript.
 * Handlers run on the simulator's own thread, so the recorder guards its lists with a mutex.
 */
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/services/ads/AdsSimulator.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace adstest {

using namespace platform;
using namespace platform::ads;

// Handler calls as they arrive, with the thread each ran on.
class Calls {
public:
    void add(std::string name) {
        std::lock_guard lock(mutex_);
        names_.push_back(std::move(name));
        threads_.push_back(std::this_thread::get_id());
    }
    auto on(std::string name) {
        // Takes and ignores any arguments, so one recorder fits events of different signatures. It
        // keeps a pointer to this object, which must outlive the last call.
        return [this, name](auto&&...) { add(name); };
    }
    std::vector<std::string> names() const {
        std::lock_guard lock(mutex_);
        return names_;
    }
    std::vector<std::thread::id> threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> names_;
    std::vector<std::thread::id> threads_;
};

class AdsTest : public ::testing::Test {
protected:
    explicit AdsTest(EngineConfig config = {}) : engine(std::move(config)) {}

    void SetUp() override {
        Log::clear();
        // An unreachable device makes loads fail with a network error, so tests start online.
        engine.get<Device>().setReachability(Reachability::ReachableViaLocalAreaNetwork);
        sim = &engine.get<AdsSimulator>();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
    // Frames until at least `seconds` of real time have passed.
    void runFor(double seconds) {
        // The slack absorbs rounding in the summed frame times; a total a hair under the target
        // would otherwise cost one more frame.
        double end = engine.time().realtimeSinceStartup + seconds - 1e-9;
        while (engine.time().realtimeSinceStartup < end) engine.step();
    }
    void initialize() {
        MobileAds::initialize(nullptr);
        runFor(sim->latency());
        ASSERT_TRUE(MobileAds::isInitialized());
    }
    // Every handler ran on the SDK's thread, never on the main one.
    void expectOnEventThread(const Calls& calls) {
        // An empty record passes, so callers check the names as well.
        for (auto id : calls.threads()) {
            EXPECT_NE(id, mainThread);
            EXPECT_EQ(id, sim->eventThreadId());
        }
    }
    std::vector<std::string> adEventNames(std::string_view format) {
        std::vector<std::string> out;
        for (auto& e : engine.transcript().eventsOfType("ad"))
            if (e["op"] == "event" && e["format"] == format) out.push_back(e["event"].get<std::string>());
        return out;
    }
    std::vector<nlohmann::json> adOps(std::string_view op) {
        std::vector<nlohmann::json> out;
        for (auto& e : engine.transcript().eventsOfType("ad"))
            if (e["op"] == op) out.push_back(e);
        return out;
    }

    Engine engine;
    AdsSimulator* sim = nullptr;
    std::thread::id mainThread = std::this_thread::get_id();
};

using Names = std::vector<std::string>;

}  // namespace adstest
