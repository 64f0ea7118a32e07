/*
 * Keeps the coin balance in the preference store and shows each change. A purchase or a gain
 * writes the store first, then refreshes the balance text from it, then floats the amount with a
 * sound. No copy of the balance is held here, so the store is the single source for every check.
 */
#include "economy/CoinSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/media/AudioSource.h"
#include "platform/registry/schema/Schema.h"
#include "platform/store/PreferenceStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <limits>

using platform::Prefs;

platform::Ref<CoinSystem> CoinSystem::instance;

namespace {
constexpr const char* kCoins = "Coins";
}

void CoinSystem::Start() {
    instance = platform::Ref<CoinSystem>(this);
    Update_UI();
}

void CoinSystem::Update_UI() {
    if (platform::Text* t = coinsText.get()) t->text = std::to_string(Prefs::GetInt(kCoins));
}

// Checks and pays in one step: true means the coins are already gone, so a caller must not deduct
// them again. A balance of 2600 and a price of 2500 leave 100; an equal balance leaves 0.
bool CoinSystem::CanPurchaseItem(int itemPrice) {
    int balance = Prefs::GetInt(kCoins);
    if (balance < itemPrice) return false;
    Prefs::SetInt(kCoins, balance - itemPrice);
    // Reads the store again, so it has to follow the write.
    Update_UI();
    PlayAnimation(true, itemPrice);
    return true;
}

void CoinSystem::AddCoins(int coinsAmount) {
    platform::Log::info("Coins Added");
    // Saturate instead of wrapping: a full wallet stays full.
    int64_t sum = static_cast<int64_t>(Prefs::GetInt(kCoins)) + coinsAmount;
    // A balance of 2147483600 plus 50 is stored as 2147483647, while the label still floats "+50".
    if (sum > std::numeric_limits<int32_t>::max()) sum = std::numeric_limits<int32_t>::max();
    Prefs::SetInt(kCoins, static_cast<int>(sum));
    Update_UI();
    PlayAnimation(false, coinsAmount);
}

// True is a payment: a red "-N" rises from 0 to 20. False is a gain: a green "+N" sinks from 20 to
// 0.
void CoinSystem::PlayAnimation(bool direction, int text) {
    platform::Text* label = custumAnimationText.get();
    // Without a label the sound is skipped too.
    if (!label) return;
    platform::Transform& t = label->transform();
    float x = t.localPosition().x;
    float endY;
    if (direction) {
        label->text = "-" + std::to_string(text);
        label->color = platform::Color(1.f, 0.f, 0.f, 1.f);
        t.setLocalPosition({x, 0.f, 0.f});
        endY = 20.f;
    } else {
        label->text = "+" + std::to_string(text);
        label->color = platform::Color(0.f, 1.f, 0.f, 1.f);
        t.setLocalPosition({x, 20.f, 0.f});
        endY = 0.f;
    }
    label->gameObject().setActive(true);
    if (platform::AudioSource* out = coinAudio.get(); out && coinSound) out->PlayOneShot(coinSound);
    // A new change replaces the floating one, so the old completion cannot hide the new text.
    indicator_.kill();
    // A weak handle, so a tween that ends after the label is destroyed touches nothing.
    platform::Ref<platform::SceneObject> object(&label->gameObject());
    indicator_ = platform::tween::localMoveY(&label->gameObject(), endY, 1.f).onComplete([object] {
        if (object) object->setActive(false);
    });
}

// A successful try takes 2500 coins from the stored balance.
void CoinSystem::TestingPurchase() {
    if (CanPurchaseItem(2500))
        platform::Log::error("Item Purchase Successfully");
    else
        platform::Log::error("Not Enough Coins");
}

void CoinSystem::Register(platform::Registry& registry) {
    registry.component<CoinSystem>("CoinSystem")
        .field("coinsText", &CoinSystem::coinsText)
        .field("custumAnimationText", &CoinSystem::custumAnimationText)
        .field("coinSound", &CoinSystem::coinSound)
        .field("coinAudio", &CoinSystem::coinAudio)
        .method("TestingPurchase", &CoinSystem::TestingPurchase)
        .method("Update_UI", &CoinSystem::Update_UI)
        .method("AddCoins", &CoinSystem::AddCoins)
        .onReset([] { instance.reset(); });
}
