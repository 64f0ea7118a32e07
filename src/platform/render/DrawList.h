#pragma once

#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace platform {

class Camera;

enum class DrawKind { Sprite, Line, Image, RawImage, Text };

// One thing to draw: a rectangle [rectMin, rectMax] in the space of `transform`, with a picture
// and a tint. `source` gives the back end what a kind needs beyond that (line points, fill,
// text); it stays valid until the frame's sweep.
struct DrawCommand {
    DrawKind kind = DrawKind::Sprite;
    const Component* source = nullptr;
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    glm::mat4 transform{1.f};
    glm::vec2 rectMin{0.f};
    glm::vec2 rectMax{0.f};
    bool flipX = false;
    bool flipY = false;
    // Shifts the picture inside the rectangle, wrapping round (a material's texture offset).
    glm::vec2 uvOffset{0.f};
    int sortingLayer = 0;
    int sortingOrder = 0;
    // Distance in front of the camera; farther draws first within equal sorting.
    float distance = 0.f;
};

struct CameraPass {
    Camera* camera = nullptr;
    // Back to front.
    std::vector<DrawCommand> commands;
};

// What a frame draws: a pass per camera in depth order, then the screen-space overlay canvases
// (transforms in screen pixels), back to front.
struct DrawList {
    std::vector<CameraPass> passes;
    std::vector<DrawCommand> overlay;
};

}  // namespace platform
