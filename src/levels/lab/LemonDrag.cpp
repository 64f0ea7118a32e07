/*
 * Drags an experiment object by the offset taken at the press and returns it on release. The
 * shadow hides while the object is held, and a press also ends the object's attention animation.
 * The starting position is kept in GameManager's single slot, shared with LabItemsDrag. Press,
 * drag and release each end by calling their own callback list.
 */
#include "levels/lab/LemonDrag.h"

#include "app/GameManager.h"
#include "levels/lab/LabShared.h"
#include "platform/media/Animation.h"
#include "platform/registry/schema/Schema.h"
#include "platform/ui/Image.h"

void LemonDrag::Start() {
    platform::Transform& t = transform();
    // Only a first child tagged "Shadow" counts; otherwise myShadow keeps its value and setActive
    // accepts null.
    if (t.childCount() > 0 && t.child(0)->gameObject().tag() == "Shadow") {
        myShadow = t.child(0)->gameObject().ref();
        myShadow->setActive(true);
    }
}

void LemonDrag::OnMouseDown() {
    if (lab::carouselOpen(*this)) return;
    glm::vec3 position = transform().position();
    offset = position - lab::pointerWorld();
    GameManager::Instance().is_old_position = position;
    lab::setActive(myShadow.get(), false);
    const std::string& tag = gameObject().tag();
    platform::SceneObject* hint = nullptr;
    // For these two tags the animation is looked for on the second child, index 1. If that child
    // or its animation is absent, the object's own animation is stopped instead.
    if ((tag == "Jug" || tag == "Salt") && transform().childCount() > 1) hint = &transform().child(1)->gameObject();
    if (hint && hint->getComponent<platform::Animation>()) {
        hint->getComponent<platform::Animation>()->Stop();
        // Stopping may leave the image at a tint from mid-animation, so the colour is set back to
        // opaque white.
        if (auto* img = hint->getComponent<platform::Image>()) img->color = platform::Color(1.f, 1.f, 1.f, 1.f);
    } else if (tag != "Untagged") {
        if (auto* a = getComponent<platform::Animation>()) {
            a->Stop();
            if (auto* img = getComponent<platform::Image>()) img->color = platform::Color(1.f, 1.f, 1.f, 1.f);
        }
    }
    ActionDownEvent();
}

void LemonDrag::OnMouseDrag() {
    if (lab::carouselOpen(*this)) return;
    transform().setPosition(lab::pointerWorld() + offset);
    ActionMoveEvent();
}

void LemonDrag::OnMouseUp() {
    if (lab::carouselOpen(*this)) return;
    transform().setPosition(GameManager::Instance().is_old_position);
    lab::setActive(myShadow.get(), true);
    ActionUpEvent();
}

void LemonDrag::Register(platform::Registry& registry) {
    registry.component<LemonDrag>("LemonDrag")
        .member("offset", &LemonDrag::offset)
        .member("myShadow", &LemonDrag::myShadow)
        .inspect("ActionDownEvent", [](const LemonDrag& d) { return d.ActionDownEvent.size(); })
        .inspect("ActionMoveEvent", [](const LemonDrag& d) { return d.ActionMoveEvent.size(); })
        .inspect("ActionUpEvent", [](const LemonDrag& d) { return d.ActionUpEvent.size(); });
}
