#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace platform {
class Registry;
class Text;
class ParticleSystem;
}  // namespace platform

// The stack the child drags along the bottom of the burger game, and the game's rules: what
// is caught, when the burger is complete, and the win and fail panels.
class BurgerDrag : public platform::Behaviour {
public:
    static constexpr const char* kScene = "BurgerGame";
    static constexpr float kStackHeight = -2.69f;
    static constexpr float kCatchWindow = 0.18f;
    static constexpr float kBarLength = 5.39f;
    static constexpr float kBarWidth = 0.52f;
    static constexpr float kOffsetStep = 0.1278044f;
    static constexpr float kHeightStep = 0.2556088f;
    static constexpr int kWinCoins = 50;

    // The game is over, won or failed.
    static bool done;

    platform::Ref<platform::Text> counter;
    int count = 0;
    float forBar = 0.f;
    float f = 0.f;
    float f1 = 0.f;
    glm::vec3 offset{0.f};
    platform::Ref<platform::SceneObject> failPanel;
    platform::Ref<platform::SceneObject> winPanel;
    std::vector<platform::Ref<platform::ParticleSystem>> winParticles;

    void Start() override;
    void Update() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnCollisionEnter2D(const platform::Collision2D& collision) override;

    void next12();
    void LoadMain();
    void Retry();

    static void Register(platform::Registry& registry);

private:
    void Fail();
    void Won();
    // Shows the gameplay panel of the scene under the game again.
    void GamePlaySettings();
    void leave();
    void showCount();
    glm::vec3 touchInWorld() const;

    // Pays and reports once, however the win panel is set up.
    bool won_ = false;
};
