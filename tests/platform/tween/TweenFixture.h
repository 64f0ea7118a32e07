#pragma once

#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

// An engine per test, frames of 1/60 s, and objects placed where a test wants them.
class TweenFixture : public ::testing::Test {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
    platform::SceneObject* make(const char* name, glm::vec3 at = glm::vec3(0.f)) {
        platform::SceneObject* o = engine.createObject(name);
        o->transform().setPosition(at);
        return o;
    }
    platform::Engine engine;
};
