#pragma once

// The fluent tween face: one call starts a tween and returns its handle, which chains the
// settings.
//
//     tween::localMoveX(lid, -94.f, 0.5f);
//     tween::fillAmount(bar, 1.f, 2.f).ease(Ease::Linear).onComplete([] { ... });
//     tween::scale(panel, glm::vec3(1.f, 0.8f, 1.f), 1.f).delay(0.5f).loops(-1, LoopType::Yoyo);
//
// Defaults: ease OutQuad, no delay, one loop, scaled game time, absolute end values. Durations
// and delays are seconds. The timing, start-value, lifetime and rotation rules are those of
// TweenSystem (platform/tween/TweenSystem.h). A null object or component starts nothing and
// returns an inert handle.

#include "platform/core/Color.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSystem.h"

#include <glm/glm.hpp>

#include <functional>
#include <type_traits>

namespace platform::tween {

// Position, world space.
TweenHandle move(TweenTarget object, const glm::vec3& to, float duration);
TweenHandle moveX(TweenTarget object, float to, float duration);
TweenHandle moveY(TweenTarget object, float to, float duration);
TweenHandle moveZ(TweenTarget object, float to, float duration);
// Position in the parent's space.
TweenHandle localMove(TweenTarget object, const glm::vec3& to, float duration);
TweenHandle localMoveX(TweenTarget object, float to, float duration);
TweenHandle localMoveY(TweenTarget object, float to, float duration);
TweenHandle localMoveZ(TweenTarget object, float to, float duration);

// Local scale; the float form scales all three axes alike.
TweenHandle scale(TweenTarget object, const glm::vec3& to, float duration);
TweenHandle scale(TweenTarget object, float to, float duration);
TweenHandle scaleX(TweenTarget object, float to, float duration);
TweenHandle scaleY(TweenTarget object, float to, float duration);
TweenHandle scaleZ(TweenTarget object, float to, float duration);

// Euler angles in degrees, world or local.
TweenHandle rotate(TweenTarget object, const glm::vec3& eulerDegrees, float duration);
TweenHandle localRotate(TweenTarget object, const glm::vec3& eulerDegrees, float duration);

// Hops from the current position to `to`: `jumps` parabolas of height `power`.
TweenHandle jump(TweenTarget object, const glm::vec3& to, float power, int jumps, float duration);
TweenHandle localJump(TweenTarget object, const glm::vec3& to, float power, int jumps, float duration);

// Any float, read and written through the two functions (called on the tween's updates only).
// The tween lives on `owner`'s object.
TweenHandle floatTo(TweenTarget owner, std::function<float()> getter, std::function<void(float)> setter, float to,
                    float duration);
// A float inside `owner` (for instance &image->fillAmount); dies with the component.
TweenHandle floatTo(Component* owner, float* value, float to, float duration);
// A colour inside `owner`; dies with the component.
TweenHandle colorTo(Component* owner, Color* value, const Color& to, float duration);

// Any component with a public `float fillAmount` (UI images).
template <class C>
TweenHandle fillAmount(C* component, float to, float duration) {
    static_assert(std::is_base_of_v<Component, C>, "fillAmount tweens a component");
    if (!component) return {};
    return floatTo(component, &component->fillAmount, to, duration);
}
template <class C>
TweenHandle fillAmount(const Ref<C>& component, float to, float duration) {
    return fillAmount(component.get(), to, duration);
}

// The alpha of any component with a public `Color color` (images, texts, sprites).
template <class C>
TweenHandle fade(C* component, float alpha, float duration) {
    static_assert(std::is_base_of_v<Component, C>, "fade tweens a component");
    if (!component) return {};
    return floatTo(component, &component->color.a, alpha, duration);
}
template <class C>
TweenHandle fade(const Ref<C>& component, float alpha, float duration) {
    return fade(component.get(), alpha, duration);
}

// The whole colour, alpha included, of any component with a public `Color color`.
template <class C>
TweenHandle color(C* component, const Color& to, float duration) {
    static_assert(std::is_base_of_v<Component, C>, "color tweens a component");
    if (!component) return {};
    return colorTo(component, &component->color, to, duration);
}
template <class C>
TweenHandle color(const Ref<C>& component, const Color& to, float duration) {
    return color(component.get(), to, duration);
}

// Every tween of the object and of its components, of both faces. Each returns how many
// tweens it touched. kill takes effect at once; with complete = true each tween first jumps
// to its end and runs its completion. restart goes back to the start values, delays included.
int kill(TweenTarget object, bool complete = false);
int pause(TweenTarget object);
int play(TweenTarget object);
int restart(TweenTarget object);
// Whether the object has a tween that is alive: playing, paused or waiting out its delay.
bool isTweening(TweenTarget object);
int count(TweenTarget object);

}  // namespace platform::tween

// Both faces come with this header.
#include "platform/tween/ParamTween.h"
