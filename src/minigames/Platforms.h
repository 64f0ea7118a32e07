#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <vector>

namespace platform {
class Registry;
class ParticleSystem;
class SpriteRenderer;
}  // namespace platform

// A platform of the bomb-dodging game. The ball's first landing on it fills the progress bar
// by a tenth; a full bar wins the game, and the win screen's buttons leave it.
class Platforms : public platform::Behaviour {
public:
    static constexpr float kStep = 0.539f;
    static constexpr float kFullBar = 5.39f;
    static constexpr int kWinCoins = 50;

    // Progress, also the progress bar's width.
    static float barFloat;
    // The win has been handled.
    static bool oneTime;

    platform::Ref<platform::SceneObject> camera;
    platform::Ref<platform::SceneObject> next;
    platform::Ref<platform::SceneObject> canvas;
    std::vector<platform::Ref<platform::ParticleSystem>> levelWinParticles;
    float f = kStep;
    int i = 0;

    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const platform::Collision2D& collision) override;

    void next12();
    void LoadMain();

    // The bar is full: the game is won, and no fall, lag or bomb fails it any more.
    static bool won();

    static void Register(platform::Registry& registry);

private:
    platform::SpriteRenderer* bar() const;
    // Shows the gameplay panel of the scene under the game again.
    void GamePlaySettings();
    void leave();
};
