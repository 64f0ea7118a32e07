#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <vector>

namespace platform {
class Registry;
class ParticleSystem;
}  // namespace platform

// A bowl on the belts of the bowl game: a ball of its own colour fills the progress bar a
// fifth; the fifth such ball wins. Also the game's ways out (Next, menu, Retry).
class BowlCheck : public platform::Behaviour {
public:
    static constexpr const char* kScene = "ColorMatch";
    static constexpr float kStep = 1.078f;
    static constexpr float kBarLength = 5.39f;
    static constexpr float kBarWidth = 0.52f;
    static constexpr int kWinCoins = 50;

    // The bar's next fill height.
    static float barIncerement;
    // The win has been handled.
    static bool oneTime;

    platform::Ref<platform::SceneObject> next;
    std::vector<platform::Ref<platform::ParticleSystem>> levelWinParticles;

    void Start() override;
    void OnCollisionEnter2D(const platform::Collision2D& collision) override;

    void next12();
    void LoadMain();
    void Retry();

    static void Register(platform::Registry& registry);

private:
    void Won();
    // Shows the gameplay panel of the scene under the game again.
    void GamePlaySettings();
    void leave();
};
