/*
 * Turns a press on the object into a bite: the pressed point in world space goes to a FinalScene,
 * which decides whether a mark appears. Awake settles which FinalScene that is, and a missing one
 * only skips the bite.
 */
#include "presentation/EatScript.h"

#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/registry/schema/Schema.h"
#include "presentation/TouchPoint.h"

void EatScript::Awake() {
    if (fsScript) return;
    // One already on the object is reused, so a second is not added beside it.
    FinalScene* own = getComponent<FinalScene>();
    fsScript = own ? own : gameObject().addComponent<FinalScene>();
}

void EatScript::OnMouseDown() {
    glm::vec3 p = touchPointInWorld(screenPoint.z);
    offset = glm::vec3(p.x, p.y, 0.f);
    if (FinalScene* fs = fsScript.get()) fs->AddMask(offset.x, offset.y);
    engine().get<platform::Device>().setCursorVisible(false);
    ActionDownEvent();
}

void EatScript::Register(platform::Registry& registry) {
    registry.component<EatScript>("EatScript")
        .field("screenPoint", &EatScript::screenPoint)
        .field("fsScript", &EatScript::fsScript)
        .member("offset", &EatScript::offset);
}
