#pragma once

#include "platform/ui/Graphic.h"

#include <glm/glm.hpp>

#include <string>

namespace platform {

// A texture on the UI: an asset by name, or a texture made at run time (the paint canvas) by
// id; uvRect (x, y, width, height in 0..1) picks the part shown.
class RawImage : public Graphic {
public:
    std::string texture;
    int textureId = 0;
    glm::vec4 uvRect{0.f, 0.f, 1.f, 1.f};
};

}  // namespace platform
