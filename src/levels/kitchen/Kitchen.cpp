/*
 * Runs the kitchen level: a customer slides in, asks for pizza and juice, is served both and
 * leaves, first customer 0 and then customer 1. Steps are started by a button, a finished tween or
 * a delayed call, and each opens the next, so the order rests on which buttons are enabled and on
 * a few click counters. The shared Next button gets its meaning from nextClickCount, set by the
 * step that shows it. Only the static characterNumber carries over the scene reload between the
 * customers.
 */
#include "levels/kitchen/Kitchen.h"

#include "app/LoadScene.h"
#include "audio/SoundManager_Own.h"
#include "economy/RewardedVideoScript.h"
#include "levels/classroom/SceneLookup.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Physics3D.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/ShinyEffect.h"
#include "platform/render/Sprite.h"
#include "platform/store/PreferenceStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cstdio>

using platform::Ref;
using platform::SceneObject;
namespace tween = platform::tween;

// Static so that it outlives the reload after customer 0 leaves; it goes back to 0 once customer 1
// has left.
int Kitchen::characterNumber = 0;

namespace {

// Local x positions of a customer, in place and away to the left. CallCharacter compares them
// exactly, so any other value moves the figure but starts no further step.
constexpr float kArrived = 0.f;
constexpr float kLeft = -1200.f;

void setActive(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.get()) o->setActive(active);
}

// For a component this switches its whole object, while enable below switches the component alone
// and leaves the object active.
template <class C>
void setActive(const Ref<C>& component, bool active) {
    if (C* c = component.get()) c->gameObject().setActive(active);
}

template <class C>
void enable(const Ref<C>& component, bool enabled) {
    if (C* c = component.get()) c->setEnabled(enabled);
}

void setShine(platform::Component* c, bool enabled) {
    if (!c) return;
    if (auto* shine = c->getComponent<platform::ShinyEffect>()) shine->setEnabled(enabled);
}

void setButtonAndShine(const Ref<platform::Button>& button, bool enabled) {
    enable(button, enabled);
    setShine(button.get(), enabled);
}

// The station button's pulse: its scale helper and the tween it left running on the object.
void setPulse(const Ref<platform::Button>& button, bool enabled) {
    platform::Button* b = button.get();
    if (!b) return;
    // Matched by the type's name as text, so renaming that component would stop it being switched
    // without any error.
    for (auto& c : b->gameObject().components())
        if (c->typeName() == "TweenScaleHelper") c->setEnabled(enabled);
    // The tween is paused, not ended, so a later call with true can resume it.
    if (tween::isTweening(&b->gameObject())) {
        if (enabled)
            tween::play(&b->gameObject());
        else
            tween::pause(&b->gameObject());
    }
}

platform::AudioSource* soundOn(SceneObject* o) { return o ? o->getComponent<platform::AudioSource>() : nullptr; }

SceneObject* parentOf(platform::Component* c) {
    if (!c) return nullptr;
    platform::Transform* p = c->transform().parent();
    return p ? &p->gameObject() : nullptr;
}

SceneObject* parentOf(SceneObject* o) {
    platform::Transform* p = o ? o->transform().parent() : nullptr;
    return p ? &p->gameObject() : nullptr;
}

// The pin is taken to be the dough's last child, so a child added after it in the scene would be
// used in its place. Null without dough or children.
SceneObject* rollingPin(platform::Animator* dough) {
    if (!dough || dough->transform().childCount() == 0) return nullptr;
    return &dough->transform().child(dough->transform().childCount() - 1)->gameObject();
}

void setPinCollider(platform::Animator* dough, bool enabled) {
    if (SceneObject* pin = rollingPin(dough))
        if (auto* box = pin->getComponent<platform::BoxCollider>()) box->setEnabled(enabled);
}

SoundManager_Own* sounds() { return SoundManager_Own::Instance.get(); }
void superb() {
    if (SoundManager_Own* s = sounds()) s->superb_part();
}
void celebrate() {
    if (SoundManager_Own* s = sounds()) s->Celebration_s();
}

float clamp01(float a) { return std::clamp(a, 0.f, 1.f); }

std::string vectorText(const glm::vec3& v) {
    char buf[96];
    // snprintf stops at the buffer's size, so very large coordinates are cut short and do not
    // overrun it.
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

}  // namespace

// Null when characterNumber lies outside the list, so callers must check. The pointer goes into
// _char and should not be kept for later; the tween callback in CallCharacter fetches it again.
Character_Kitchen* Kitchen::current() {
    if (characterNumber < 0 || characterNumber >= static_cast<int>(_char.size())) return nullptr;
    return &_char[static_cast<size_t>(characterNumber)];
}

void Kitchen::Start() { CallCharacter(kArrived); }

void Kitchen::Update() {
    if (printPos && itemPos) {
        // With both flags set, the local position is the one logged.
        if (local)
            platform::Log::info(vectorText(itemPos->transform().localPosition()));
        else if (world)
            platform::Log::info(vectorText(itemPos->transform().position()));
    }
    // Turns for as long as ovenTimer keeps the flag true.
    if (fanMovemnet && ovenFan) ovenFan->transform().rotate(glm::vec3(0.f, 0.f, -2.f));
}

// --- Customers -------------------------------------------------------------------------------

void Kitchen::CallCharacter(float pos) {
    Character_Kitchen* c = current();
    if (!c) return;
    // The figure that moves is the parent of the think bubble; the bubble itself is only scaled.
    SceneObject* figure = parentOf(c->thinkBubble.get());
    if (!figure) return;
    // Captured when the move starts, so the callback acts for the customer who was sent, whatever
    // characterNumber says by then.
    const int who = characterNumber;
    tween::localMoveX(figure, pos, 1.f).onComplete([this, pos, who] {
        Character_Kitchen* c = current();
        if (!c) return;
        if (pos == kArrived) {
            // The x scale of -1 opens the bubble mirrored. The station buttons come on only when
            // it is fully open.
            tween::scale(c->thinkBubble.get(), glm::vec3(-1.f, 1.f, 1.f), 1.f).onComplete([this] {
                EnableMainSelectionBtn();
            });
        } else if (pos == kLeft && who == 0) {
            tween::scale(c->thinkBubble.get(), glm::vec3(0.f), 1.f).delay(1.f).onComplete([this] {
                // Raised before the reload, so that Start in the fresh scene calls in customer 1.
                characterNumber += 1;
                engine().loadScene(engine().activeSceneName());
            });
        } else if (pos == kLeft && who == 1) {
            // The unlock and its popup come only while the flag is not yet 1; the closing steps
            // below run each time customer 1 leaves.
            if (platform::Prefs::GetInt("Unlock_Lab") != 1) {
                platform::Log::error("LevelCompleted : Unlock Lab");
                platform::Prefs::SetInt("Unlock_Lab", 1);
                if (auto* offer = findInOwnScene<RewardedVideoScript>(*this)) {
                    setActive(offer->levelUnlockPopup, true);
                    setActive(offer->videoAdButton, false);
                }
            }
            // 4 makes Next lead to the main menu, and the reset below lets a new visit begin with
            // customer 0.
            nextClickCount = 4;
            setActive(next, true);
            characterNumber = 0;
            celebrate();
            if (SceneObject* burst = engine().find("endtask_tobrin"))
                if (auto* p = burst->getComponent<platform::ParticleSystem>()) p->Play();
        }
    });
}

// Runs when the bubble has opened and again after each serving. A dish not yet served gets its
// button and pulse back, and a served one loses its picture in the bubble, so the two can be made
// in either order.
void Kitchen::EnableMainSelectionBtn() {
    Character_Kitchen* c = current();
    if (!c) return;
    if (!c->pizzaServe) {
        enable(pizza, true);
        setPulse(pizza, true);
    } else {
        setActive(c->bubbleItem1, false);
    }
    if (!c->juiceServe) {
        enable(juicer, true);
        setPulse(juicer, true);
    } else {
        setActive(c->bubbleItem2, false);
    }
    // leaving_ lets the departure start once, even if this method runs again with both dishes
    // served.
    if (c->pizzaServe && c->juiceServe && !leaving_) {
        leaving_ = true;
        tween::scale(c->thinkBubble.get(), glm::vec3(0.f), 1.f).onComplete([this] { CallCharacter(kLeft); });
    }
}

void Kitchen::NextBtnClicked() {
    Character_Kitchen* c = current();
    // 1 moves from the toppings to the oven, 2 serves the baked pizza, 3 serves the juice and 4
    // goes to the menu; any other value does nothing.
    switch (nextClickCount) {
        case 1:
            setActive(ovenPanel, true);
            setActive(pizzaPanel, false);
            break;
        case 2:
            // A pizza served already is not served again.
            if (!c || c->pizzaServe) return;
            setActive(ovenPanel, false);
            platform::Log::error(" Serve Pizza ");
            c->pizzaServe = true;
            setActive(c->pizza, true);
            // Must follow the flag above, because it reads pizzaServe to decide what is still to
            // be made.
            EnableMainSelectionBtn();
            break;
        case 3:
            if (!c || c->juiceServe) return;
            setActive(JuicePanel, false);
            platform::Log::error(" Serve Juice ");
            c->juiceServe = true;
            setActive(c->JuiceLayer, true);
            EnableMainSelectionBtn();
            break;
        case 4:
            if (auto* loader = getComponent<LoadScene>()) loader->LoadMainMenuSelection();
            break;
        default:
            break;
    }
}

// CapClicked reaches this through the text "EnableNextBtn", so a rename has to change that string
// and the registered name together.
void Kitchen::EnableNextBtn() {
    nextClickCount = 3;
    setActive(next, true);
}

// --- Pizza and oven --------------------------------------------------------------------------

void Kitchen::PizzaBtnClicked() {
    setActive(pizzaPanel, true);
    setPulse(pizza, false);
    superb();
}

// Begins the rolling: the pin appears, the dough's animator starts, and 2.2 seconds later
// ButtonStatus opens the first roll. Meanwhile all the grid buttons are off, so no topping can be
// started from them.
void Kitchen::BalonBtnClicked() {
    if (!GridButton.empty()) setShine(GridButton[0].get(), false);
    if (SceneObject* pin = rollingPin(dowFlattig.get())) pin->setActive(true);
    if (platform::Animator* a = dowFlattig.get()) {
        a->setEnabled(true);
        a->SetBool("SecondTime", false);
    }
    invoke("ButtonStatus", 2.2f);
    MainBtnStatus();
}

// Opens one roll by stopping the sound, enabling the pin's collider and showing the indicator.
// BlonClicked reverses all three at its start.
void Kitchen::ButtonStatus() {
    if (auto* s = soundOn(parentOf(balonIndicator.get()))) s->Stop();
    setPinCollider(dowFlattig.get(), true);
    setActive(balonIndicator, true);
}

void Kitchen::BlonClicked() {
    setPinCollider(dowFlattig.get(), false);
    setActive(balonIndicator, false);
    balonClickedCount += 1;
    if (auto* s = soundOn(parentOf(balonIndicator.get()))) s->Play();
    // Two rolls are needed: the first schedules ButtonStatus for another, the second schedules the
    // move on to the toppings. A higher count schedules nothing.
    if (balonClickedCount == 1) {
        if (dowFlattig) dowFlattig->SetBool("Next", true);
        invoke("ButtonStatus", 2.2f);
    } else if (balonClickedCount == 2) {
        if (dowFlattig) dowFlattig->SetBool("Next", false);
        invoke("MusturdBtnEnable", 2.2f);
    }
}

void Kitchen::MusturdBtnEnable() {
    if (auto* s = soundOn(parentOf(balonIndicator.get()))) s->Stop();
    // Everything goes off before the one button is enabled; the other way round it would be
    // switched off again.
    MainBtnStatus();
    if (GridButton.size() > 1) setButtonAndShine(GridButton[1], true);
    superb();
    celebrate();
}

void Kitchen::MainBtnStatus() {
    for (const Ref<platform::Button>& b : GridButton) enable(b, false);
}

// Shared ending of the growing toppings, leaving just the given grid button enabled. An index at
// or past the end of the list leaves them all off; a negative one must not be passed.
void Kitchen::toppingDone(int nextButton) {
    MainBtnStatus();
    if (nextButton < static_cast<int>(GridButton.size()))
        setButtonAndShine(GridButton[static_cast<size_t>(nextButton)], true);
    superb();
    celebrate();
}

void Kitchen::Toping2Clicked() {
    MainBtnStatus();
    if (GridButton.size() > 1) setShine(GridButton[1].get(), false);
    // The topping grows from nothing to full size in one second, and button 2 opens only when that
    // is done, so the steps keep their order. Without the topping object the chain stops here.
    if (SceneObject* t = doughToping1.get()) {
        t->transform().setLocalScale(glm::vec3(0.f));
        tween::scale(t, glm::vec3(1.f), 1.f).onComplete([this] { toppingDone(2); });
    }
}

void Kitchen::Toping3Clicked() {
    MainBtnStatus();
    if (GridButton.size() > 2) setShine(GridButton[2].get(), false);
    // The same chain one step on: button 2 was pressed, and button 3 opens when the second topping
    // has grown.
    if (SceneObject* t = doughToping2.get()) {
        t->transform().setLocalScale(glm::vec3(0.f));
        tween::scale(t, glm::vec3(1.f), 1.f).onComplete([this] { toppingDone(3); });
    }
}

void Kitchen::Toping4Clicked() {
    MainBtnStatus();
    if (GridButton.size() > 3) setShine(GridButton[3].get(), false);
    if (platform::Image* s = salad.get()) {
        s->setEnabled(true);
        // The last topping slides into place and opens no further grid button; it shows Next with
        // the meaning "to the oven".
        tween::localMoveY(s, 8.f, 1.f).onComplete([this] {
            nextClickCount = 1;
            setActive(next, true);
            superb();
            celebrate();
        });
    }
}

void Kitchen::OvenDoorClicked() {
    setActive(indicator4, false);
    if (platform::Image* door = ovenDoor.get()) {
        // Hides the door's picture and blocks a second press while the pizza moves in.
        // MovePizzaToOven shows the picture again, but the button stays off.
        door->setEnabled(false);
        if (auto* b = door->getComponent<platform::Button>()) b->setEnabled(false);
    }
    MovePizzaToOven();
    celebrate();
}

void Kitchen::MovePizzaToOven() {
    SceneObject* p = ovenPizza.get();
    if (!p) return;
    p->setActive(true);
    // Move and scale run side by side for the same second, so the completion on the scale serves
    // for both.
    tween::localMove(p, glm::vec3(-18.f, -81.f, 0.f), 1.f);
    tween::scale(p, glm::vec3(0.5f), 1.f).onComplete([this] {
        if (ovenDoor) ovenDoor->setEnabled(true);
        startCoroutine(ovenTimer());
        superb();
    });
}

std::string Kitchen::ovenTimerText(int t) { return "00:" + std::to_string(t); }

platform::Routine Kitchen::ovenTimer() {
    fanMovemnet = true;
    setActive(ovenLight, true);
    SceneObject* timerObject = ovenTimmerText ? &ovenTimmerText->gameObject() : nullptr;
    if (auto* s = soundOn(timerObject)) s->Play();
    // Counts 19 down to 0 with a second's wait after each number, so the baking lasts about twenty
    // seconds and 0 stays on show for one of them.
    for (int t = 19; t >= 0; --t) {
        if (ovenTimmerText) ovenTimmerText->text = ovenTimerText(t);
        co_await platform::WaitSeconds{1.f};
    }
    if (ovenDoor) ovenDoor->setEnabled(false);
    // Read again from the reference and not from timerObject, since the text may have gone during
    // the waits.
    if (auto* s = soundOn(ovenTimmerText ? &ovenTimmerText->gameObject() : nullptr)) s->Stop();
    fanMovemnet = false;
    setActive(ovenLight, false);
    // 2 makes Next serve the pizza.
    nextClickCount = 2;
    setActive(next, true);
    celebrate();
    superb();
}

// Takes the dough work back to its first step, with no rolls counted and grid button 0 open.
// SecondTime stays true until BalonBtnClicked clears it.
void Kitchen::ResetForCharcter2() {
    balonClickedCount = 0;
    if (!GridButton.empty()) setButtonAndShine(GridButton[0], true);
    if (dowFlattig) dowFlattig->SetBool("SecondTime", true);
}

// --- Juice -----------------------------------------------------------------------------------

void Kitchen::MainJuiceBtnClicked() {
    setActive(JuicePanel, true);
    setPulse(juicer, false);
    superb();
}

// The lid's button has three meanings, told apart by capClickedCount: at 0 the lid jumps off and
// the fruit appears, at 1 it jumps back and the jug slides in, at 2 the juice is poured. The
// button is disabled on each press and is enabled again by a later step, FruiteSelection or
// JuicerBtnClicked.
void Kitchen::CapClicked() {
    setActive(indicator1, false);
    setActive(indicator2, false);
    enable(juiceCap, false);
    SceneObject* lid = juiceCap ? &juiceCap->gameObject() : nullptr;
    if (capClickedCount == 0 && lid) {
        tween::jump(lid, glm::vec3(-1.7f, -2.5f, 90.f), 3.f, 1, 1.f).onComplete([this, lid] {
            FruiteSelectionBtns(true);
            lid->setActive(false);
        });
    } else if (capClickedCount == 1 && lid) {
        tween::jump(lid, glm::vec3(1.1f, 1.3f, 90.f), 1.f, 1, 1.f).onComplete([this] {
            // The jug's parent is what slides: to x 0 here for juicing, and to 150 in
            // JuicerBtnClicked when the juice is ready. The run button is enabled only after the
            // slide has ended.
            SceneObject* jugSlide = parentOf(Jug.get());
            if (!jugSlide) return;
            tween::localMoveX(jugSlide, 0.f, 1.f).onComplete([this] {
                setActive(indicator3, true);
                enable(juiceBtn, true);
            });
        });
    } else if (capClickedCount == 2) {
        if (Jug) Jug->Play("JuciePouring");
        // Leaves four seconds for the pouring before Next appears.
        invoke("EnableNextBtn", 4.f);
    }
    // Raised at the press and not at the end of the jump, so the callbacks above already run with
    // the new count.
    capClickedCount += 1;
}

void Kitchen::FruiteSelectionBtns(bool status) {
    for (const Ref<platform::Button>& b : fruiteGridBtns) {
        platform::Button* button = b.get();
        if (!button) continue;
        button->setEnabled(status);
        button->gameObject().setActive(status);
        setShine(button, status);
    }
}

// One index reads four lists, so it has to lie inside all of them: with 5, 5, 4 and 5 entries,
// index 4 is refused although three lists have it.
bool Kitchen::fruitKnown(int ind) const {
    if (ind < 0) return false;
    const auto n = static_cast<size_t>(ind);
    return n < fruiteSprites.size() && n < layerSprite.size() && n < _glassJuiceLayerSprites.size() &&
           n < juiceColor.size();
}

// Puts the chosen fruit's sprites and colour everywhere they appear, then starts the jug's
// animation. An unknown fruit is refused before anything has changed, so the fruit buttons stay on
// offer.
void Kitchen::FruiteSelection(int ind) {
    if (!fruitKnown(ind)) {
        platform::Log::warning("Kitchen: no fruit " + std::to_string(ind) + " in the per-fruit lists");
        return;
    }
    const auto n = static_cast<size_t>(ind);
    for (const Ref<platform::Image>& slice : fruiteCutSlices)
        if (slice) slice->sprite = fruiteSprites[n];
    if (juiceLayer) juiceLayer->sprite = layerSprite[n];
    if (glassJuiceLayer) glassJuiceLayer->sprite = _glassJuiceLayerSprites[n];
    // The customer's own glass is prepared here too, because NextBtnClicked only makes it active
    // and sets no sprite.
    if (Character_Kitchen* c = current())
        if (c->JuiceLayer) c->JuiceLayer->sprite = _glassJuiceLayerSprites[n];
    if (jugJuiceParticle) jugJuiceParticle->startColor = juiceColor[n];
    if (Jug) Jug->Play();
    FruiteSelectionBtns(false);
    // The lid went away after its first jump; it has to be there to be put back on.
    setActive(juiceCap, true);
    enable(juiceCap, true);
    platform::Log::info(" Cap Activate ");
}

// Juicing takes two presses. When each run is left to finish, the end of the second calls this
// method itself, which brings the counter to 3 and takes the branch that puts the jug aside.
void Kitchen::JuicerBtnClicked() {
    juicerBtnCounter += 1;
    setActive(indicator3, false);
    if (juicerBtnCounter == 3) {
        enable(juiceBtn, false);
        // Once the jug has slid away, the glass appears and the lid is enabled for its third
        // press, the pouring.
        if (SceneObject* jugSlide = parentOf(Jug.get()))
            tween::localMoveX(jugSlide, 150.f, 1.f).onComplete([this] {
                setActive(indicator1, true);
                enable(juiceCap, true);
                setActive(glass, true);
            });
        return;
    }
    SceneObject* runObject = juiceBtn ? &juiceBtn->gameObject() : nullptr;
    if (auto* s = soundOn(runObject)) s->Play();
    if (Jug) Jug->Play("MakingJuice_1");
    // Each run starts from the present alpha. From 1 the slices go to 0.5 and then 0, and the
    // water to 0.7 and then 0.4, while the juice goes from 0 to 0.5 and then 1; clamp01 holds the
    // targets within 0 to 1.
    for (const Ref<platform::Image>& slice : fruiteCutSlices)
        if (slice) tween::fade(slice, clamp01(slice->color.a - 0.5f), 2.f);
    if (jugWaterLayer) tween::fade(jugWaterLayer, clamp01(jugWaterLayer->color.a - 0.3f), 3.f);
    if (platform::Image* layer = juiceLayer.get()) {
        // Only this fade carries the completion, so its three seconds set how long the jug and the
        // sound run.
        tween::fade(layer, clamp01(layer->color.a + 0.5f), 3.f).onComplete([this] {
            if (Jug) Jug->Stop();
            SceneObject* runObject = juiceBtn ? &juiceBtn->gameObject() : nullptr;
            if (auto* s = soundOn(runObject)) s->Stop();
            // Button and indicator come back after either run; after the second, the nested call
            // below switches both off again.
            enable(juiceBtn, true);
            setActive(indicator3, true);
            if (juicerBtnCounter == 2) {
                JuicerBtnClicked();
                // Two runs from full alpha still leave the water at 0.4, so its image is switched
                // off outright.
                if (jugWaterLayer) jugWaterLayer->setEnabled(false);
            }
        });
    }
}

void Kitchen::Register(platform::Registry& registry) {
    registry.record<Character_Kitchen>("Character_Kitchen")
        .field("id", &Character_Kitchen::id)
        .field("thinkBubble", &Character_Kitchen::thinkBubble)
        .field("bubbleItem1", &Character_Kitchen::bubbleItem1)
        .field("bubbleItem2", &Character_Kitchen::bubbleItem2)
        .field("JuiceLayer", &Character_Kitchen::JuiceLayer)
        .field("pizza", &Character_Kitchen::pizza)
        .field("pizzaServe", &Character_Kitchen::pizzaServe)
        .field("juiceServe", &Character_Kitchen::juiceServe);
    registry.component<Kitchen>("Kitchen")
        .field("pizzaPanel", &Kitchen::pizzaPanel)
        .field("JuicePanel", &Kitchen::JuicePanel)
        .field("ovenPanel", &Kitchen::ovenPanel)
        .field("_char", &Kitchen::_char)
        .field("pizza", &Kitchen::pizza)
        .field("juicer", &Kitchen::juicer)
        .field("next", &Kitchen::next)
        .member("nextClickCount", &Kitchen::nextClickCount)
        .field("itemPos", &Kitchen::itemPos)
        .field("printPos", &Kitchen::printPos)
        .field("local", &Kitchen::local)
        .field("world", &Kitchen::world)
        .member("fanMovemnet", &Kitchen::fanMovemnet)
        .field("ovenFan", &Kitchen::ovenFan)
        .field("GridButton", &Kitchen::GridButton)
        .field("dowFlattig", &Kitchen::dowFlattig)
        .field("balonIndicator", &Kitchen::balonIndicator)
        .field("doughToping1", &Kitchen::doughToping1)
        .field("doughToping2", &Kitchen::doughToping2)
        .field("salad", &Kitchen::salad)
        .field("ovenDoor", &Kitchen::ovenDoor)
        .field("ovenPizza", &Kitchen::ovenPizza)
        .field("ovenTimmerText", &Kitchen::ovenTimmerText)
        .field("ovenLight", &Kitchen::ovenLight)
        .field("indicator4", &Kitchen::indicator4)
        .member("balonClickedCount", &Kitchen::balonClickedCount)
        .field("Jug", &Kitchen::Jug)
        .field("glass", &Kitchen::glass)
        .field("fruiteCutSlices", &Kitchen::fruiteCutSlices)
        .field("fruiteSprites", &Kitchen::fruiteSprites)
        .field("fruiteGridBtns", &Kitchen::fruiteGridBtns)
        .field("juiceLayer", &Kitchen::juiceLayer)
        .field("layerSprite", &Kitchen::layerSprite)
        .field("glassJuiceLayer", &Kitchen::glassJuiceLayer)
        .field("_glassJuiceLayerSprites", &Kitchen::_glassJuiceLayerSprites)
        .field("jugJuiceParticle", &Kitchen::jugJuiceParticle)
        .field("juiceColor", &Kitchen::juiceColor)
        .field("juiceCap", &Kitchen::juiceCap)
        .field("juiceBtn", &Kitchen::juiceBtn)
        .field("waterJug", &Kitchen::waterJug)
        .field("jugWaterLayer", &Kitchen::jugWaterLayer)
        .field("indicator1", &Kitchen::indicator1)
        .field("indicator2", &Kitchen::indicator2)
        .field("indicator3", &Kitchen::indicator3)
        .member("capClickedCount", &Kitchen::capClickedCount)
        .member("juicerBtnCounter", &Kitchen::juicerBtnCounter)
        .statik("characterNumber", &Kitchen::characterNumber)
        .method("CallCharacter", &Kitchen::CallCharacter)
        .method("EnableMainSelectionBtn", &Kitchen::EnableMainSelectionBtn)
        .method("NextBtnClicked", &Kitchen::NextBtnClicked)
        .method("EnableNextBtn", &Kitchen::EnableNextBtn)
        .method("PizzaBtnClicked", &Kitchen::PizzaBtnClicked)
        .method("BalonBtnClicked", &Kitchen::BalonBtnClicked)
        .method("BlonClicked", &Kitchen::BlonClicked)
        .method("ButtonStatus", &Kitchen::ButtonStatus)
        .method("MusturdBtnEnable", &Kitchen::MusturdBtnEnable)
        .method("MainBtnStatus", &Kitchen::MainBtnStatus)
        .method("Toping2Clicked", &Kitchen::Toping2Clicked)
        .method("Toping3Clicked", &Kitchen::Toping3Clicked)
        .method("Toping4Clicked", &Kitchen::Toping4Clicked)
        .method("OvenDoorClicked", &Kitchen::OvenDoorClicked)
        .method("MovePizzaToOven", &Kitchen::MovePizzaToOven)
        .method("ResetForCharcter2", &Kitchen::ResetForCharcter2)
        .method("MainJuiceBtnClicked", &Kitchen::MainJuiceBtnClicked)
        .method("CapClicked", &Kitchen::CapClicked)
        .method("FruiteSelection", &Kitchen::FruiteSelection)
        .method("FruiteSelectionBtns", &Kitchen::FruiteSelectionBtns)
        .method("JuicerBtnClicked", &Kitchen::JuicerBtnClicked)
        .validate([](const Kitchen& k, std::vector<platform::ContentProblem>& out) {
            // Every fruit button picks the same index in each per-fruit list.
            const size_t fruits = k.fruiteGridBtns.size();
            // Reports only a list that is too short: 6 fruit buttons with 5 colours give one
            // problem, while spare entries pass.
            auto need = [&](const char* field, size_t have) {
                if (have < fruits)
                    out.push_back({field, std::string(field) + " has " + std::to_string(have) + " entries for " +
                                              std::to_string(fruits) + " fruit buttons; give each fruit one"});
            };
            // These are the lists that fruitKnown tests at run time; a new per-fruit list belongs
            // in both places.
            need("fruiteSprites", k.fruiteSprites.size());
            need("layerSprite", k.layerSprite.size());
            need("_glassJuiceLayerSprites", k._glassJuiceLayerSprites.size());
            need("juiceColor", k.juiceColor.size());
        });
}
