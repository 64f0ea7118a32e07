#pragma once

#include "platform/core/Object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

// Copies the subtree of `original`: names, tags, layers, active flags, transforms, and each
// component made anew by its registered type with every scene-set field copied. References
// to objects and components inside the subtree point at their copies; references outside
// stay. Runtime state starts fresh: the copy's components get Awake and OnEnable when the
// copy becomes active (after all fields are in place) and Start before their first Update.
//
// Without a parent the copy is a root of the active scene at the original's world place;
// with one, it is that parent's last child with the original's local values. Components of
// unregistered types are left out (with a warning).
SceneObject* instantiate(SceneObject& original, Transform* parent = nullptr);
// The same, placed at a world position and rotation.
SceneObject* instantiate(SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                         Transform* parent = nullptr);

// The component of `copy` that stands where `original` stands on its object.
Component* counterpartIn(SceneObject& copy, const Component& original);

// Copies the component's object and returns the copy's matching component.
template <class T>
T* instantiate(T& original, Transform* parent = nullptr) {
    SceneObject* copy = instantiate(original.gameObject(), parent);
    return copy ? dynamic_cast<T*>(counterpartIn(*copy, original)) : nullptr;
}

}  // namespace platform
