/*
 * Steps through a list of sprites in a coroutine and shows each on the object's image. Awake
 * clears conflicting modes; Start finds the image and goes through AnimationStatus, which stops
 * the current routine before starting a new one. routine_ holds the id of the latest run, and a
 * repeating mode stores its next run there too, so a stop works in later rounds as well.
 */
#include "presentation/CustumSpriteAnimation.h"

#include "platform/core/Log.h"
#include "platform/registry/schema/Schema.h"
#include "platform/ui/Image.h"

void CustumSpriteAnimation::OnValidate() {
    // Counts the modes that are on. With pingPong and loop both set the sum is 2 and all three are
    // cleared; the list then plays once, as Frames never reads playSingleTime.
    int set = int(playSingleTime) + int(pingPong) + int(loop);
    if (set < 2) return;
    platform::Log::error("Only One type Canbe Activated");
    playSingleTime = pingPong = loop = false;
}

// Scene files are this game's editor: settings are checked once they are loaded.
void CustumSpriteAnimation::Awake() { OnValidate(); }

void CustumSpriteAnimation::Start() {
    // Overwrites an image set through the myImg field with the one on this object.
    myImg = getComponent<platform::Image>();
    AnimationStatus(playAnimation);
}

void CustumSpriteAnimation::AnimationStatus(bool action) {
    playAnimation = action;
    StopCoroutine_Custum();
    routine_ = startCoroutine(Frames());
}

void CustumSpriteAnimation::StopCoroutine_Custum() {
    if (routine_) stopCoroutine(routine_);
    routine_ = 0;
}

void CustumSpriteAnimation::show(int index) {
    // Recorded even when there is no image, so shownFrame still advances.
    shown_ = index;
    if (platform::Image* img = myImg.get()) img->sprite = spriteAnimation[static_cast<size_t>(index)];
}

platform::Routine CustumSpriteAnimation::Frames() {
    if (!playAnimation) co_return;
    // Without pictures there is nothing to wait for: a looping mode would restart at once, for ever.
    if (spriteAnimation.empty()) co_return;
    const int n = static_cast<int>(spriteAnimation.size());
    bool stopped = false;
    for (int i = 0; i < n; ++i) {
        // The flag may be cleared while the routine waits, so it is checked again before each
        // frame.
        if (!playAnimation) {
            stopped = true;
            break;
        }
        show(i);
        co_await platform::WaitSeconds{spriteSwitchSpeed};
    }
    if (!stopped && playAnimation && pingPong) {
        // Counts down from the last index to 1 and leaves frame 0 to the next run: with 3 sprites
        // i takes 2, then 1. A single sprite skips the way back.
        int i = n - 1;
        while (i > 0 && playAnimation) {
            co_await platform::WaitSeconds{spriteSwitchSpeed};
            show(i);
            i -= 1;
        }
    }
    // A cleared playAnimation ends the chain: the new run returns at its first check.
    if (loop || pingPong) routine_ = startCoroutine(Frames());
}

void CustumSpriteAnimation::Register(platform::Registry& registry) {
    registry.component<CustumSpriteAnimation>("CustumSpriteAnimation")
        .field("myImg", &CustumSpriteAnimation::myImg)
        .field("spriteAnimation", &CustumSpriteAnimation::spriteAnimation)
        .field("playSingleTime", &CustumSpriteAnimation::playSingleTime)
        .field("pingPong", &CustumSpriteAnimation::pingPong)
        .field("loop", &CustumSpriteAnimation::loop)
        .field("playAnimation", &CustumSpriteAnimation::playAnimation)
        .field("spriteSwitchSpeed", &CustumSpriteAnimation::spriteSwitchSpeed)
        .inspect("shownFrame", [](const CustumSpriteAnimation& c) { return nlohmann::json(c.shownFrame()); })
        .method("AnimationStatus", &CustumSpriteAnimation::AnimationStatus)
        .method("StopCoroutine_Custum", &CustumSpriteAnimation::StopCoroutine_Custum)
        .method("OnValidate", &CustumSpriteAnimation::OnValidate);
}
