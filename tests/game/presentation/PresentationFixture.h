#pragma once

#include "game/GameFixture.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiScenes.h"

#include <string>

// A game engine with an orthographic main camera of size 5 at z = −10 on a 1920x1080 screen:
// world (0, 0) is the screen centre and one world unit is 108 pixels.
class PresentationFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        camera = uiscenes::addMainCamera(*engine);
        input = &engine->get<platform::Input>();
    }
    static glm::vec2 px(float wx, float wy) { return {960.f + wx * 108.f, 540.f + wy * 108.f}; }
    void press(float wx, float wy) {
        input->pointerDown(0, px(wx, wy));
        engine->step();
    }
    void moveTo(float wx, float wy) {
        input->pointerMove(0, px(wx, wy));
        engine->step();
    }
    void release(float wx, float wy) {
        input->pointerUp(0, px(wx, wy));
        engine->step();
    }
    int warnings() const {
        int n = 0;
        for (auto& l : platform::Log::lines())
            if (l.level == platform::LogLevel::Warning) ++n;
        return n;
    }

    platform::Camera* camera = nullptr;
    platform::Input* input = nullptr;
};
