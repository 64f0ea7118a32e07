#pragma once

// Small steps the lab's components share: showing, colliders, drag components, feedback.

#include "audio/SoundManager_Own.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics3D.h"

#include <glm/glm.hpp>

namespace lab {

inline void setActive(platform::SceneObject* o, bool active) {
    if (o) o->setActive(active);
}

inline void setCollider(platform::SceneObject* o, bool enabled) {
    if (!o) return;
    if (auto* box = o->getComponent<platform::BoxCollider>()) box->setEnabled(enabled);
}

// The live (not removed) component of type T on the object.
template <class T>
T* liveComponent(platform::SceneObject* o) {
    if (!o) return nullptr;
    for (auto& c : o->components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && !t->isDestroying()) return t;
    return nullptr;
}

// Adds a T unless the object already carries a live one.
template <class T>
T* ensureComponent(platform::SceneObject* o) {
    if (!o) return nullptr;
    if (T* t = liveComponent<T>(o)) return t;
    return o->addComponent<T>();
}

template <class T>
void removeComponent(platform::SceneObject* o) {
    if (T* t = liveComponent<T>(o)) o->engine().destroy(t);
}

inline SoundManager_Own* sounds() { return SoundManager_Own::Instance.get(); }

// True while a mini-game carousel of the holder's scene is open over the lab.
bool carouselOpen(const platform::Component& holder);

// The pointer on the main camera's plane, in world units.
glm::vec3 pointerWorld();

}  // namespace lab
