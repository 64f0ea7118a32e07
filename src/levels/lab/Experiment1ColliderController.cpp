/*
 * Plays the step that belongs to the tag of the object dropped on a glass: the jug pours, an egg
 * jumps in, the salt is added. A known tag first closes the glass, then a tween or a clip runs,
 * and its end asks LabControlller for the next item. For the jug and the salt the clip's end has
 * to call CompleteAnimation or CompleteAnimation2, or the sequence stops there.
 */
#include "levels/lab/Experiment1ColliderController.h"

#include "levels/classroom/SceneLookup.h"
#include "levels/lab/LabControlller.h"
#include "levels/lab/LabShared.h"
#include "levels/lab/LemonDrag.h"
#include "platform/core/Log.h"
#include "platform/media/Animation.h"
#include "platform/media/AudioSource.h"
#include "platform/registry/schema/Schema.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

namespace tween = platform::tween;

void Experiment1ColliderController::Start() {
    mainScript = platform::Ref<LabControlller>(findInOwnScene<LabControlller>(*this));
}

void Experiment1ColliderController::OnTriggerEnter(platform::Collider* other) {
    if (!other) return;
    platform::SceneObject* o = &other->gameObject();
    const std::string& tag = o->tag();
    LabControlller* m = mainScript.get();
    const bool known = tag == "Jug" || tag == "Egg1" || tag == "Egg2" || tag == "Salt";
    // Both colliders go off before anything moves, so one drop can't trigger the step twice, and
    // LemonDrag comes off before a tween or clip takes the object over.
    if (known) {
        other->setEnabled(false);
        lab::setCollider(&gameObject(), false);
        lab::removeComponent<LemonDrag>(o);
    }
    platform::Ref<platform::SceneObject> held = o->ref();
    if (tag == "Jug") {
        o->transform().setParent(&transform(), true);
        if (auto* a = getComponent<platform::Animation>()) a->Play();
        tempJug = held;
        if (auto* pour = o->getComponent<platform::AudioSource>()) pour->Play();
    } else if ((tag == "Egg1" || tag == "Egg2") && m) {
        const size_t which = tag == "Egg1" ? 0 : 1;
        if (which < m->_glass.size() && m->_glass[which].egg) {
            platform::Ref<platform::Image> egg = m->_glass[which].egg;
            // The dropped egg is hidden and the glass's own egg picture moves on: Egg1 sinks to
            // local y -80 while fading to 0.85, Egg2 stops at -12.
            const bool sinks = which == 0;
            tween::jump(o, egg->transform().position(), 1.f, 1, 1.f).onComplete([this, held, egg, sinks] {
                lab::setActive(held.get(), false);
                if (!egg) return;
                egg->setEnabled(true);
                if (sinks) tween::fade(egg, 0.85f, 1.f);
                tween::localMoveY(egg.get(), sinks ? -80.f : -12.f, 1.f).onComplete([this] {
                    if (LabControlller* m = mainScript.get()) m->CallNextItem();
                });
            });
        }
    } else if (tag == "Salt" && m) {
        tempJug = held;
        glm::vec3 to = m->bowlSalt ? m->bowlSalt->transform().position() : o->transform().position();
        tween::move(o, to, 0.5f).onComplete([this, held] {
            lab::setActive(held.get(), false);
            if (auto* a = getComponent<platform::Animation>()) {
                a->clip = a->GetClip("AddSalt");
                a->Play();
            }
            // The layer starts filling 1.5 s after the clip begins and is full at 3 s.
            if (LabControlller* m = mainScript.get())
                if (m->bowlSaltLayer) tween::fillAmount(m->bowlSaltLayer, 1.f, 1.5f).delay(1.5f);
        });
    }
    if (SoundManager_Own* s = lab::sounds()) s->P_Hit_Boom();
}

void Experiment1ColliderController::stopPouringSound() {
    auto* pour = tempJug ? tempJug->getComponent<platform::AudioSource>() : nullptr;
    if (pour) {
        pour->Stop();
        platform::Log::info("Stop");
    } else {
        platform::Log::info("Not Stop");
    }
}

// Opens the glass before asking for the next item, because that item may be meant for this same
// glass. With tempJug empty nothing moves and no next item is called.
void Experiment1ColliderController::leave(float x) {
    platform::SceneObject* o = tempJug.get();
    if (!o) return;
    tween::localMove(o, glm::vec3(x, 115.f, 0.f), 1.f).onComplete([this] {
        lab::setCollider(&gameObject(), true);
        if (LabControlller* m = mainScript.get()) m->CallNextItem();
    });
}

void Experiment1ColliderController::CompleteAnimation() {
    stopPouringSound();
    // Pouring made the jug a child of the glass. It moves up to the glass's parent first, since
    // leave gives its target in parent coordinates.
    if (platform::SceneObject* o = tempJug.get()) o->transform().setParent(transform().parent(), true);
    leave(1233.f);
}

void Experiment1ColliderController::CompleteAnimation2() {
    stopPouringSound();
    // The salt was hidden on reaching the bowl, so it must be shown again before it slides out.
    lab::setActive(tempJug.get(), true);
    leave(-1233.f);
}

void Experiment1ColliderController::Register(platform::Registry& registry) {
    registry.component<Experiment1ColliderController>("Experiment1ColliderController")
        .member("mainScript", &Experiment1ColliderController::mainScript)
        .member("tempJug", &Experiment1ColliderController::tempJug)
        .method("CompleteAnimation", &Experiment1ColliderController::CompleteAnimation)
        .method("CompleteAnimation2", &Experiment1ColliderController::CompleteAnimation2);
}
