#pragma once

#include "platform/core/Object.h"

namespace platform {
class Registry;
}

// Scales its object's width by how the screen's shape differs from the shape its artwork was
// made for, once when the scene starts: narrower on a wider screen, wider on a narrower one.
class ScalePlaneWithWidthAndHeight : public platform::Behaviour {
public:
    // The artwork's shape; this project's art is drawn for 1920x1080.
    float referenceWidth = 1920.f;
    float referenceHeight = 1080.f;

    void Start() override;

    static void Register(platform::Registry& registry);
};
