/*
 * Runs a stacking game in which the player drags a pile sideways to catch falling pieces. Start
 * draws how many catches are needed, and each collision either adds the piece to the pile or lets
 * it drop past. Catches fill the bar and lower count; Update sees count reach 0 and calls Won
 * once. Catching the top piece too early goes to Fail instead. Both endings set the static done
 * flag, which Start clears for the next game.
 */
#include "minigames/BurgerDrag.h"

#include "audio/AudioSounds.h"
#include "audio/SoundManager.h"
#include "economy/CoinSystem.h"
#include "minigames/GamePlayButtonStatus.h"
#include "minigames/MiniGameExit.h"
#include "minigames/WinCelebration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "services/AnalyticsReporter.h"
#include "services/MobAdsNetwork.h"

#include <cstdio>

using platform::SceneObject;

bool BurgerDrag::done = false;

namespace {
// Gives up to seven significant digits: 5.39 / 12 becomes "0.4491667".
std::string floatText(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    return buf;
}

// The stack shrinks a little as it grows, so a tall burger stays on screen.
float shrinkFor(int children) {
    // Only these exact child counts start a change, and 0 means leave the scale alone. At 10 or 11
    // children the pile therefore keeps the 0.97 it was given at 9.
    switch (children) {
        case 9:
            return 0.97f;
        case 12:
            return 0.95f;
        case 14:
            return 0.9f;
        case 17:
            return 0.85f;
        default:
            return 0.f;
    }
}
}  // namespace

void BurgerDrag::Start() {
    done = false;
    count = engine().random().rangeInclusive(9, 16);
    showCount();
    // One catch's share of the bar. With a count of 10 it is 0.539, and ten catches add up to the
    // full 5.39. count is at least 9 here, so the division is sound.
    forBar = kBarLength / static_cast<float>(count);
    platform::Log::info(floatText(forBar));
    if (auto* box = getComponent<platform::BoxCollider2D>()) {
        // The collider's starting values are kept as running totals, which each catch raises and
        // writes back.
        f = box->offset.y;
        f1 = box->size.y;
    }
}

void BurgerDrag::showCount() {
    if (platform::Text* text = counter.get()) text->text = std::to_string(count);
}

glm::vec3 BurgerDrag::touchInWorld() const {
    glm::vec2 screen = platform::Input::mousePosition();
    platform::Camera* cam = platform::Camera::main();
    return cam ? cam->screenToWorldPoint({screen.x, screen.y, 10.f}) : glm::vec3(screen, 0.f);
}

// Remembers where the pile was grabbed so that it does not jump to the finger. With the pile at x
// 1.0 and the touch at 1.3 the offset is -0.3, and dragging to 2.0 puts the pile at 1.7.
// OnMouseDrag uses only the x part and pins the height.
void BurgerDrag::OnMouseDown() { offset = transform().position() - touchInWorld(); }

void BurgerDrag::OnMouseDrag() {
    glm::vec3 p = touchInWorld();
    transform().setPosition({p.x + offset.x, kStackHeight, 0.f});
}

void BurgerDrag::OnCollisionEnter2D(const platform::Collision2D& collision) {
    SceneObject* piece = collision.gameObject;
    if (!piece || piece->transform().isChildOf(transform())) return;
    platform::Transform& stack = transform();
    // The target is the last child, not the pile's centre, so a leaning pile has to be caught
    // where it leans. An empty pile uses its own x.
    const float T = stack.childCount() > 0 ? stack.child(stack.childCount() - 1)->position().x : stack.position().x;
    const float P = piece->transform().position().x;

    // With T at 0.5, a piece at 0.6 is caught and one at 0.7 is missed. A missed piece becomes a
    // trigger, so it falls on without bumping the pile, and tips towards the side it missed on.
    if (!(T - kCatchWindow <= P && P <= T + kCatchWindow)) {
        if (auto* box = piece->getComponent<platform::BoxCollider2D>()) box->isTrigger = true;
        if (P > T) platform::tween::rotate(piece, {0.f, 0.f, -120.f}, 0.5f);
        if (P < T) platform::tween::rotate(piece, {0.f, 0.f, 120.f}, 0.5f);
        return;
    }

    // A caught piece loses its own physics and moves with its parent. The pile's single box grows
    // to cover it instead.
    engine().destroy(piece->getComponent<platform::Rigidbody2D>());
    engine().destroy(piece->getComponent<platform::BoxCollider2D>());
    piece->transform().setParent(&stack, true);
    if (SoundManager* sounds = SoundManager::instance.get())
        if (AudioSounds* clips = AudioSounds::instance.get()) sounds->PlayEffect(clips->itemdrop1);
    // Tested before count drops, so a top caught with even one piece still needed fails the game.
    if ((piece->name() == "top" || piece->name() == "top(Clone)") && count != 0) Fail();
    // The offset grows by half the height step, so the box extends upwards only. From offset 0 and
    // size 1 the bottom edge is -0.5, and after a catch it is 0.1278044 - 0.6278044, again -0.5.
    f += kOffsetStep;
    f1 += kHeightStep;
    if (auto* box = getComponent<platform::BoxCollider2D>()) {
        box->offset.y = f;
        box->size.y = f1;
    }
    // Later catches still enlarge the collider but leave the bar and counter alone, so count
    // cannot go below 0.
    if (count != 0) {
        if (SceneObject* bar = findInOwnScene(*this, "Bar"))
            if (platform::Transform* fill = bar->transform().child(1))
                if (auto* sprite = fill->gameObject().getComponent<platform::SpriteRenderer>())
                    sprite->size = {kBarWidth, sprite->size.y + forBar};
        --count;
    }
    showCount();
}

void BurgerDrag::Update() {
    if (count == 0) done = true;
    if (float scale = shrinkFor(transform().childCount()); scale > 0.f) platform::tween::scaleY(this, scale, 1.f);
    // done alone does not say whether the game was won, so Fail must also keep this line from
    // running.
    if (done && !won_ && !(winPanel && winPanel->activeSelf())) Won();
}

void BurgerDrag::Won() {
    won_ = true;
    if (winPanel) winPanel->setActive(true);
    PlayWinParticles(*this, winParticles, "Obj Destroyer");
    platform::Log::error("Game Completed");
    // The wallet is optional: without one the win is still shown and reported, just not paid.
    if (CoinSystem* wallet = CoinSystem::instance.get()) wallet->AddCoins(kWinCoins);
    AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::GameCompleted,
                                   "Mini Game Burger Completed ");
}

void BurgerDrag::Fail() {
    engine().time().timeScale = 0.f;
    done = true;
    if (failPanel) failPanel->setActive(true);
    // Update takes done as a win, so an active pile would go on to call Won after failing.
    gameObject().setActive(false);
    AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::GameFailed, "Mini Game Burger Fail");
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->ShowInterstitial();
}

void BurgerDrag::GamePlaySettings() { UnderlyingScene::showGamePlayPanel(engine()); }

void BurgerDrag::leave() { MiniGameExit::leave(engine(), kScene); }

void BurgerDrag::next12() { leave(); }
void BurgerDrag::LoadMain() { leave(); }

void BurgerDrag::Retry() { MiniGameExit::retry(engine(), kScene, "Mini Game Burger Again"); }

void BurgerDrag::Register(platform::Registry& registry) {
    using B = BurgerDrag;
    // The panels, counter and particles are set through these names, as they have no defaults in
    // code.
    registry.component<B>("BurgerDrag")
        .field("counter", &B::counter)
        .field("count", &B::count)
        .field("forBar", &B::forBar)
        .field("f", &B::f)
        .field("f1", &B::f1)
        .field("offset", &B::offset)
        .field("failPanel", &B::failPanel)
        .field("winPanel", &B::winPanel)
        .field("winParticles", &B::winParticles)
        .statik("done", &B::done)
        .method("next12", &B::next12)
        .method("LoadMain", &B::LoadMain)
        .method("Retry", &B::Retry)
        .method("Fail", &B::Fail)
        .method("GamePlaySettings", &B::GamePlaySettings);
}
