#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <set>
#include <vector>

namespace platform {
class Registry;
class Image;
class Text;
class AudioSource;
}  // namespace platform

// The basket's trigger: lights a score ball per basket, cheers, and at the fourth basket wins
// the level and (the first time ever) opens the drawing book.
class PointCounter : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::Image>> pointBall;
    platform::Ref<platform::Text> pointText;
    platform::Ref<platform::SceneObject> next;
    platform::Ref<platform::SceneObject> levelUnlockPopup;
    platform::Ref<platform::AudioSource> myaudio;

    void Start() override;
    void OnTriggerEnter2D(platform::Collider2D* other) override;

    int score() const { return scoreCounter; }

    static void Register(platform::Registry& registry);

private:
    platform::Routine cheer();
    void slideBanner();

    int scoreCounter = 0;
    // Balls already counted: a ball rattling on the rim enters the trigger again and again.
    std::set<uint64_t> counted_;
};
