/*
 * Handles a drop on one target of the lemon battery, choosing the step by the dropped object's
 * tag. Lemon, knife, coin and bolt count only on an object named "Lemon"; wires and bulb are
 * accepted wherever this component sits. Each step closes the target, plays a tween or the
 * "KnifeCut" clip, raises LabControlller's lemonCounter and then calls the matching movement
 * method there, which offers the next object or changes stage.
 */
#include "levels/lab/Experiment2ColliderController.h"

#include "levels/classroom/SceneLookup.h"
#include "levels/lab/LabControlller.h"
#include "levels/lab/LabShared.h"
#include "levels/lab/LemonDrag.h"
#include "platform/media/Animation.h"
#include "platform/registry/schema/Schema.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

namespace tween = platform::tween;
using platform::Ref;
using platform::SceneObject;

namespace {

void cheer() {
    if (SoundManager_Own* s = lab::sounds()) {
        s->P_Hit_Boom();
        s->Celebration_s();
    }
}

void showOpaque(platform::Image* img) {
    if (!img) return;
    img->color = platform::Color(1.f, 1.f, 1.f, 1.f);
    img->setEnabled(true);
}

}  // namespace

void Experiment2ColliderController::Start() { mainScript = Ref<LabControlller>(findInOwnScene<LabControlller>(*this)); }

// Stops the target's blinking hint and hides its picture while the object travels. With both
// colliders off and LemonDrag gone, the drop can't fire again before the tween ends.
void Experiment2ColliderController::takeOver(SceneObject& object) {
    lab::setCollider(&gameObject(), false);
    if (auto* a = getComponent<platform::Animation>()) a->setEnabled(false);
    if (auto* img = getComponent<platform::Image>()) img->setEnabled(false);
    lab::removeComponent<LemonDrag>(&object);
    lab::setCollider(&object, false);
}

void Experiment2ColliderController::closeSlot() {
    lab::setCollider(&gameObject(), false);
    // Child 3 is picked by position, so the order of a slot's children in the scene matters; a
    // slot with fewer than four is left as it is.
    if (transform().childCount() > 3) transform().child(3)->gameObject().setActive(false);
}

// A wire or the bulb arrived: the place shows it for good.
void Experiment2ColliderController::placed(SceneObject& object) {
    showOpaque(getComponent<platform::Image>());
    object.setActive(false);
    if (LabControlller* m = mainScript.get()) m->lemonCounter += 1;
}

void Experiment2ColliderController::OnTriggerEnter(platform::Collider* other) {
    LabControlller* m = mainScript.get();
    if (!other || !m) return;
    SceneObject& o = other->gameObject();
    Ref<SceneObject> held = o.ref();
    const std::string& tag = o.tag();
    const bool onLemon = gameObject().name() == "Lemon";
    const glm::vec3 here = transform().position();

    if (tag == "MovingLemon" && onLemon) {
        takeOver(o);
        tween::move(&o, here, 1.f).onComplete([this, held] {
            showOpaque(getComponent<platform::Image>());
            if (platform::Transform* p = transform().parent())
                if (auto* plate = p->gameObject().getComponent<platform::Image>()) plate->setEnabled(true);
            if (held) held->setActive(false);
            if (LabControlller* m = mainScript.get()) {
                m->lemonCounter += 1;
                m->LemonConlliderCounter(m->lemonCounter);
            }
        });
        cheer();
    } else if (tag == "MovingKnife" && onLemon) {
        if (transform().childCount() > 2) {
            // Child 2 is the knife picture shown in the lemon. The dragged knife is parked at its
            // position and hidden, and KnifeMovement later slides it on from there.
            SceneObject& stuck = transform().child(2)->gameObject();
            o.transform().setPosition(stuck.transform().position());
            if (auto* img = stuck.getComponent<platform::Image>()) img->setEnabled(true);
        }
        o.setActive(false);
        closeSlot();
        if (auto* img = getComponent<platform::Image>()) img->color = platform::Color(1.f, 1.f, 1.f, 1.f);
        lab::removeComponent<LemonDrag>(&o);
        lab::setCollider(&o, false);
        if (auto* a = getComponent<platform::Animation>()) {
            // takeOver switched this Animation off when the lemon landed, so it must be enabled
            // again to play. The counter rises at the clip's end, in KnifeCutAnimationCompleted,
            // not here.
            a->clip = a->GetClip("KnifeCut");
            a->setEnabled(true);
            a->Play();
        }
        cheer();
    } else if ((tag == "MovingCoin" || tag == "MovingBolt") && onLemon) {
        const bool coin = tag == "MovingCoin";
        closeSlot();
        lab::removeComponent<LemonDrag>(&o);
        lab::setCollider(&o, false);
        // The counter doubles as the index of the lemon being filled: at 2 the coin goes to the
        // third entry. It is read at the drop, before the tween's end raises it. With no picture
        // there, the object jumps to the slot itself.
        const int at = m->lemonCounter;
        Ref<platform::Image> into;
        if (at >= 0 && at < static_cast<int>(m->_lemon.size()))
            into = coin ? m->_lemon[static_cast<size_t>(at)].coin : m->_lemon[static_cast<size_t>(at)].bolt;
        const glm::vec3 to = into ? into->transform().position() : here;
        tween::jump(&o, to, 1.f, 1, 1.f).onComplete([this, held, into, coin] {
            if (into) into->setEnabled(true);
            if (held) held->setActive(false);
            if (LabControlller* m = mainScript.get()) {
                m->lemonCounter += 1;
                if (coin)
                    m->CoinMovement(m->lemonCounter);
                else
                    m->BoltMovement(m->lemonCounter);
            }
        });
        cheer();
    } else if (tag == "Moving_S_wire" || tag == "Moving_Bulb" || tag == "Moving_B_Wire") {
        takeOver(o);
        // BigWireMovement brings the wire in at scale 0.3, so it grows to full size on its way to
        // the place.
        if (tag == "Moving_B_Wire") tween::scale(&o, glm::vec3(1.f), 1.f);
        // The capture copies the tag's text, so the later comparison does not depend on the
        // object, which placed has deactivated by then.
        tween::jump(&o, here, 1.f, 1, 1.f).onComplete([this, held, tag] {
            // placed raises the counter before the next step reads it. For the bulb it goes from 0
            // to 1, which BulbMovement takes as "bulb done".
            if (held) placed(*held);
            LabControlller* m = mainScript.get();
            if (!m) return;
            if (tag == "Moving_S_wire")
                m->SmallWireMovement(m->lemonCounter);
            else if (tag == "Moving_Bulb")
                m->BulbMovement();
            else
                m->BigWireMovement();
        });
        cheer();
    }
}

void Experiment2ColliderController::KnifeCutAnimationCompleted() {
    if (auto* a = getComponent<platform::Animation>()) a->setEnabled(false);
    if (LabControlller* m = mainScript.get()) {
        m->lemonCounter += 1;
        m->KnifeMovement(m->lemonCounter);
    }
}

void Experiment2ColliderController::Register(platform::Registry& registry) {
    registry.component<Experiment2ColliderController>("Experiment2ColliderController")
        .member("mainScript", &Experiment2ColliderController::mainScript)
        .method("KnifeCutAnimationCompleted", &Experiment2ColliderController::KnifeCutAnimationCompleted);
}
