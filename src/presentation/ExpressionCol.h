#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <memory>
#include <vector>

namespace platform {
class Registry;
class Sprite;
}  // namespace platform

// Holds a character's mood objects and expression pictures for scene content; no behaviour.
class ExpressionCol : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::SceneObject>> moods;
    std::vector<std::shared_ptr<platform::Sprite>> expressions;

    static void Register(platform::Registry& registry);
};
