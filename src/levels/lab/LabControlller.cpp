/*
 * Leads the player through the cleaning task, the egg-and-salt experiment and the lemon battery,
 * one panel each, with Next moving between them. Work goes in a loop: a method here slides an
 * object in and makes it draggable when its tween ends, the collider controller on the target
 * plays the drop, and that controller calls back here for the next object. lemonCounter is shared
 * by both experiments and says how far the current stage has come, so it must be 0 when a stage
 * begins. Missing scene references are mostly skipped, but a missing object that carries a tween
 * also ends the chain.
 */
#include "levels/lab/LabControlller.h"

#include "app/LoadScene.h"
#include "economy/RewardedVideoScript.h"
#include "levels/classroom/SceneLookup.h"
#include "levels/lab/LabItemsDrag.h"
#include "levels/lab/LabShared.h"
#include "levels/lab/LemonDrag.h"
#include "platform/core/Log.h"
#include "platform/media/Animation.h"
#include "platform/media/ParticleSystem.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Sprite.h"
#include "platform/store/PreferenceStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <cstdio>

using platform::Ref;
using platform::SceneObject;
namespace tween = platform::tween;
using platform::Ease;

namespace {

SceneObject* objectOf(platform::Component* c) { return c ? &c->gameObject() : nullptr; }

SceneObject* parentOf(platform::Component* c) {
    platform::Transform* p = c ? c->transform().parent() : nullptr;
    return p ? &p->gameObject() : nullptr;
}

// Gives null for a missing object or too few children, so calls can be nested. The index must not
// be negative, as that is not checked.
SceneObject* childOf(SceneObject* o, int i) {
    if (!o || o->transform().childCount() <= i) return nullptr;
    return &o->transform().child(i)->gameObject();
}

void playAnimation(SceneObject* o) {
    if (auto* a = o ? o->getComponent<platform::Animation>() : nullptr) a->Play();
}

// A place's hint: its picture, blinking, and its trigger.
void offerPlace(platform::Image* place) {
    if (!place) return;
    place->setEnabled(true);
    if (auto* a = place->getComponent<platform::Animation>()) {
        a->setEnabled(true);
        a->Play();
    }
    lab::setCollider(&place->gameObject(), true);
}

// Gives two decimals for each part, such as "(1.00, -2.50, 0.00)". snprintf cuts off what would
// not fit the buffer.
std::string vectorText(const glm::vec3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

}  // namespace

void LabControlller::Update() {
    if (!printPos || !positionObj) return;
    // Logs on every frame while printPos is set. local wins when both flags are set, and with
    // neither nothing is logged.
    if (local)
        platform::Log::info(vectorText(positionObj->transform().localPosition()));
    else if (world)
        platform::Log::info(vectorText(positionObj->transform().position()));
}

void LabControlller::PlayEndTaskEffect() {
    if (SceneObject* burst = engine().find("endtask_tobrin"))
        if (auto* p = burst->getComponent<platform::ParticleSystem>()) p->Play();
}

// --- Panels and the cleaning task --------------------------------------------------------------

void LabControlller::NextBtnClicked() {
    // The counter rises on every press, so the cases run once each in order: first experiment,
    // second experiment, main menu. From the fourth press on nothing happens.
    switch (nextBtnCounter) {
        case 0:
            lab::setActive(cleaning_panel.get(), false);
            lab::setActive(experiment_panel.get(), true);
            lemonCounter = 0;
            break;
        case 1:
            lab::setActive(experiment_panel.get(), false);
            lab::setActive(experiment2_panel.get(), true);
            // The egg-and-salt sequence leaves the counter at 5. Without this reset the first
            // LemonConlliderCounter would see more than 3 and skip straight to the knife.
            lemonCounter = 0;
            break;
        case 2:
            platform::Log::info("Load New scene");
            if (auto* loader = getComponent<LoadScene>()) loader->LoadMainMenuSelection();
            break;
        default:
            break;
    }
    nextBtnCounter += 1;
}

void LabControlller::MoveBinInScene(bool inScene) {
    SceneObject* lid = binLid.get();
    if (!lid) return;
    // Drops a slide still under way, so that quick calls with true and false don't leave two
    // tweens pulling the lid to -94 and to 0 at once.
    tween::kill(lid);
    tween::localMoveX(lid, inScene ? -94.f : 0.f, 0.5f);
}

void LabControlller::MoveCleanerIntoScene(bool inScene) {
    if (inScene) {
        if (!bin) return;
        // The cleaner starts when the bin has left, and gets its LabItemsDrag on arrival, so it
        // can't be dragged while the tween still moves it. Its z is kept in both directions.
        tween::localMoveX(bin.get(), -900.f, 0.5f).onComplete([this] {
            SceneObject* c = cleaner.get();
            if (!c) return;
            const float z = c->transform().localPosition().z;
            tween::localMove(c, glm::vec3(328.f, -200.f, z), 1.f).onComplete([this] {
                lab::ensureComponent<LabItemsDrag>(cleaner.get());
            });
        });
        return;
    }
    SceneObject* c = cleaner.get();
    if (c) {
        lab::removeComponent<LabItemsDrag>(c);
        // Drag and collider go before the cleaner slides off, so it can't be picked up or set off
        // a trigger on the way out.
        if (auto* box = lab::liveComponent<platform::BoxCollider>(c)) engine().destroy(box);
        const float z = c->transform().localPosition().z;
        tween::localMove(c, glm::vec3(800.f, -200.f, z), 1.f);
    }
    // Ends the cleaning task at once, without waiting for the slide, and does so even when there
    // is no cleaner.
    lab::setActive(next.get(), true);
    PlayEndTaskEffect();
}

// --- Egg and salt ------------------------------------------------------------------------------

void LabControlller::TextPanelOkClicked() {
    // Ignores presses while the box is folding up. Otherwise a double press would bring
    // okClickCount to 2 before the first tween ends, and the player would get Next instead of the
    // experiment.
    if (textPanelClosing_) return;
    textPanelClosing_ = true;
    okClickCount += 1;
    SceneObject* box = childOf(textPanel.get(), 0);
    if (!box) {
        textPanelClosing_ = false;
        return;
    }
    tween::scale(box, glm::vec3(1.f, 0.f, 0.f), 0.5f).ease(Ease::InOutBounce).onComplete([this] {
        textPanelClosing_ = false;
        // The same panel serves twice: the first OK closes the introduction and starts the
        // experiment, the second closes the result set by CallNextItem and offers Next.
        if (okClickCount == 1) {
            lab::setActive(textPanel.get(), false);
            BowlEnter();
        } else {
            lab::setActive(next.get(), true);
        }
    });
}

void LabControlller::BowlEnter() {
    if (_glass.empty()) return;
    // The glass itself has no field; it is found as the parent of its water picture.
    SceneObject* glass = parentOf(_glass[0].water.get());
    if (!glass) return;
    Ref<SceneObject> first = glass->ref();
    tween::localMoveX(glass, 90.f, 1.f).onComplete([this, first] {
        if (!jug) return;
        // The jug waits for the glass. Colliders and LemonDrag come last, when both stand in
        // place, so the jug can't be dropped on a glass still sliding.
        tween::localMoveX(jug.get(), 327.f, 1.f).delay(1.f).onComplete([this, first] {
            lab::setCollider(first.get(), true);
            lab::setCollider(jug.get(), true);
            lab::ensureComponent<LemonDrag>(jug.get());
            playAnimation(childOf(jug.get(), 1));
        });
    });
}

// Slides an object to local x and makes it usable on arrival. The handle is checked again then,
// because the object may be gone after the tween.
void LabControlller::Moving(SceneObject* _tempObj, float xpos) {
    if (!_tempObj) return;
    Ref<SceneObject> o = _tempObj->ref();
    tween::localMoveX(_tempObj, xpos, 1.f).onComplete([o] {
        SceneObject* obj = o.get();
        if (!obj) return;
        lab::setCollider(obj, true);
        const std::string& tag = obj->tag();
        // Untagged objects, such as a glass, are targets: they get their collider but must not
        // become draggable.
        if (tag == "Untagged") return;
        lab::ensureComponent<LemonDrag>(obj);
        playAnimation(obj);
        if (tag == "Jug" || tag == "Salt") playAnimation(childOf(obj, 1));
    });
}

void LabControlller::CallNextItem() {
    // The case follows the value before the increase. BowlEnter has already brought the first jug,
    // so 0 brings Egg1, 1 the jug again with the second glass, 2 the salt, 3 Egg2 and 4 the result
    // panel. Later calls still raise the counter but just log.
    const int read = lemonCounter;
    lemonCounter += 1;
    switch (read) {
        case 0:
            platform::Log::info("Egg1");
            Moving(egg1.get(), 327.f);
            break;
        case 1:
            platform::Log::info("Jug");
            Moving(jug.get(), 327.f);
            if (_glass.size() > 1) Moving(parentOf(_glass[1].egg.get()), -100.f);
            break;
        case 2:
            platform::Log::info("salt");
            Moving(salt.get(), -300.f);
            break;
        case 3:
            platform::Log::info("Egg2");
            Moving(egg2.get(), -300.f);
            break;
        case 4: {
            platform::Log::info("Activate Panel");
            if (platform::Image* m = mainText.get()) {
                m->sprite = text2;
                m->SetNativeSize();
            }
            lab::setActive(textPanel.get(), true);
            if (btnText) btnText->text = " OK ";
            // The first OK left this box folded to y scale 0, so it has to be scaled back to 1 for
            // the result to be seen.
            if (SceneObject* box = childOf(textPanel.get(), 0))
                tween::scale(box, glm::vec3(1.f), 0.5f).delay(1.f).ease(Ease::InOutBounce);
            PlayEndTaskEffect();
            break;
        }
        default:
            platform::Log::info("NotMatched");
            break;
    }
}

// --- Lemon battery -----------------------------------------------------------------------------

void LabControlller::TextPanelOkClicked_2() {
    // The same guard as in TextPanelOkClicked: one closing counts as one press.
    if (textPanel2Closing_) return;
    textPanel2Closing_ = true;
    okClickCount2 += 1;
    SceneObject* box = childOf(textPanel2.get(), 0);
    if (!box) {
        textPanel2Closing_ = false;
        return;
    }
    tween::scale(box, glm::vec3(1.f, 0.f, 0.f), 0.5f).ease(Ease::InOutBounce).onComplete([this] {
        textPanel2Closing_ = false;
        if (okClickCount2 == 1) {
            lab::setActive(textPanel2.get(), false);
            // Starts the battery at the lemon the counter names, the first one after Next has
            // reset it to 0.
            LemonConlliderCounter(lemonCounter);
        } else {
            CallNextItem();
        }
    });
}

// Gives null outside the list, so a step can run past a short _lemon list without its indicator.
Lemon* LabControlller::lemon(int ind) {
    if (ind < 0 || ind >= static_cast<int>(_lemon.size())) return nullptr;
    return &_lemon[static_cast<size_t>(ind)];
}

// The slot that takes the drops is the parent of the lemon's cut picture, so moving that picture
// in the scene hierarchy would change the target.
SceneObject* LabControlller::slot(int ind) const {
    if (ind < 0 || ind >= static_cast<int>(_lemon.size())) return nullptr;
    return parentOf(_lemon[static_cast<size_t>(ind)].cut.get());
}

// Restarts a draggable from x -787, so one object can serve every round after its target has
// hidden it. The collider stays off during the slide; turning it on is left to the callback. With
// a null object the callback never runs and the stage stops.
void LabControlller::bringIn(SceneObject* o, std::function<void()> then) {
    if (!o) return;
    o->transform().setLocalPosition(glm::vec3(-787.f, 0.4f, 0.f));
    lab::setCollider(o, false);
    o->setActive(true);
    tween::localMoveX(o, -365.f, 1.f).delay(0.5f).onComplete(std::move(then));
}

void LabControlller::LemonConlliderCounter(int ind) {
    // The stage ends on lemonCounter, while ind just picks the entry. After the fourth lemon the
    // counter is 4, so it goes back to 0 and the knife begins with the first lemon.
    if (lemonCounter > 3) {
        lemonCounter = 0;
        KnifeMovement(0);
        return;
    }
    bringIn(dragableLemon.get(), [this, ind] {
        SceneObject* l = dragableLemon.get();
        lab::ensureComponent<LemonDrag>(l);
        lab::setCollider(l, true);
        if (Lemon* r = lemon(ind)) {
            // The bolt picture sits under this holder, so the holder becomes active while its own
            // picture stays off.
            if (SceneObject* holder = parentOf(r->bolt.get())) {
                holder->setActive(true);
                if (auto* img = holder->getComponent<platform::Image>()) img->setEnabled(false);
            }
        }
        // Unlike the knife, coin and bolt steps, this one does not turn on the slot's collider, so
        // it must already be on for the lemon to land.
        if (SceneObject* s = slot(ind)) {
            playAnimation(s);
            if (auto* img = s->getComponent<platform::Image>()) img->setEnabled(true);
        }
    });
}

void LabControlller::KnifeMovement(int ind) {
    SceneObject* knife = objectOf(Knife.get());
    if (!knife) return;
    if (lemonCounter >= 4) {
        lemonCounter = 0;
        knife->setActive(true);
        // The knife has to leave before the first coin comes. The callback reads the counter then,
        // when it is 0 again.
        tween::localMoveX(knife, 900.f, 1.f).delay(0.5f).onComplete([this] { CoinMovement(lemonCounter); });
        return;
    }
    knife->setActive(true);
    lab::setCollider(knife, false);
    // The knife slides from wherever it lies, off screen or in the last lemon, so it does not use
    // bringIn, which would reset its position.
    tween::localMoveX(knife, 376.f, 1.f).delay(0.5f).onComplete([this, ind] {
        SceneObject* knife = objectOf(Knife.get());
        lab::ensureComponent<LemonDrag>(knife);
        lab::setCollider(knife, true);
        playAnimation(knife);
        if (Lemon* r = lemon(ind)) lab::setActive(r->indicator.get(), true);
        // The previous drop closed this slot, so it must be opened again for each tool.
        lab::setCollider(slot(ind), true);
    });
}

void LabControlller::CoinMovement(int ind) {
    if (lemonCounter >= 4) {
        lemonCounter = 0;
        platform::Log::info("Coin Complete : Bolt Enter");
        // After the fourth coin the bolt box slides in, and its arrival starts the bolts. Without
        // a box the stage goes no further.
        if (boltBox)
            tween::localMoveX(boltBox.get(), -350.f, 1.f).delay(0.5f).onComplete([this] {
                BoltMovement(lemonCounter);
            });
        return;
    }
    bringIn(dragableCoin.get(), [this, ind] {
        SceneObject* coin = dragableCoin.get();
        lab::ensureComponent<LemonDrag>(coin);
        playAnimation(coin);
        lab::setCollider(coin, true);
        lab::setCollider(slot(ind), true);
        if (Lemon* r = lemon(ind)) lab::setActive(r->indicator.get(), true);
    });
}

void LabControlller::BoltMovement(int ind) {
    if (lemonCounter > 3) {
        lemonCounter = 0;
        platform::Log::info("Bolt Complete : Wire Enter");
        if (boltBox) tween::localMoveX(boltBox.get(), -900.f, 1.f);
        // The first wire does not wait for the box to leave; both tweens run together.
        SmallWireMovement(lemonCounter);
        return;
    }
    SceneObject* bolt = dragableBolt.get();
    if (!bolt) return;
    // A bolt appears at a fixed place relative to its parent and can be dragged at once, with no
    // slide as for the coin.
    bolt->transform().setLocalPosition(glm::vec3(-4.f, -31.f, 0.f));
    lab::setCollider(bolt, true);
    bolt->setActive(true);
    lab::ensureComponent<LemonDrag>(bolt);
    lab::setCollider(slot(ind), true);
    if (Lemon* r = lemon(ind)) lab::setActive(r->indicator.get(), true);
}

void LabControlller::SmallWireMovement(int ind) {
    // Three wires, for counter values 0, 1 and 2, against four rounds for lemon, knife, coin and
    // bolt.
    if (lemonCounter > 2) {
        lemonCounter = 0;
        platform::Log::info("Small wire Complete : Bulb Enter");
        BulbMovement();
        return;
    }
    bringIn(dragableSamllWire.get(), [this, ind] {
        SceneObject* wire = dragableSamllWire.get();
        lab::ensureComponent<LemonDrag>(wire);
        lab::setCollider(wire, true);
        // An index past the list leaves the wire draggable but offers no place for it.
        if (ind >= 0 && ind < static_cast<int>(smallConnectedWire.size()))
            offerPlace(smallConnectedWire[static_cast<size_t>(ind)].get());
    });
}

void LabControlller::BulbMovement() {
    // One method serves both ends of the step: 0 brings the bulb in, and the 1 set when it is
    // placed resets the counter and moves on to the big wires.
    if (lemonCounter != 0) {
        lemonCounter = 0;
        platform::Log::info("Bulb Complete : BigWire Enter");
        BigWireMovement();
        return;
    }
    bringIn(dragableBulb.get(), [this] {
        SceneObject* b = dragableBulb.get();
        lab::ensureComponent<LemonDrag>(b);
        offerPlace(bulb.get());
        lab::setCollider(b, true);
    });
}

void LabControlller::BigWireMovement() {
    // Two big wires, for 0 and 1; at 2 the battery is finished and the bulb lights.
    if (lemonCounter > 1) {
        lemonCounter = 0;
        // The stored 1 keeps the unlock popup to the first completion. Later ones still light the
        // bulb and show Next.
        if (platform::Prefs::GetInt("Unlock_BasketBall") != 1) {
            platform::Log::info("BigWire Complete : Glow Bulb : Unlock BasketBall");
            platform::Prefs::SetInt("Unlock_BasketBall", 1);
            if (auto* offer = findInOwnScene<RewardedVideoScript>(*this)) {
                lab::setActive(offer->levelUnlockPopup.get(), true);
                lab::setActive(offer->videoAdButton.get(), false);
            }
        }
        if (platform::Image* b = bulb.get()) {
            b->sprite = bulbGlow;
            b->SetNativeSize();
        }
        lab::setActive(next.get(), true);
        PlayEndTaskEffect();
        return;
    }
    SceneObject* wire = dragableBigWire.get();
    if (!wire) return;
    const int entry = lemonCounter;
    platform::Image* place = entry >= 0 && entry < static_cast<int>(largeConnectedWire.size())
                                 ? largeConnectedWire[static_cast<size_t>(entry)].get()
                                 : nullptr;
    wire->transform().setLocalPosition(glm::vec3(-787.f, 0.4f, 0.f));
    // One draggable stands in for both wires, so it takes the picture of the place it is meant
    // for.
    if (auto* img = wire->getComponent<platform::Image>(); img && place) img->sprite = place->sprite;
    lab::setCollider(wire, false);
    wire->setActive(true);
    // Comes in small; Experiment2ColliderController scales it up to 1 on the drop.
    wire->transform().setLocalScale(glm::vec3(0.3f, 0.3f, 10.f));
    Ref<platform::Image> target(place);
    tween::localMoveX(wire, -365.f, 1.f).delay(0.5f).onComplete([this, target] {
        SceneObject* wire = dragableBigWire.get();
        lab::ensureComponent<LemonDrag>(wire);
        lab::setCollider(wire, true);
        offerPlace(target.get());
    });
}

void LabControlller::Register(platform::Registry& registry) {
    // Describes the entries of the _glass and _lemon lists, whose order sets the order of play.
    registry.record<Glass>("Glass")
        .field("id", &Glass::id)
        .field("water", &Glass::water)
        .field("shadow", &Glass::shadow)
        .field("egg", &Glass::egg);
    registry.record<Lemon>("Lemon")
        .field("id", &Lemon::id)
        .field("cut", &Lemon::cut)
        .field("coin", &Lemon::coin)
        .field("bolt", &Lemon::bolt)
        .field("indicator", &Lemon::indicator);
    using L = LabControlller;
    registry.component<LabControlller>("LabControlller")
        .field("cleaning_panel", &L::cleaning_panel)
        .field("experiment_panel", &L::experiment_panel)
        .field("experiment2_panel", &L::experiment2_panel)
        .field("next", &L::next)
        .member("nextBtnCounter", &L::nextBtnCounter)
        .member("lemonCounter", &L::lemonCounter)
        .field("bin", &L::bin)
        .field("binLid", &L::binLid)
        .field("cleaner", &L::cleaner)
        .field("Indicator_1", &L::Indicator_1)
        .field("Indicator_2", &L::Indicator_2)
        .field("water_1", &L::water_1)
        .field("water_2", &L::water_2)
        .field("textPanel", &L::textPanel)
        .field("btnText", &L::btnText)
        .field("mainText", &L::mainText)
        .field("text2", &L::text2)
        .field("_glass", &L::_glass)
        .field("jug", &L::jug)
        .field("salt", &L::salt)
        .field("egg1", &L::egg1)
        .field("egg2", &L::egg2)
        .field("bowlSalt", &L::bowlSalt)
        .field("bowlSaltLayer", &L::bowlSaltLayer)
        .member("okClickCount", &L::okClickCount)
        .field("textPanel2", &L::textPanel2)
        .field("_lemon", &L::_lemon)
        .field("smallConnectedWire", &L::smallConnectedWire)
        .field("largeConnectedWire", &L::largeConnectedWire)
        .field("bulb", &L::bulb)
        .field("bulbGlow", &L::bulbGlow)
        .field("Knife", &L::Knife)
        .field("dragableLemon", &L::dragableLemon)
        .field("dragableCoin", &L::dragableCoin)
        .field("dragableBolt", &L::dragableBolt)
        .field("dragableSamllWire", &L::dragableSamllWire)
        .field("dragableBulb", &L::dragableBulb)
        .field("dragableBigWire", &L::dragableBigWire)
        .field("boltBox", &L::boltBox)
        .member("okClickCount2", &L::okClickCount2)
        .field("positionObj", &L::positionObj)
        .field("printPos", &L::printPos)
        .field("local", &L::local)
        .field("world", &L::world)
        .method("NextBtnClicked", &L::NextBtnClicked)
        .method("MoveBinInScene", &L::MoveBinInScene)
        .method("MoveCleanerIntoScene", &L::MoveCleanerIntoScene)
        .method("TextPanelOkClicked", &L::TextPanelOkClicked)
        .method("CallNextItem", &L::CallNextItem)
        .action<std::string, float>(
            "Moving",
            [](L& l, std::string which, float xpos) {
                // A "/"-path from a scene root, or the name of an active object.
                SceneObject* o = nullptr;
                if (!which.empty() && which[0] == '/')
                    l.engine().forEachObject([&](SceneObject& c) {
                        // The walk can't stop early, so the test on o keeps the first match when
                        // several objects share a path.
                        if (!o && c.path() == which) o = &c;
                    });
                else
                    o = l.engine().find(which);
                // An unknown name leaves the scene unchanged and logs a warning, as Moving itself
                // would ignore a null silently.
                if (!o) {
                    platform::Log::warning("LabControlller.Moving: no object \"" + which + "\"");
                    return;
                }
                l.Moving(o, xpos);
            })
        .method("BowlEnter", &L::BowlEnter)
        .method("TextPanelOkClicked_2", &L::TextPanelOkClicked_2)
        .method("LemonConlliderCounter", &L::LemonConlliderCounter)
        .method("KnifeMovement", &L::KnifeMovement)
        .method("CoinMovement", &L::CoinMovement)
        .method("BoltMovement", &L::BoltMovement)
        .method("SmallWireMovement", &L::SmallWireMovement)
        .method("BulbMovement", &L::BulbMovement)
        .method("BigWireMovement", &L::BigWireMovement)
        .method("PlayEndTaskEffect", &L::PlayEndTaskEffect);
}
