#pragma once

// Screen rectangles for the layout tests of shipped scenes: a control's box on screen, a world
// box seen by the main camera, and whether an object sits in a popup or the carousel.

#include "economy/RewardedVideoScript.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics3D.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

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

// A 3D collider's box as the main camera shows it (items touched through their colliders).
inline ScreenRect boxScreenRect(const platform::SceneObject& o, const platform::BoxCollider& box) {
    glm::vec3 c = glm::vec3(o.transform().position()) + box.center * o.transform().lossyScale();
    glm::vec3 h = box.size * o.transform().lossyScale() * 0.5f;
    auto* cam = platform::Camera::main();
    glm::vec2 a(cam->worldToScreenPoint(c - h)), b(cam->worldToScreenPoint(c + h));
    return {glm::min(a, b), glm::max(a, b)};
}

// Where the video button can be: the range of its centres widened by half the button (180
// canvas units, 1.8 world units, across).
inline ScreenRect wanderBand(const RewardedVideoScript& offer) {
    const glm::vec2 half(0.9f);
    return worldScreenRect(glm::vec2(offer.minX, offer.minY) - half, glm::vec2(offer.maxX, offer.maxY) + half);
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

// A control a finger can take, and (outside popups and the carousel, which hide the video
// button) not where the video button wanders.
inline void expectFitsAFingerClearOfTheVideoButton(const platform::SceneObject& o, const ScreenRect& r,
                                                   const RewardedVideoScript& offer, const ScreenRect& wander) {
    EXPECT_GE(r.shortSide(), 96.f) << o.path() << " is too small for a finger";
    if (&o != offer.videoAdButton.get() && !inPopupOrCarousel(o)) {
        EXPECT_FALSE(r.overlaps(wander)) << o.path() << " lies where the video button wanders";
    }
}
