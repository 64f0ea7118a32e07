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
#include <vector>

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

// A grid of panels over the whole 1920x1080 reference canvas, each a panel image holding
// `buttonsPerPanel` buttons in a row: cols * rows * (1 + buttonsPerPanel) graphics. Panels and
// buttons overlap their neighbours a little so that drawing order matters.
inline std::vector<Button*> addButtonGrid(Engine& engine, Transform& canvas, int cols, int rows, int buttonsPerPanel) {
    std::vector<Button*> buttons;
    const float cw = 1920.f / float(cols), ch = 1080.f / float(rows);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            glm::vec2 centre(-960.f + (float(x) + 0.5f) * cw, -540.f + (float(y) + 0.5f) * ch);
            Image* panel =
                addImage(engine, canvas, "Panel" + std::to_string(y * cols + x), centre, {cw * 1.1f, ch * 1.1f});
            const float bw = cw / float(buttonsPerPanel);
            for (int b = 0; b < buttonsPerPanel; ++b) {
                glm::vec2 at(-cw * 0.5f + (float(b) + 0.5f) * bw, 0.f);
                buttons.push_back(
                    addButton(engine, panel->transform(), "Button" + std::to_string(b), at, {bw * 1.2f, ch * 0.6f}));
            }
        }
    }
    return buttons;
}

}  // namespace uiscenes
