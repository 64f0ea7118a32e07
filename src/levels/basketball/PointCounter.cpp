/*
 * Counts baskets and ends the level on the fourth. Each ball entering the trigger lights the next
 * image in pointBall and starts a short cheer; the fourth one also sets
 * BallController::isCompleted, which stops new balls, and shows the next button. Start separately
 * runs a banner animation on the parent of pointText.
 */
#include "levels/basketball/PointCounter.h"

#include "audio/SoundManager_Own.h"
#include "levels/basketball/BallController.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/registry/schema/Schema.h"
#include "platform/store/PreferenceStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void PointCounter::Start() {
    myaudio = platform::Ref<platform::AudioSource>(getComponent<platform::AudioSource>());
    slideBanner();
}

void PointCounter::slideBanner() {
    platform::Text* text = pointText.get();
    if (!text || !text->transform().parent()) return;
    platform::SceneObject* banner = &text->transform().parent()->gameObject();
    // The callbacks run seconds later, when the banner may be gone, so they capture a handle and
    // look it up again instead of keeping the raw pointer.
    platform::Ref<platform::SceneObject> bannerRef = banner->ref();
    platform::tween::localMoveY(banner, 176.f, 1.f).onComplete([bannerRef] {
        platform::SceneObject* b = bannerRef.get();
        if (!b) return;
        // The whole show takes about seven seconds: one sliding in, five waiting and one sliding
        // out, after which the banner is switched off.
        platform::tween::localMoveY(b, 500.f, 1.f).delay(5.f).onComplete([bannerRef] {
            if (platform::SceneObject* gone = bannerRef.get()) gone->setActive(false);
        });
    });
}

void PointCounter::OnTriggerEnter2D(platform::Collider2D* other) {
    if (!other) return;
    platform::SceneObject& ball = other->gameObject();
    if (!ball.getComponent<BallController>()) return;
    // scoreCounter is the index of the next light. pointBall therefore needs at least four
    // entries, or the winning count of 4 is never reached.
    if (scoreCounter >= static_cast<int>(pointBall.size())) return;
    // insert reports false for a serial already in the set, so a ball scores once however often it
    // enters.
    if (!counted_.insert(ball.serial()).second) return;
    if (platform::Image* light = pointBall[static_cast<size_t>(scoreCounter)].get())
        light->color = platform::Color(1.f, 1.f, 1.f, 1.f);
    ++scoreCounter;
    SoundManager_Own* effects = SoundManager_Own::Instance.get();
    if (scoreCounter == 4) {
        BallController::isCompleted = true;
        if (platform::SceneObject* n = next.get()) n->setActive(true);
        if (effects) effects->P_Gud_1();
        // The stored flag limits the popup to the first win; later wins still show the next
        // button.
        if (platform::Prefs::GetInt("Unlock_Drawing") != 1) {
            platform::Prefs::SetInt("Unlock_Drawing", 1);
            if (platform::SceneObject* popup = levelUnlockPopup.get()) popup->setActive(true);
        }
    } else if (effects) {
        effects->superb_part();
    }
    startCoroutine(cheer());
}

platform::Routine PointCounter::cheer() {
    if (platform::AudioSource* a = myaudio.get()) a->setEnabled(true);
    co_await platform::WaitSeconds{1.5f};
    // The handle is read again because the audio source may have disappeared during the wait.
    if (platform::AudioSource* a = myaudio.get()) a->setEnabled(false);
}

void PointCounter::Register(platform::Registry& registry) {
    registry.component<PointCounter>("PointCounter")
        .field("pointBall", &PointCounter::pointBall)
        .field("pointText", &PointCounter::pointText)
        .field("next", &PointCounter::next)
        .field("levelUnlockPopup", &PointCounter::levelUnlockPopup)
        .member("myaudio", &PointCounter::myaudio)
        .member("scoreCounter", &PointCounter::scoreCounter);
}
