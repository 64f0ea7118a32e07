/*
 * Moves a pressed object with the pointer and puts it back on release; the cleaner also fades
 * puddles while it overlaps them. A press records the grab offset and the starting position, each
 * drag step applies the offset, and release restores the position. That position sits in one slot
 * of GameManager, which LemonDrag writes too, so it holds only the latest press. Physics steps
 * pass through OnTriggerStay to scrub, whose count of cleared puddles decides when the controller
 * moves the cleaner out.
 */
#include "levels/lab/LabItemsDrag.h"

#include "app/GameManager.h"
#include "levels/classroom/SceneLookup.h"
#include "levels/lab/LabControlller.h"
#include "levels/lab/LabShared.h"
#include "platform/media/AudioSource.h"
#include "platform/registry/schema/Schema.h"
#include "platform/tween/ParamTween.h"
#include "platform/ui/Image.h"

// The handlers test both references before using them, so an object without an image, or a scene
// without a controller, can still be dragged.
void LabItemsDrag::Start() {
    myimg = platform::Ref<platform::Image>(getComponent<platform::Image>());
    mainScript = platform::Ref<LabControlller>(findInOwnScene<LabControlller>(*this));
}

void LabItemsDrag::OnMouseDown() {
    if (lab::carouselOpen(*this)) return;
    glm::vec3 position = transform().position();
    // Keeps the grabbed point under the pointer. An object at x 5 pressed at x 4.5 gets offset
    // 0.5, so a pointer at x 6 puts it at 6.5 instead of jumping its origin to the pointer.
    offset = position - lab::pointerWorld();
    GameManager::Instance().is_old_position = position;
    if (myimg) myimg->color = platform::Color(1.f, 1.f, 1.f, 1.f);
    ActionDownEvent();
    LabControlller* m = mainScript.get();
    if (gameObject().tag() == "MoveAble" && m) m->MoveBinInScene(true);
    if (gameObject().tag() == "Cleaner" && m) {
        // Uses the same 0.3 limit as scrub: a cleared puddle has alpha 0, so a later press does
        // not light its marker again.
        if (m->water_1 && m->water_1->color.a > 0.3f) lab::setActive(m->Indicator_1.get(), true);
        if (m->water_2 && m->water_2->color.a > 0.3f) lab::setActive(m->Indicator_2.get(), true);
    }
    // An idle pulse set in the scene must not leave the item grown or shrunk in the hand.
    if (platform::ptween::isTweening(&gameObject())) transform().setLocalScale(glm::vec3(1.f));
}

void LabItemsDrag::OnMouseDrag() {
    if (lab::carouselOpen(*this)) return;
    transform().setPosition(lab::pointerWorld() + offset);
    ActionMoveEvent();
}

void LabItemsDrag::OnMouseUp() {
    if (lab::carouselOpen(*this)) return;
    transform().setPosition(GameManager::Instance().is_old_position);
    // Runs after the position is restored, so listeners find the object back at its starting
    // place.
    ActionUpEvent();
    transform().setLocalScale(glm::vec3(1.f));
}

// Alpha drops by 0.2 per second of contact. From 1, a step of 0.02 s takes off 0.004, so a puddle
// clears after about 3.5 seconds of rubbing.
void LabItemsDrag::scrub(platform::Image& water, platform::SceneObject* marker, float step) {
    water.color = platform::Color(1.f, 1.f, 1.f, water.color.a - 0.2f * step);
    auto* rubbing = water.getComponent<platform::AudioSource>();
    if (water.color.a < 0.3f) {
        // With its collider off, the puddle stops sending trigger steps, which keeps waterCounter
        // from counting it twice.
        if (auto* box = water.getComponent<platform::BoxCollider>()) box->setEnabled(false);
        water.color = platform::Color(1.f, 1.f, 1.f, 0.f);
        lab::setActive(marker, false);
        waterCounter += 1;
        if (SoundManager_Own* s = lab::sounds()) {
            s->superb_part();
            s->Celebration_s();
        }
        // A looping scrub would go on over a clean floor.
        if (rubbing && rubbing->isPlaying()) rubbing->Stop();
        return;
    }
    if (rubbing && !rubbing->isPlaying()) rubbing->Play();
}

void LabItemsDrag::OnTriggerStay(platform::Collider* other) {
    if (gameObject().tag() != "Cleaner" || !other || isDestroying()) return;
    LabControlller* m = mainScript.get();
    if (!m) return;
    for (auto* water : {m->water_1.get(), m->water_2.get()}) {
        if (!water || &water->gameObject() != &other->gameObject()) continue;
        // The marker follows a '1' in the puddle object's name, not the reference that matched, so
        // renaming a puddle can switch markers.
        const bool first = water->gameObject().name().find('1') != std::string::npos;
        platform::SceneObject* marker = first ? m->Indicator_1.get() : m->Indicator_2.get();
        scrub(*water, marker, engine().time().fixedDeltaTime);
        break;
    }
    if (waterCounter >= 2) m->MoveCleanerIntoScene(false);
}

void LabItemsDrag::Register(platform::Registry& registry) {
    registry.component<LabItemsDrag>("LabItemsDrag")
        .member("offset", &LabItemsDrag::offset)
        .member("myimg", &LabItemsDrag::myimg)
        .member("mainScript", &LabItemsDrag::mainScript)
        .member("waterCounter", &LabItemsDrag::waterCounter)
        .inspect("ActionDownEvent", [](const LabItemsDrag& d) { return d.ActionDownEvent.size(); })
        .inspect("ActionMoveEvent", [](const LabItemsDrag& d) { return d.ActionMoveEvent.size(); })
        .inspect("ActionUpEvent", [](const LabItemsDrag& d) { return d.ActionUpEvent.size(); });
}
