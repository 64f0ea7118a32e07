/*
 * Follows the sale of locked items from the offer to the next visit. Tests that buy first save a
 * number of coins, then open a shop built from JSON text; PurchaseItem puts an item on offer and a
 * click on the one shared confirm button settles it. A sale is stored in the preferences under the
 * object's name, which is why two objects of the same name open together and why a reload finds
 * the item unlocked. Bad names and prices are caught earlier, as problems reported while the scene
 * loads.
 */
#include "GameFixture.h"

#include "economy/CoinSystem.h"
#include "economy/RewardedVideoScript.h"
#include "economy/UnlockingItems.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider2D.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <string>

using platform::Prefs;

namespace {

// A shop: the wallet and the offer with its popups, two priced items (a hat and a scarf) and a
// second hat on a shelf that shares the first one's key.
std::string shopScene(const std::string& hatName = "Hat", int hatPrice = 100) {
    // The raw string is broken where the name and the price go in, and both go in twice, for the
    // hat and for its twin on the shelf. Paths that begin with "/" start at the scene's root,
    // while "./Lock" and "." are relative to the item itself.
    return R"({"name": "Shop", "objects": [
  {"name": "GameController", "components": [
    {"type": "CoinSystem", "coinsText": "/Canvas/Coins"},
    {"type": "RewardedVideoScript", "videoAdButton": "/Canvas/Video",
     "purchaseConfirmationPopup": "/Canvas/Purchase", "notEnoughCoinsPopup": "/Canvas/NotEnough",
     "purchaseCoinButton": "/Canvas/Purchase/Buy", "starParticlesUnlocking": "/Stars"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Coins", "components": [{"type": "Text"}]},
    {"name": "Video"},
    {"name": "Purchase", "active": false, "children": [{"name": "Buy", "components": [{"type": "Button"}]}]},
    {"name": "NotEnough", "active": false}]},
  {"name": "Stars", "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
  {"name": ")" +
           hatName + R"(", "position": [2, 1, 0], "components": [
    {"type": "BoxCollider2D"},
    {"type": "UnlockingItems", "priceForUnlock": )" +
           std::to_string(hatPrice) + R"(,
     "priceText": "./Lock/Price", "lockImage": "./Lock", "myColliders": ["."]}],
   "children": [{"name": "Lock", "children": [{"name": "Price", "components": [{"type": "Text"}]}]}]},
  {"name": "Scarf", "components": [
    {"type": "CircleCollider2D"},
    {"type": "UnlockingItems", "priceForUnlock": 40, "lockImage": "./Lock", "myColliders": ["."]}],
   "children": [{"name": "Lock"}]},
  {"name": "Shelf", "children": [
    {"name": ")" +
           hatName + R"(", "components": [
      {"type": "UnlockingItems", "priceForUnlock": )" +
           std::to_string(hatPrice) + R"(, "lockImage": "./Lock"}],
     "children": [{"name": "Lock"}]}]}
]})";
}

class UnlockingItemsTest : public GameFixture {
protected:
    // Calling this again within a test acts as a later visit: the scene is built anew while the
    // preferences stay. The lambda keeps its own copy of the text, because it runs later, inside
    // loadSceneNow.
    void open(const std::string& text = shopScene()) {
        engine->registerScene("Shop", [text](platform::Engine& e, platform::Scene&) {
            auto result = platform::loadSceneText(e, text, "shop.json");
            for (auto& p : result.problems) problems.push_back(p.message);
        });
        problems.clear();
        ASSERT_TRUE(engine->loadSceneNow("Shop"));
        frames(1);
    }
    UnlockingItems* item(const char* path) { return engine->findPath(path)->getComponent<UnlockingItems>(); }
    bool active(const char* path) { return engine->findPath(path)->activeSelf(); }
    platform::Button* confirm() { return engine->findPath("/Canvas/Purchase/Buy")->getComponent<platform::Button>(); }
    // Coins events without an UnlockItems value fall back to "" and so do not match. The value is
    // compared whole, including the two spaces that come before the item's name.
    int reports(const std::string& value) {
        int n = 0;
        for (auto& e : engine->transcript().eventsOfType("analytics"))
            if (e["name"] == "Coins" && e["params"].value("UnlockItems", "") == value) ++n;
        return n;
    }
    // Static so that the scene builder, which captures nothing but the text, can add to it. It
    // therefore outlives a single test, and open() empties it before each load.
    static inline std::vector<std::string> problems;
};

TEST_F(UnlockingItemsTest, LockedAtStartThenTheLastOfferedItemIsBoughtWithJustEnoughCoins) {
    // Exactly the price of the hat, the smallest sum that must be enough; the next test tries one
    // coin less.
    Prefs::SetInt("Coins", 100);
    open();
    auto* hat = item("/Hat");
    auto* collider = engine->findPath("/Hat")->getComponent<platform::Collider2D>();
    EXPECT_FALSE(hat->isItemUnlocked);
    EXPECT_FALSE(collider->enabled());
    EXPECT_TRUE(active("/Hat/Lock"));
    EXPECT_EQ(hat->priceText->text, "100");

    // Scarf offered, then the hat: the confirm button buys the hat alone, charged once.
    item("/Scarf")->PurchaseItem();
    EXPECT_TRUE(active("/Canvas/Purchase"));
    EXPECT_FALSE(active("/Canvas/Video"));
    hat->PurchaseItem();
    // The hat's offer must replace the scarf's listener, not join it. With both left on the
    // button, one click would try to sell the scarf for 40 as well as the hat for 100.
    EXPECT_EQ(confirm()->listenerCount(), 1);
    confirm()->click();
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);
    EXPECT_EQ(Prefs::GetInt("Hat"), 1);
    EXPECT_EQ(Prefs::GetInt("Scarf"), 0);
    EXPECT_TRUE(hat->isItemUnlocked);
    EXPECT_FALSE(item("/Scarf")->isItemUnlocked);
    EXPECT_TRUE(collider->enabled());
    EXPECT_FALSE(active("/Hat/Lock"));
    EXPECT_FALSE(active("/Canvas/Purchase"));
    EXPECT_TRUE(active("/Canvas/Video"));
    auto* stars = engine->findPath("/Stars")->getComponent<platform::ParticleSystem>();
    EXPECT_TRUE(stars->isPlaying());
    // The stars have moved to the hat, whose position in the scene text is (2, 1, 0).
    EXPECT_EQ(stars->transform().position(), glm::vec3(2, 1, 0));
    EXPECT_EQ(reports("  Hat"), 1);

    // The next visit: both hats share the key and open at start, price labels still set.
    open();
    EXPECT_TRUE(item("/Hat")->isItemUnlocked);
    // The shelf's hat has no priceText or myColliders in the scene text, so this also covers an
    // item with those left unset.
    EXPECT_TRUE(item("/Shelf/Hat")->isItemUnlocked);
    EXPECT_FALSE(active("/Shelf/Hat/Lock"));
    EXPECT_TRUE(engine->findPath("/Hat")->getComponent<platform::Collider2D>()->enabled());
    EXPECT_EQ(item("/Hat")->priceText->text, "100");
    EXPECT_FALSE(item("/Scarf")->isItemUnlocked);
}

TEST_F(UnlockingItemsTest, TooFewCoinsVibrateAndOfferTheNotEnoughPopup) {
    Prefs::SetInt("Coins", 99);
    open();
    item("/Hat")->PurchaseItem();
    confirm()->click();
    EXPECT_EQ(device().vibrations(), 1);
    EXPECT_TRUE(active("/Canvas/NotEnough"));
    EXPECT_FALSE(active("/Canvas/Purchase"));
    EXPECT_EQ(Prefs::GetInt("Coins"), 99);
    // A refused sale must leave no key at all, not a stored 0, and no report among the analytics.
    EXPECT_FALSE(Prefs::HasKey("Hat"));
    EXPECT_FALSE(item("/Hat")->isItemUnlocked);
    EXPECT_TRUE(active("/Hat/Lock"));
    EXPECT_EQ(reports("  Hat"), 0);
}

TEST_F(UnlockingItemsTest, FreeItemsOpenAtStart) {
    std::string text = shopScene();
    // The 20 is the length of the text being searched for. The price 40 belongs to the scarf
    // alone, as both hats cost 100 here, so the flag lands on the right item.
    text.replace(text.find("\"priceForUnlock\": 40"), 20, "\"priceForUnlock\": 40, \"isItemUnlocked\": true");
    open(text);
    EXPECT_TRUE(item("/Scarf")->isItemUnlocked);
    EXPECT_FALSE(active("/Scarf/Lock"));
    EXPECT_TRUE(engine->findPath("/Scarf")->getComponent<platform::Collider2D>()->enabled());
    // The item is open because the scene says so, and that is not written to the preferences as a
    // purchase.
    EXPECT_FALSE(Prefs::HasKey("Scarf"));
}

// Names that are the game's own keys and negative prices are refused where scenes load.
TEST_F(UnlockingItemsTest, ReservedNamesAndNegativePricesAreSceneProblems) {
    struct Case {
        const char* name;
        int price;
        // Both hats take the case's name and price, so one broken rule gives 2 problems and a
        // reserved name with a negative price gives 4. "Coin" at price 0 gives none: it merely
        // resembles a reserved name, and zero is a valid price.
        int problems;
    };
    for (Case c :
         {Case{"Coins", 10, 2}, Case{"Unlock_Lab", 10, 2}, Case{"GiveRate", 10, 2}, Case{"LionDrawingUnlock", 10, 2},
          Case{"RatePrompt.events", 10, 2}, Case{"Hat", -5, 2}, Case{"Coins", -5, 4}, Case{"Coin", 0, 0}}) {
        // Adds the name and price to any failure in this round, since the cases share the same
        // checks.
        SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.price));
        open(shopScene(c.name, c.price));
        EXPECT_EQ(problems.size(), static_cast<size_t>(c.problems));
        for (auto& p : problems) EXPECT_TRUE(p.find("UnlockingItems") != std::string::npos) << p;
    }
}

TEST_F(UnlockingItemsTest, ANegativePriceNeverPaysTheBuyer) {
    Prefs::SetInt("Coins", 10);
    // A plain sale at -5 would pass a check for enough coins and turn 10 into 10 - (-5) = 15. The
    // click must leave both the coins and the lock as they were.
    open(shopScene("Hat", -5));
    item("/Hat")->PurchaseItem();
    confirm()->click();
    EXPECT_EQ(Prefs::GetInt("Coins"), 10);
    EXPECT_FALSE(item("/Hat")->isItemUnlocked);
    // One line is expected although two hats in the scene carry this price; just one of them was
    // offered.
    EXPECT_EQ(count("UnlockingItems Hat: priceForUnlock -5 is negative; the item is not sold"), 1);
}

}  // namespace
