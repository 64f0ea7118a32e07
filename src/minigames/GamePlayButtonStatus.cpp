/*
 * Switches the gameplay buttons of the level under a mini game off and on. Both functions use one
 * lookup, which gives null when there is no status object or its panel is unset, so a single check
 * covers both cases.
 */
#include "minigames/GamePlayButtonStatus.h"

#include "economy/RewardedVideoScript.h"
#include "platform/core/Engine.h"
#include "platform/registry/schema/Schema.h"

namespace {
platform::SceneObject* gamePlayPanel(platform::Engine& engine) {
    auto* status = engine.findObjectOfType<GamePlayButtonStatus>();
    return status ? status->buttonPanel.get() : nullptr;
}
}  // namespace

void UnderlyingScene::hideGamePlayPanel(platform::Engine& engine) {
    if (platform::SceneObject* panel = gamePlayPanel(engine)) panel->setActive(false);
}

void UnderlyingScene::showGamePlayPanel(platform::Engine& engine) {
    if (platform::SceneObject* panel = gamePlayPanel(engine)) panel->setActive(true);
    // Looked up apart from the panel, so the video button returns even where no panel was found.
    if (auto* offer = engine.findObjectOfType<RewardedVideoScript>())
        if (platform::SceneObject* button = offer->videoAdButton.get()) button->setActive(true);
}

void GamePlayButtonStatus::Register(platform::Registry& registry) {
    registry.component<GamePlayButtonStatus>("GamePlayButtonStatus")
        .field("buttonPanel", &GamePlayButtonStatus::buttonPanel);
}
