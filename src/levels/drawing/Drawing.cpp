/*
 * Shows a picture book of two spreads, keeps its locks in step with stored flags, sells locked
 * pictures and opens the one touched. Turning a page swaps both sprites and then works out both
 * locks afresh from the preferences. A purchase takes two steps joined by unlockItemName:
 * PurchaseItem records the key and raises the offer, and MakePurchase later unlocks that key.
 * Opening a page reads the picture number from the sprite's name and leaves it in GameManager
 * before the loader runs.
 */
#include "levels/drawing/Drawing.h"

#include "app/GameManager.h"
#include "app/LoadScene.h"
#include "economy/CoinSystem.h"
#include "economy/RewardedVideoScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/media/ParticleSystem.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Sprite.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "services/AnalyticsReporter.h"

#include <charconv>
#include <string>

using platform::Prefs;
using platform::Ref;

namespace {

// Preference keys of the four pictures in book order. They name stored values, so with a changed
// spelling an unlock saved earlier would no longer be found.
constexpr const char* kFlower = "FlowerDrawingUnlock";
constexpr const char* kCroco = "CrocoDrawingUnlock";
constexpr const char* kLion = "LionDrawingUnlock";
constexpr const char* kMailHen = "MailHenDrawingUnlock";

// The book's own popups first: a carousel game loaded over the book must not take them.
RewardedVideoScript* sceneOffer(Drawing& book) {
    RewardedVideoScript* any = nullptr;
    for (auto* offer : book.engine().findObjectsOfType<RewardedVideoScript>()) {
        if (offer->gameObject().scene() == book.gameObject().scene()) return offer;
        // The first offer from another scene is only a fallback; the result is null when the
        // engine finds no offer at all.
        if (!any) any = offer;
    }
    return any;
}

// Returns a reference, so the case without a name needs a static string that outlives the call. A
// missing page and a missing sprite give the same result.
const std::string& spriteName(const platform::Image* page) {
    static const std::string none;
    return page && page->sprite ? page->sprite->name : none;
}

void setActive(const Ref<platform::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

bool Drawing::isUnlocked(std::string_view key) { return Prefs::GetInt(key) == 1; }

platform::Sprite* Drawing::sketch(size_t i) const { return i < _skatch.size() ? _skatch[i].get() : nullptr; }

// The first picture is marked unlocked on every start, before the locks are refreshed, so its lock
// is never shown by that refresh.
void Drawing::Start() {
    Prefs::SetInt(kFlower, 1);
    UnlockPurchasedItem();
}

// Goes by the sprite actually on the left page; count only stands in when there is no left page. A
// left page without a sprite counts as the second spread.
bool Drawing::onFirstSpread() const {
    const platform::Image* left = page1.get();
    if (!left) return count == 0;
    return left->sprite && left->sprite.get() == sketch(0);
}

// A lock is shown exactly when its key is not stored as 1. This has to run after each change of
// spread or of a key, because nothing else here updates the locks.
void Drawing::UnlockPurchasedItem() {
    bool first = onFirstSpread();
    setActive(leftLock, !isUnlocked(first ? kFlower : kLion));
    setActive(rightLock, !isUnlocked(first ? kCroco : kMailHen));
}

void Drawing::Next() {
    if (count != 0) return;
    setActive(next, false);
    setActive(previous, true);
    count = 1;
    // A list with fewer than four sprites blanks the page instead of being read past its end. The
    // sprites must change before UnlockPurchasedItem, which looks at the left page to tell the
    // spread.
    if (page1) page1->sprite = _skatch.size() > 2 ? _skatch[2] : nullptr;
    if (page2) page2->sprite = _skatch.size() > 3 ? _skatch[3] : nullptr;
    UnlockPurchasedItem();
}

void Drawing::Previous() {
    // A press is ignored unless the second spread is open, so a repeated touch does no harm.
    if (count != 1) return;
    setActive(next, true);
    setActive(previous, false);
    count = 0;
    if (page1) page1->sprite = _skatch.size() > 0 ? _skatch[0] : nullptr;
    if (page2) page2->sprite = _skatch.size() > 1 ? _skatch[1] : nullptr;
    UnlockPurchasedItem();
}

void Drawing::Page1Clicked() { openPage(page1.get()); }
void Drawing::Page2Clicked() { openPage(page2.get()); }

void Drawing::openPage(const platform::Image* page) {
    const std::string& name = spriteName(page);
    int picture = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), picture);
    // The whole name has to be a number: "3" opens picture 3, while "3b" leaves a letter over and
    // is refused.
    if (ec != std::errc() || end != name.data() + name.size()) {
        platform::Log::warning("Drawing on '" + gameObject().path() + "': the page shows '" + name +
                               "', which is no picture number; name the sketch sprites 1 to 4");
        return;
    }
    // Set before loading, because the colouring scene's canvas reads shapeSelection as it wakes.
    // The range is not checked here; MaskChoice::pictureIndex falls back to the first outline.
    GameManager::Instance().shapeSelection = picture;
    LoadScene();
}

void Drawing::LoadScene() {
    // The leading :: picks the global class; inside this method the plain name means the method
    // itself.
    if (auto* loader = getComponent<::LoadScene>())
        loader->LoadingScreenActivate(7);
    else
        platform::Log::warning("Drawing on '" + gameObject().path() +
                               "': no LoadScene beside it to open the colouring scene with");
}

void Drawing::PurchaseItem(int ind) {
    platform::Log::info("Parameter : " + std::to_string(ind));
    // The spread is told by the left sprite's name, so that picture must be named "1". On the
    // second spread, ind 1 means the lion and ind 2 the mail hen.
    bool first = spriteName(page1.get()) == "1";
    if (ind == 1) {
        unlockItemName = first ? kFlower : kLion;
    } else if (ind == 2) {
        unlockItemName = first ? kCroco : kMailHen;
    } else {
        // A key left from an earlier offer would be charged for a picture nobody offered.
        unlockItemName.clear();
        platform::Log::warning("Drawing: there is no page " + std::to_string(ind) +
                               " to buy; the locks call PurchaseItem with 1 (left) or 2 (right)");
        return;
    }
    platform::Log::info("Purchasing item : " + unlockItemName);
    RewardedVideoScript* offer = sceneOffer(*this);
    if (!offer) {
        platform::Log::warning("Drawing: no RewardedVideoScript in the scene; nothing to buy with");
        return;
    }
    // No coins are looked at in this method; that waits for MakePurchase, which reads the key
    // stored above.
    offer->OfferPurchaseTo(*this);
}

void Drawing::MakePurchase() {
    RewardedVideoScript* offer = sceneOffer(*this);
    if (unlockItemName.empty()) {
        platform::Log::warning("Drawing: no picture is on offer; nothing is bought");
        if (offer) offer->NoPressed();
        return;
    }
    // A second confirmation of the same offer must not charge again for an open picture.
    if (isUnlocked(unlockItemName)) {
        if (offer) offer->NoPressed();
        UnlockPurchasedItem();
        return;
    }
    CoinSystem* wallet = CoinSystem::instance.get();
    if (wallet && wallet->CanPurchaseItem(kPicturePrice)) {
        // Stored before UnlockPurchasedItem reads it, otherwise the lock would stay up.
        Prefs::SetInt(unlockItemName, 1);
        if (offer) offer->PurchaseMade(transform().position());
        UnlockPurchasedItem();
        AnalyticsReporter::EventReport(analyticsScenes::Coins, analyticsGameEvents::UnlockItems, "  " + unlockItemName);
        return;
    }
    // Reached when there is no wallet as well as when the wallet refuses the price.
    engine().get<platform::Device>().vibrate();
    if (offer) offer->ActivateNotEnoughPopup();
}

void Drawing::Register(platform::Registry& registry) {
    registry.component<Drawing>("Drawing")
        .field("page1", &Drawing::page1)
        .field("page2", &Drawing::page2)
        .field("_skatch", &Drawing::_skatch)
        .field("next", &Drawing::next)
        .field("previous", &Drawing::previous)
        .field("leftLock", &Drawing::leftLock)
        .field("rightLock", &Drawing::rightLock)
        .field("count", &Drawing::count)
        .field("unlockItemName", &Drawing::unlockItemName)
        .method("Next", &Drawing::Next)
        .method("Previous", &Drawing::Previous)
        .method("Page1Clicked", &Drawing::Page1Clicked)
        .method("Page2Clicked", &Drawing::Page2Clicked)
        .method("PurchaseItem", &Drawing::PurchaseItem)
        .method("MakePurchase", &Drawing::MakePurchase)
        .method("UnlockPurchasedItem", &Drawing::UnlockPurchasedItem)
        .method("LoadScene", &Drawing::LoadScene);
}
