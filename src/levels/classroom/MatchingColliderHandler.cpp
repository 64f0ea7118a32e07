/*
 * Tracks which answer the free end of a line rests on, driven by trigger enter and exit. An answer
 * is claimed through its isAttached flag, so a second line can't take it, and is released on exit
 * or when the end moves to another answer. DragAndDrawLine reads attached and correctMatched from
 * here.
 */
#include "levels/classroom/MatchingColliderHandler.h"

#include "levels/classroom/DragAndDrawLine.h"
#include "levels/classroom/MatchedObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics3D.h"
#include "platform/registry/schema/Schema.h"

void MatchingColliderHandler::Start() {
    platform::Transform* parent = transform().parent();
    if (parent) dragLine = platform::Ref<DragAndDrawLine>(parent->gameObject().getComponent<DragAndDrawLine>());
}

void MatchingColliderHandler::OnTriggerEnter(platform::Collider* other) {
    if (!other) return;
    platform::SceneObject& answer = other->gameObject();
    platform::Log::info("Enter : " + answer.name());
    // Another line's end crossing this one is no answer.
    auto* matched = answer.getComponent<MatchedObject>();
    // An answer that is already taken is ignored entirely, leaving this end's own state as it was.
    if (!matched || matched->isAttached) return;
    platform::Log::info("Enter 2 : " + answer.name());
    if (answer.tag() == tag()) {
        correctMatched = true;
        platform::Log::info("Matched");
    } else {
        correctMatched = false;
        platform::Log::info("Not Matched");
    }
    // Sliding from one answer straight onto the next frees the first; otherwise its later exit
    // would not be this end's and it would stay taken for good.
    if (attached && attachedObj && attachedObj.get() != &answer)
        if (auto* previous = attachedObj->getComponent<MatchedObject>()) previous->isAttached = false;
    attached = true;
    matched->isAttached = true;
    attachedObj = answer.ref();
}

void MatchingColliderHandler::OnTriggerExit(platform::Collider* other) {
    // Only the answer currently held counts. Sliding from A onto B makes B the held one first, so
    // the later exit from A changes nothing and attached stays true.
    if (!other || attachedObj.get() != &other->gameObject()) return;
    platform::Log::info("Exit Called");
    // attachedObj still names the answer just left; the attached test in OnTriggerEnter keeps that
    // stale entry from being freed again after another line has claimed it.
    attached = false;
    if (auto* matched = other->gameObject().getComponent<MatchedObject>()) matched->isAttached = false;
}

void MatchingColliderHandler::Register(platform::Registry& registry) {
    registry.component<MatchingColliderHandler>("MatchingColliderHandler")
        .member("correctMatched", &MatchingColliderHandler::correctMatched)
        .member("attached", &MatchingColliderHandler::attached)
        .member("attachedObj", &MatchingColliderHandler::attachedObj)
        .member("dragLine", &MatchingColliderHandler::dragLine);
}
