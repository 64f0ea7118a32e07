#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace platform {
class Registry;
class ParticleSystem;
class SpriteRenderer;
}  // namespace platform

// One card of the card-matching game. Each card answers its own touches; the card whose
// StartGamePlay the popup's play button calls also referees: it shrinks the time bar, compares
// the two cards turned and pays the win. The game's state is shared by all cards.
class Check : public platform::Behaviour {
public:
    static constexpr const char* kScene = "MatchCard";
    static constexpr float kBarStart = 5.39f;
    static constexpr float kBarStep = 0.0009f;
    static constexpr int kPairs = 7;
    static constexpr float kHalfFlip = 0.15f;
    static constexpr float kWrongPairShown = 0.4f;
    static constexpr float kFailDelay = 0.5f;
    static constexpr int kOpenOrder = -1;
    static constexpr int kClosedOrder = 2;
    static constexpr int kWinCoins = 50;

    // Object names of the cards turned in this attempt, in turning order.
    static std::vector<std::string> gameobjectsNames;
    // Cards turned in this attempt; the next entry of gameobjectsNames.
    static int doCheck;
    static int numberOfMatches;
    // Time left, drawn as the time bar's width.
    static float barDecrement;
    // Time is up: cards no longer react.
    static bool breakk;

    platform::Ref<platform::SpriteRenderer> fillBar;
    std::vector<platform::Ref<platform::SceneObject>> gameobjects;
    platform::Ref<platform::SceneObject> nextButton;
    platform::Ref<platform::SceneObject> popUp;
    platform::Ref<platform::SceneObject> failPopup;
    std::vector<platform::Ref<platform::ParticleSystem>> winParticles;
    bool isGameStart = false;

    void Start() override;
    void Update() override;
    void OnMouseDown() override;

    void StartGamePlay();
    void play12();
    void Retry();

    static void Register(platform::Registry& registry);

private:
    // Colliders of the cards still in play off (no touch lands) or on again.
    void LockTable();
    void UnlockTable();
    // Both cards of a wrong pair turn face down again.
    void TurnBack();
    void Fail();
    // Shows the gameplay panel of the scene under the game again.
    void GamePlaySettings();

    void comparePair();
    void won();
    void flipOpenDone();
};
