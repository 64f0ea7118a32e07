#pragma once

// Small UI scenes built in code, shared by the UI and input tests and the input benchmark.

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <string>

namespace uiscenes {

using namespace platform;

// An orthographic main camera at (0, 0, -10) looking along +z, size 5.
inline Camera* addMainCamera(Engine& engine, float orthographicSize = 5.f) {
    SceneObject* o = engine.createObject("Main Camera");
    o->setTag("MainCamera");
    o->transform().setPosition({0.f, 0.f, -10.f});
    auto* cam = o->addComponent<Camera>();
    cam->orthographicSize = orthographicSize;
    return cam;
}

inline Canvas* addCanvas(Engine& engine, const std::string& name, int sortingOrder = 0,
                         RenderMode mode = RenderMode::ScreenSpaceOverlay, Camera* camera = nullptr) {
    SceneObject* o = engine.createObject(name);
    o->addComponent<RectTransform>();
    auto* canvas = o->addComponent<Canvas>();
    canvas->renderMode = mode;
    canvas->worldCamera = camera;
    canvas->sortingOrder = sortingOrder;
    canvas->refresh();
    return canvas;
}

// A rectangle of `size` canvas units centred at `pos` (relative to the parent's pivot).
inline RectTransform* addRect(Engine& engine, Transform& parent, const std::string& name, glm::vec2 pos,
                              glm::vec2 size) {
    SceneObject* o = engine.createObject(name, &parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->sizeDelta = size;
    o->transform().setLocalPosition({pos.x, pos.y, 0.f});
    return rt;
}

inline Image* addImage(Engine& engine, Transform& parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
    return addRect(engine, parent, name, pos, size)->gameObject().addComponent<Image>();
}

inline Button* addButton(Engine& engine, Transform& parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
    Image* img = addImage(engine, parent, name, pos, size);
    auto* b = img->gameObject().addComponent<Button>();
    b->targetGraphic = img;
    return b;
}

}  // namespace uiscenes
