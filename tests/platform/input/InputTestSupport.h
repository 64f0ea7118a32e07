#pragma once

#include "platform/input/Input.h"
#include "platform/ui/UiScenes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inputtest {

using namespace platform;

// Logs the pointer callbacks of its object as "label:Down" and the like, with the pointer
// position seen by each drag.
struct PointerLog : Behaviour {
    std::vector<std::string>* log = nullptr;
    std::vector<glm::vec2>* drags = nullptr;
    std::string label;
    void OnMouseDown() override { log->push_back(label + ":Down"); }
    void OnMouseDrag() override {
        log->push_back(label + ":Drag");
        if (drags) drags->push_back(Input::mousePosition());
    }
    void OnMouseUp() override { log->push_back(label + ":Up"); }
    void OnMouseUpAsButton() override { log->push_back(label + ":UpAsButton"); }
};

// A 1920x1080 screen, an orthographic main camera of size 5 at z = -10: world (0, 0) is the
// screen centre and one world unit is 108 pixels.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera = uiscenes::addMainCamera(engine);
        input = &engine.get<Input>();
    }
    static glm::vec2 px(float wx, float wy) { return {960.f + wx * 108.f, 540.f + wy * 108.f}; }
    void tap(glm::vec2 p) {
        input->pointerDown(0, p);
        engine.step();
        input->pointerUp(0, p);
        engine.step();
    }
    PointerLog* watch(SceneObject* o, const std::string& label) {
        auto* w = o->addComponent<PointerLog>();
        w->log = &calls;
        w->drags = &drags;
        w->label = label;
        return w;
    }
    Engine engine;
    Camera* camera = nullptr;
    Input* input = nullptr;
    std::vector<std::string> calls;
    std::vector<glm::vec2> drags;
};

}  // namespace inputtest
