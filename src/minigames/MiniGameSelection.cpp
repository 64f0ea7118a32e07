/*
 * Drives the mini game carousel from opening to the loaded game. NextBackBtnClicked shifts every
 * icon's slot number by one and tweens the icons to their new places. ActivatePanel and ClosePanel
 * scale the panel open and shut, each killing the other's unfinished tween first. A choice goes
 * through LoadSelectedGame, which closes the panel, reports the choice and loads the scene over
 * the level, while the level's buttons are hidden a moment later. An empty scene name means there
 * is nothing to load, and the steps that hide things for a game are then left out.
 */
#include "minigames/MiniGameSelection.h"

#include "app/MainMenu.h"
#include "app/SceneCatalog.h"
#include "economy/RewardedVideoScript.h"
#include "minigames/GamePlayButtonStatus.h"
#include "platform/core/Engine.h"
#include "platform/media/AudioSource.h"
#include "platform/registry/schema/Schema.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "services/AnalyticsReporter.h"
#include "services/MobAdsNetwork.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

using platform::Ref;
using platform::SceneObject;

namespace {
constexpr float kTurnSeconds = 0.3f;
constexpr float kPanelSeconds = 1.f;
// The panel's open height is 0.8 of full scale; closed is 0.
constexpr float kOpenScaleY = 0.8f;
constexpr float kSettingsDelay = 0.3f;

// Front slots draw on top: slot 0 above slot 1 above slot 2 above slot 3.
constexpr int kSiblingForSlot[4] = {3, 2, 1, 0};

glm::vec3 scaleForSlot(int slot) {
    if (slot == 0) return {1.5f, 1.5f, 0.f};
    // The front slot is largest, slots 2 and 4 smallest, and the rest fall in between at 1.2.
    if (slot == 2 || slot == 4) return {1.f, 1.f, 0.f};
    return {1.2f, 1.2f, 0.f};
}

glm::mat4 localMatrix(const platform::Transform& t) {
    // Read from the right: a point is scaled, then rotated, then moved.
    return glm::translate(glm::mat4(1.f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(glm::mat4(1.f), t.localScale());
}

// Matrix from `t`'s space up to `ancestor`'s (exclusive); the whole chain when null.
glm::mat4 chainUpTo(const platform::Transform* t, const platform::Transform* ancestor) {
    glm::mat4 m(1.f);
    // Parents are multiplied on the left, so a point passes through the innermost transform first.
    for (; t && t != ancestor; t = t->parent()) m = localMatrix(*t) * m;
    return m;
}

// Where `place` stands in the space of `icon`'s parent. Measured below their common ancestor,
// so the closed panel (scaled to 0 vertically) does not collapse the answer.
glm::vec3 slotInIconSpace(const platform::Transform& icon, const platform::Transform& place) {
    // Climbs from the icon's parent until it meets an ancestor of the place, or the place itself.
    // If the two share none, common ends null and both chains run to their roots.
    const platform::Transform* common = icon.parent();
    for (; common; common = common->parent()) {
        const platform::Transform* up = &place;
        while (up && up != common) up = up->parent();
        if (up == common) break;
    }
    const glm::mat4 toCommon = chainUpTo(&place, common);
    // Starts at the parent because a local position is given in the parent's space. The icon's own
    // matrix must stay out: its z scale of 0 would leave nothing to invert.
    const glm::mat4 iconParent = chainUpTo(icon.parent(), common);
    // The place's origin goes up to the common space and then down into the icon parent's.
    return glm::vec3(glm::inverse(iconParent) * toCommon * glm::vec4(0.f, 0.f, 0.f, 1.f));
}

SceneObject* videoButton(platform::Engine& engine) {
    auto* offer = engine.findObjectOfType<RewardedVideoScript>();
    return offer ? offer->videoAdButton.get() : nullptr;
}
}  // namespace

bool MiniGameSelection::miniGameLoaded(platform::Engine& engine) {
    for (int game = 1; game <= 6; ++game) {
        // Catalogue numbers run from 1 to 6 here, and a number without a scene name is skipped.
        std::string scene = SceneCatalog::miniGameScene(game);
        if (!scene.empty() && engine.sceneByName(scene)) return true;
    }
    return false;
}

std::string MiniGameSelection::sceneFor(int gameNumber) const {
    std::string scene = SceneCatalog::miniGameScene(gameNumber);
    // A catalogue scene missing from a cut-down content folder must not strand the child over
    // a hidden panel that no game would bring back.
    if (!scene.empty() && !engine().hasScene(scene)) return {};
    return scene;
}

void MiniGameSelection::play(const Clip& clip) {
    platform::AudioSource* channel = miniGameAudioSource.get();
    if (!channel) return;
    // All the carousel's sounds share this one source, so a new clip takes the place of the last.
    channel->clip = clip;
    channel->Play();
}

void MiniGameSelection::NextBackBtnClicked(bool status) {
    const int n = static_cast<int>(positions.size());
    // The shortest of the three lists sets the count, so the loops below stay inside them all.
    // Slots wrap at n, which keeps them valid places as long as currentPos starts within 0 to n -
    // 1.
    const int icons = std::min<int>({n, static_cast<int>(gamesIcon.size()), static_cast<int>(currentPos.size())});
    for (int i = 0; i < icons; ++i) {
        int& slot = currentPos[static_cast<size_t>(i)];
        // With four places, forward takes slot 3 to 0 and back takes slot 0 to 3.
        if (status) {
            if (++slot >= n) slot = 0;
        } else {
            if (--slot < 0) slot = n - 1;
        }
        SceneObject* icon = gamesIcon[static_cast<size_t>(i)].get();
        // The table covers four slots; an icon further back keeps its sibling index.
        if (icon && slot >= 0 && slot < 4) icon->transform().setSiblingIndex(kSiblingForSlot[slot]);
    }
    for (int j = 0; j < icons; ++j) {
        SceneObject* icon = gamesIcon[static_cast<size_t>(j)].get();
        if (!icon) continue;
        const int slot = currentPos[static_cast<size_t>(j)];
        auto* button = icon->getComponent<platform::Button>();
        // Only the front icon can be pressed; the others just show what is next.
        if (button) button->interactable = slot == 0;
        icon->transform().setLocalScale(scaleForSlot(slot));
        if (SceneObject* place = positions[static_cast<size_t>(slot)].get())
            platform::tween::localMove(icon, slotInIconSpace(icon->transform(), place->transform()), kTurnSeconds);
    }
    play(miniGameMove);
}

void MiniGameSelection::ActivatePanel() {
    // The parent is what ClosePanel switches off at its end, so it has to be on again before the
    // panel can be seen growing.
    if (platform::Transform* root = transform().parent()) root->gameObject().setActive(true);
    // A close still running would switch the root off again at its end.
    platform::tween::kill(&gameObject());
    platform::tween::scaleY(&gameObject(), kOpenScaleY, kPanelSeconds);
    if (auto* menu = engine().findObjectOfType<MainMenu>()) menu->isMiniGameActive = true;
    if (SceneObject* button = videoButton(engine())) button->setActive(false);
    play(miniGameOpen);
    AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::MiniGameSelection,
                                   "Mini Game Selection Activate");
}

void MiniGameSelection::ClosePanel() {
    if (auto* menu = engine().findObjectOfType<MainMenu>()) menu->isMiniGameActive = false;
    platform::tween::kill(&gameObject());
    Ref<MiniGameSelection> self(this);
    // The parent stays on for the whole second of the shrink and goes off at its end; by then the
    // carousel may be gone, hence the Ref.
    platform::tween::scaleY(&gameObject(), 0.f, kPanelSeconds).onComplete([self] {
        MiniGameSelection* carousel = self.get();
        if (!carousel) return;
        if (platform::Transform* root = carousel->transform().parent()) root->gameObject().setActive(false);
        // Over a mini game the button would take touches meant for the game; the game brings
        // it back when it is left.
        if (miniGameLoaded(carousel->engine())) return;
        if (SceneObject* button = videoButton(carousel->engine())) button->setActive(true);
    });
    play(miniGameClose);
}

void MiniGameSelection::GameIconClicked(int index) {
    // Set before the load, which reads it to word the report.
    iconClicked = true;
    LoadSelectedGame(index);
}

void MiniGameSelection::LoadSelectedGame(int gameNumber) {
    ClosePanel();
    const std::string scene = sceneFor(gameNumber);
    if (!scene.empty()) {
        if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->HideBanner();
        // A choice from a popup comes without the carousel having hidden the video button.
        if (SceneObject* button = videoButton(engine())) button->setActive(false);
    }
    // Follows ClosePanel, so the click replaces the closing sound just set on the same source.
    play(miniGameClick);
    if (!scene.empty()) invoke("GamePlaySettings", kSettingsDelay);
    // tvClicked wins if both flags are set, and with neither the choice counts as a popup's. An
    // icon choice of scene X reports "Selected Mini Game [ICON]: X".
    const char* prefix = tvClicked     ? "Selected Mini Game [TV]: "
                         : iconClicked ? "Selected Mini Game [ICON]: "
                                       : "Selected Mini Game [Popup Selection]: ";
    AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::MiniGameSelection, prefix + scene);
    // Both flags are cleared after use, or the next popup choice would be reported under the old
    // source.
    iconClicked = false;
    tvClicked = false;
    // Additive, so the level stays loaded underneath.
    if (!scene.empty()) engine().loadScene(scene, platform::LoadSceneMode::Additive);
}

void MiniGameSelection::GamePlaySettings() { UnderlyingScene::hideGamePlayPanel(engine()); }

void MiniGameSelection::Register(platform::Registry& registry) {
    using M = MiniGameSelection;
    // LoadSelectedGame passes "GamePlaySettings" to invoke as a string, so a rename has to change
    // both places.
    registry.component<M>("MiniGameSelection")
        .field("positions", &M::positions)
        .field("gamesIcon", &M::gamesIcon)
        .field("currentPos", &M::currentPos)
        .field("iconClicked", &M::iconClicked)
        .field("tvClicked", &M::tvClicked)
        .field("miniGameAudioSource", &M::miniGameAudioSource)
        .field("miniGameMove", &M::miniGameMove)
        .field("miniGameClose", &M::miniGameClose)
        .field("miniGameOpen", &M::miniGameOpen)
        .field("miniGameClick", &M::miniGameClick)
        .method("NextBackBtnClicked", &M::NextBackBtnClicked)
        .method("ActivatePanel", &M::ActivatePanel)
        .method("ClosePanel", &M::ClosePanel)
        .method("GameIconClicked", &M::GameIconClicked)
        .method("LoadSelectedGame", &M::LoadSelectedGame)
        .method("GamePlaySettings", &M::GamePlaySettings);
}
