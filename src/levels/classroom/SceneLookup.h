#pragma once

#include "platform/core/Engine.h"

// The live component of type T in the holder's own scene, else in any loaded scene: a mini game
// loaded over the classroom never answers for the classroom's own controllers.
template <class T>
T* findInOwnScene(const platform::Component& holder) {
    platform::Scene* own = holder.gameObject().scene();
    T* found = nullptr;
    holder.engine().forEachObject([&](platform::SceneObject& o) {
        if (found || o.scene() != own || !o.activeInHierarchy()) return;
        if (auto* c = o.getComponent<T>())
            if (c->enabled()) found = c;
    });
    return found ? found : holder.engine().findObjectOfType<T>();
}
