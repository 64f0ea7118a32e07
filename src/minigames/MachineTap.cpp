/*
 * Turns a tap on a machine button into a copy of the matching ball. Start shows the instructions
 * with the buttons locked; StartGamePlay hides them, starts the belt animators and unlocks the
 * buttons. A tap then locks the buttons, books their release through invoke and copies the ball
 * chosen by the button's object name. The lock acts on the shared machine object, so a tap on one
 * button holds back the others too.
 */
#include "minigames/MachineTap.h"

#include "audio/AudioSounds.h"
#include "audio/SoundManager.h"
#include "minigames/WinCelebration.h"
#include "platform/core/Engine.h"
#include "platform/media/Animator.h"
#include "platform/physics/Collider2D.h"
#include "platform/registry/loader/Instantiate.h"
#include "platform/registry/schema/Schema.h"

using platform::Ref;
using platform::SceneObject;

void MachineTap::Start() {
    if (popUp) popUp->setActive(true);
    DisableButtons();
}

void MachineTap::setButtons(bool enabled) {
    // The buttons are the first four children of the object named "Machine"; a missing machine or
    // child is passed over.
    SceneObject* machine = findInOwnScene(*this, "Machine");
    if (!machine) return;
    for (int i = 0; i < 4; ++i)
        if (platform::Transform* button = machine->transform().child(i))
            for (auto* collider : button->gameObject().getComponents<platform::Collider2D>())
                collider->setEnabled(enabled);
}

void MachineTap::DisableButtons() { setButtons(false); }
void MachineTap::EnableButtons() { setButtons(true); }

void MachineTap::StartGamePlay() {
    if (popUp) popUp->setActive(false);
    for (const Ref<platform::Animator>& belt : beltAnimator)
        if (platform::Animator* animator = belt.get()) animator->setEnabled(true);
    EnableButtons();
}

void MachineTap::OnMouseDown() {
    // The Next button shows once the game is won; the machine is done then.
    if (nextBtn && nextBtn->activeInHierarchy()) return;
    if (SoundManager* sounds = SoundManager::instance.get())
        if (AudioSounds* clips = AudioSounds::instance.get()) sounds->PlayEffect(clips->button1);
    DisableButtons();
    // Booked before the ball is looked up, so a tap that ends in one of the early returns below
    // still frees the buttons after 0.35 seconds.
    invoke("EnableButtons", kDropLock);

    const std::string& colour = gameObject().name();
    // The object's name has to match exactly, capital included: "Blue" picks the blue ball, while
    // "blue" would leave this null and drop nothing.
    const Ref<SceneObject>* ball = colour == "Blue"     ? &blue
                                   : colour == "Orange" ? &orange
                                   : colour == "Pink"   ? &pink
                                   : colour == "Green"  ? &green
                                                        : nullptr;
    SceneObject* original = ball ? ball->get() : nullptr;
    if (!original) return;
    // The drop point is fixed, whichever button was tapped; the rotation is the button's own.
    SceneObject* copy = platform::instantiate(*original, glm::vec3(kDropX, kDropY, 0.f), transform().rotation());
    if (!copy) return;
    // Made in the game's own scene, so leaving the game takes the balls with it.
    engine().moveObjectToScene(copy, gameObject().scene());
    copy->setName(original->name() + "(Clone)");
    copy->setActive(true);
}

void MachineTap::Register(platform::Registry& registry) {
    using M = MachineTap;
    registry.component<M>("MachineTap")
        .field("blue", &M::blue)
        .field("orange", &M::orange)
        .field("pink", &M::pink)
        .field("green", &M::green)
        .field("popUp", &M::popUp)
        .field("nextBtn", &M::nextBtn)
        .field("beltAnimator", &M::beltAnimator)
        .method("StartGamePlay", &M::StartGamePlay)
        .method("DisableButtons", &M::DisableButtons)
        .method("EnableButtons", &M::EnableButtons);
}
