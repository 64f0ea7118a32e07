/*
 * Starts the pouring when an object tagged "Jug" enters the juicer's trigger, and passes two later
 * moments on to the kitchen. The trigger hides the jug and plays the clip; the completion methods
 * then show the water jug, and after it the lid with its indicator. Both need the Kitchen that
 * Start looks up and do nothing without it.
 */
#include "levels/kitchen/JuicerColliderHandler.h"

#include "levels/classroom/SceneLookup.h"
#include "levels/kitchen/Kitchen.h"
#include "platform/core/Log.h"
#include "platform/media/Animation.h"
#include "platform/physics/Physics3D.h"
#include "platform/registry/schema/Schema.h"
#include "platform/ui/Button.h"

void JuicerColliderHandler::Start() {
    myAnim = platform::Ref<platform::Animation>(getComponent<platform::Animation>());
    mainScript = platform::Ref<Kitchen>(findInOwnScene<Kitchen>(*this));
}

void JuicerColliderHandler::OnTriggerEnter(platform::Collider* other) {
    if (!other) return;
    platform::Log::info("Collide  : " + other->name());
    if (other->tag() != "Jug") return;
    // The dropped jug disappears even when there is no animation to play.
    other->gameObject().setActive(false);
    if (myAnim) myAnim->Play("Water Into Jug");
}

void JuicerColliderHandler::Animation_1Completed() {
    if (Kitchen* k = mainScript.get())
        if (k->waterJug) k->waterJug->setActive(true);
}

void JuicerColliderHandler::Animation_2Completed() {
    Kitchen* k = mainScript.get();
    if (!k) return;
    // Only the lid's object is made active; its Button component is left as Kitchen last set it.
    if (k->juiceCap) k->juiceCap->gameObject().setActive(true);
    if (k->indicator2) k->indicator2->setActive(true);
}

void JuicerColliderHandler::Register(platform::Registry& registry) {
    registry.component<JuicerColliderHandler>("JuicerColliderHandler")
        .member("myAnim", &JuicerColliderHandler::myAnim)
        .member("mainScript", &JuicerColliderHandler::mainScript)
        .method("Animation_1Completed", &JuicerColliderHandler::Animation_1Completed)
        .method("Animation_2Completed", &JuicerColliderHandler::Animation_2Completed);
}
