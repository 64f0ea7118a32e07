/*
 * Keeps a coin-priced object locked until it is paid for, with the object's own name as the
 * preference key that remembers the sale. Start reads that key and either opens the item or
 * switches its colliders off. PurchaseItem hands the item to the scene's offer controller, while
 * MakePurchase asks the shared CoinSystem, then stores the sale and opens the item or signals that
 * it could not be bought. Because names double as keys, registration adds a content check against
 * the names the game uses itself.
 */
#include "economy/UnlockingItems.h"

#include "economy/CoinSystem.h"
#include "economy/RewardedVideoScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider2D.h"
#include "platform/registry/schema/Schema.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/AnalyticsReporter.h"

#include <string>

using platform::Prefs;
using platform::Ref;

namespace {

constexpr std::string_view kGameKeys[] = {
    "Coins",
    "Unlock_Kitchen",
    "Unlock_Lab",
    "Unlock_BasketBall",
    "Unlock_Drawing",
    "FlowerDrawingUnlock",
    "CrocoDrawingUnlock",
    "LionDrawingUnlock",
    "MailHenDrawingUnlock",
    "GiveRate",
};

// The scene's offer controller: the one of this item's own scene first, as a mini game
// loaded over the menu must not use the menu's popups.
RewardedVideoScript* sceneOffer(UnlockingItems& item) {
    // Holds the first controller met in another scene. It is used only when the search finds none
    // in the item's own scene, and null means there is no controller at all.
    RewardedVideoScript* any = nullptr;
    for (auto* offer : item.engine().findObjectsOfType<RewardedVideoScript>()) {
        if (offer->gameObject().scene() == item.gameObject().scene()) return offer;
        if (!any) any = offer;
    }
    return any;
}

}  // namespace

bool UnlockingItems::isReservedKey(std::string_view key) {
    for (std::string_view k : kGameKeys)
        if (key == k) return true;
    // This family is matched by prefix, while the table above needs an exact, case-sensitive
    // match: "Coins" is reserved, "Coins2" is not.
    return key.starts_with("RatePrompt.");
}

void UnlockingItems::Start() {
    // isItemUnlocked is also a registered field, so an item can start open without a stored sale.
    // Nothing is written to the preferences on this path.
    if (Prefs::GetInt(name()) == 1 || isItemUnlocked) {
        UnlockPurchasedItem();
    } else {
        for (auto& c : myColliders)
            if (c) c->setEnabled(false);
    }
    if (priceText) priceText->text = std::to_string(priceForUnlock);
}

void UnlockingItems::UnlockPurchasedItem() {
    isItemUnlocked = true;
    if (lockImage) lockImage->setActive(false);
    for (auto& c : myColliders)
        if (c) c->setEnabled(true);
}

void UnlockingItems::PurchaseItem() {
    RewardedVideoScript* offer = sceneOffer(*this);
    if (!offer) {
        platform::Log::warning("UnlockingItems " + name() +
                               ": no RewardedVideoScript in the scene; nothing to buy with");
        return;
    }
    offer->OfferPurchaseTo(*this);
}

void UnlockingItems::MakePurchase() {
    // Paying a negative price would add coins; `check` refuses such an item, and so does this.
    if (priceForUnlock < 0) {
        platform::Log::error("UnlockingItems " + name() + ": priceForUnlock " + std::to_string(priceForUnlock) +
                             " is negative; the item is not sold");
        return;
    }
    RewardedVideoScript* offer = sceneOffer(*this);
    CoinSystem* wallet = CoinSystem::instance.get();
    // A missing wallet takes the same path as too few coins. A price of 0 passes the negative
    // check above and is still put to the wallet.
    if (wallet && wallet->CanPurchaseItem(priceForUnlock)) {
        // Start compares the stored value with exactly 1, so this number must stay the same in
        // both places.
        Prefs::SetInt(name(), 1);
        if (offer) offer->PurchaseMade(transform().position());
        UnlockPurchasedItem();
        AnalyticsReporter::EventReport(analyticsScenes::Coins, analyticsGameEvents::UnlockItems, "  " + name());
        return;
    }
    engine().get<platform::Device>().vibrate();
    if (offer) offer->ActivateNotEnoughPopup();
}

void UnlockingItems::Register(platform::Registry& registry) {
    using U = UnlockingItems;
    registry.component<U>("UnlockingItems")
        .field("priceForUnlock", &U::priceForUnlock)
        .field("priceText", &U::priceText)
        .field("myColliders", &U::myColliders)
        .field("lockImage", &U::lockImage)
        .field("isItemUnlocked", &U::isItemUnlocked)
        .method("PurchaseItem", &U::PurchaseItem)
        .method("UnlockPurchasedItem", &U::UnlockPurchasedItem)
        .method("MakePurchase", &U::MakePurchase)
        .validate([](const U& item, std::vector<platform::ContentProblem>& out) {
            // A sale writes 1 under this name, so an object called "Coins" would turn a balance of
            // 250 into 1.
            const std::string& key = item.gameObject().name();
            if (isReservedKey(key))
                out.push_back({"", "the object's name '" + key +
                                       "' is the game's own preference key, which buying the item would overwrite; "
                                       "rename the object"});
            if (item.priceForUnlock < 0)
                out.push_back({"priceForUnlock", "a price of " + std::to_string(item.priceForUnlock) +
                                                     " coins would pay the child for buying; use 0 or more"});
        });
}
