#pragma once

// Screen rectangles for the layout tests of shipped scenes: a control's box on screen, a world
// box seen by the main camera, and whether an object sits in a popup or the carousel.

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <string>
#include <vector>

struct ScreenRect {
    glm::vec2 lo, hi;
    float shortSide() const { return std::min(hi.x - lo.x, hi.y - lo.y); }
    bool overlaps(const ScreenRect& o) const {
        return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
    }
};

inline ScreenRect screenRectOf(platform::Engine& engine, const platform::RectTransform& rt) {
    auto corners = engine.get<platform::UiSystem>().screenCorners(rt);
    ScreenRect r{corners[0], corners[0]};
    for (auto& c : corners) r.lo = glm::min(r.lo, c), r.hi = glm::max(r.hi, c);
    return r;
}

inline ScreenRect worldScreenRect(glm::vec2 lo, glm::vec2 hi) {
    platform::Camera* cam = platform::Camera::main();
    return {glm::vec2(cam->worldToScreenPoint({lo, 0.f})), glm::vec2(cam->worldToScreenPoint({hi, 0.f}))};
}

// Every object of the loaded scenes shown at once, as a layout test lays them out; the carousel
// panel at the scale its open tween leaves, since it opens from zero height.
inline void showEverything(platform::Engine& engine) {
    std::vector<platform::SceneObject*> all;
    engine.forEachObject([&](platform::SceneObject& o) { all.push_back(&o); });
    for (auto* o : all) o->setActive(true);
    if (auto* ring = engine.find("MiniGames"))
        if (auto* panel = ring->transform().find("Panel")) panel->setLocalScale(glm::vec3(1.f, 0.8f, 1.f));
}

// Popups and the carousel cover the video button's band; the carousel also hides the button.
inline bool inPopupOrCarousel(const platform::SceneObject& o) {
    for (const platform::Transform* t = &o.transform(); t; t = t->parent()) {
        const std::string& n = t->gameObject().name();
        if (n.find("Popup") != std::string::npos || n.find("PopUp") != std::string::npos || n == "MiniGames")
            return true;
    }
    return false;
}
