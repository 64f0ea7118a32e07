#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <memory>
#include <vector>

namespace platform {
class Image;
class Registry;
class Sprite;
}  // namespace platform

// Plays a list of pictures on the UI image of its object, spriteSwitchSpeed seconds each:
// once (staying on the last), looping, or forth and back.
class CustumSpriteAnimation : public platform::Behaviour {
public:
    platform::Ref<platform::Image> myImg;
    std::vector<std::shared_ptr<platform::Sprite>> spriteAnimation;
    bool playSingleTime = false;
    bool pingPong = false;
    bool loop = false;
    bool playAnimation = false;
    float spriteSwitchSpeed = 0.5f;

    // Sets playAnimation and starts the frame routine anew: false stops on the frame shown,
    // true restarts from frame 0.
    void AnimationStatus(bool action);
    // Stops the frame routine; the image keeps the frame shown.
    void StopCoroutine_Custum();
    // At most one play mode may be set; two or more are all cleared, with an error line.
    void OnValidate();

    void Awake() override;
    void Start() override;

    // The frame shown last, −1 before the first.
    int shownFrame() const { return shown_; }

    static void Register(platform::Registry& registry);

private:
    platform::Routine Frames();
    void show(int index);

    platform::RoutineId routine_ = 0;
    int shown_ = -1;
};
