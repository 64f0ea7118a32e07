#pragma once

#include "app/RegisterGame.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/engine/RegisterAll.h"
#include "platform/registry/loader/SceneFiles.h"
#include "platform/registry/schema/Schema.h"
#include "platform/services/ads/AdsSimulator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// An engine with every component registered and the game's scene files installed; preferences
// in memory. Frames are 1/60 s.
class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::registerEngineComponents(platform::Registry::global());
        registerGameComponents(platform::Registry::global());
        platform::EngineConfig config;
        config.contentDir = LH_SOURCE_DIR;
        engine = std::make_unique<platform::Engine>(config);
        platform::AssetCatalog::global().setContentDir(LH_SOURCE_DIR);
        platform::installSceneFiles(*engine, LH_SOURCE_DIR);
        platform::Log::clear();
    }
    void TearDown() override { engine.reset(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->step();
    }
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    // From the first scene to the main menu, so the ad manager has started and loaded every
    // format. Call through ASSERT_NO_FATAL_FAILURE.
    void reachMainMenu() {
        ASSERT_TRUE(engine->loadSceneNow("0.Splash"));
        seconds(2.5);
        ASSERT_EQ(engine->activeSceneName(), "1.MainMenu");
    }
    platform::Device& device() { return engine->get<platform::Device>(); }
    platform::ads::AdsSimulator& ads() { return engine->get<platform::ads::AdsSimulator>(); }
    int count(const std::string& line) const {
        int n = 0;
        for (auto& l : platform::Log::lines())
            if (l.text == line) ++n;
        return n;
    }
    // The `ad` transcript events with this op ("load", "show", "hide", "event"...) and format.
    int adEvents(const std::string& op, const std::string& format, const std::string& event = "") const {
        int n = 0;
        for (auto& e : engine->transcript().eventsOfType("ad")) {
            if (e.value("op", "") != op || e.value("format", "") != format) continue;
            if (!event.empty() && e.value("event", "") != event) continue;
            ++n;
        }
        return n;
    }

    // Analytics events with a parameter whose text is exactly `text`.
    int reports(const std::string& text) const {
        int n = 0;
        for (auto& e : engine->transcript().eventsOfType("analytics"))
            for (auto& [key, value] : e["params"].items())
                if (value == text) ++n;
        return n;
    }
    // Scene loads or unloads ("load", "unload") of the scene `name`.
    int sceneOps(const std::string& op, const std::string& name) const {
        int n = 0;
        for (auto& e : engine->transcript().eventsOfType("scene"))
            if (e.value("op", "") == op && e.value("name", "") == name) ++n;
        return n;
    }

    std::unique_ptr<platform::Engine> engine;
};
