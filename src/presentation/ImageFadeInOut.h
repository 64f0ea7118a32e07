#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

namespace platform {
class Registry;
class ToolkitSprite;
}  // namespace platform

// Fades a toolkit sprite in from transparent over about a second when the scene starts.
// Without `img` set it fades the sprite of its own object.
class ImageFadeInOut : public platform::Behaviour {
public:
    platform::Ref<platform::ToolkitSprite> img;

    void Start() override;

    static void Register(platform::Registry& registry);

protected:
    platform::Routine Fade();
};
