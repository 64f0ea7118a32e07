/*
 * Opens the drawing book with chosen preferences and checks its locks, page turns, purchases and
 * the way into a picture. A purchase takes two steps: PurchaseItem() makes the offer and remembers
 * the key, then confirm() presses the popup's button, which charges the coins and opens the lock.
 * Results are read back from the preferences, the locks and popups, and the analytics records in
 * the transcript. Preferences are written before open(), except where a test changes the coins
 * between two presses.
 */
#include "../GameFixture.h"

#include "app/GameManager.h"
#include "app/LoadingScreen.h"
#include "economy/RewardedVideoScript.h"
#include "levels/drawing/Drawing.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <string>

using platform::Prefs;

namespace {

// The shipped drawing book with the preferences a test sets before it opens.
class DrawingBookTest : public GameFixture {
protected:
    // Resets GameManager first so that a picture chosen earlier cannot pass for this visit's
    // choice. Loading again replaces book and offer, so pointers copied from them before are
    // stale.
    Drawing* open() {
        GameManager::Reset();
        EXPECT_TRUE(engine->loadSceneNow("3.Drawing"));
        frames(2);
        book = engine->findObjectOfType<Drawing>();
        offer = engine->findObjectOfType<RewardedVideoScript>();
        return book;
    }
    // An unset lock reference counts as open.
    bool locked(const platform::Ref<platform::SceneObject>& lock) const { return lock && lock->activeSelf(); }
    // Clicks the button whether or not the popup is showing; tests use this to press a
    // confirmation that is already closed.
    void confirm() { offer->purchaseCoinButton->click(); }
    // Reports of a bought picture, each naming its key after two spaces.
    int unlockReports(const std::string& key = "") const {
        int n = 0;
        for (auto& e : engine->transcript().eventsOfType("analytics")) {
            // Other analytics events may lack this parameter, and the empty default keeps them out
            // of the count.
            std::string value = e["params"].value("UnlockItems", "");
            if (e["name"] == "Coins" && value.starts_with("  ") && (key.empty() || value == "  " + key)) ++n;
        }
        return n;
    }

    Drawing* book = nullptr;
    RewardedVideoScript* offer = nullptr;
};

TEST_F(DrawingBookTest, EachLockFollowsItsOwnKeyAndOnlyOneOpens) {
    // Stored values other than 1 (a 2 from a damaged store) keep the picture locked.
    for (int value : {0, 1, 2}) {
        Prefs::SetInt("CrocoDrawingUnlock", value);
        // The lion gets the opposite state of the others, so a lock reading a neighbour's key
        // would show. With value 2 the crocodile and the hen stay locked while the lion is open;
        // with value 1 it is the other way round.
        Prefs::SetInt("LionDrawingUnlock", value == 1 ? 0 : 1);
        Prefs::SetInt("MailHenDrawingUnlock", value);
        Prefs::SetInt("FlowerDrawingUnlock", value);
        ASSERT_TRUE(open());
        EXPECT_EQ(Prefs::GetInt("FlowerDrawingUnlock"), 1) << "the first picture is free on every visit";
        EXPECT_FALSE(locked(book->leftLock)) << value;
        EXPECT_EQ(locked(book->rightLock), value != 1) << value;
        book->Next();
        EXPECT_EQ(locked(book->leftLock), value == 1) << value;
        EXPECT_EQ(locked(book->rightLock), value != 1) << value;
    }
}

TEST_F(DrawingBookTest, SpreadsTurnOnlyForwardFromTheFirstAndBackFromTheSecond) {
    ASSERT_TRUE(open());
    // Joins the two page sprites' names, so "12" is the first spread and "34" the second.
    auto pages = [&] { return book->page1->sprite->name + book->page2->sprite->name; };
    EXPECT_EQ(pages(), "12");
    EXPECT_FALSE(book->previous->activeSelf());
    book->Previous();
    EXPECT_EQ(book->count, 0);
    EXPECT_EQ(pages(), "12");
    book->Next();
    EXPECT_EQ(pages(), "34");
    EXPECT_EQ(book->count, 1);
    EXPECT_FALSE(book->next->activeSelf());
    EXPECT_TRUE(book->previous->activeSelf());
    // Turning past the last spread leaves the pages as they are, just as Previous() does on the
    // first.
    book->Next();
    EXPECT_EQ(pages(), "34");
    book->Previous();
    EXPECT_EQ(pages(), "12");
    EXPECT_TRUE(book->next->activeSelf());
}

TEST_F(DrawingBookTest, ExactlyThePriceBuysThePictureOnceWithItsReportAndStars) {
    // The price is 150, so this purchase must leave exactly 0.
    Prefs::SetInt("Coins", 150);
    ASSERT_TRUE(open());
    book->Next();
    // The index counts pages within the open spread: 2 is the mail hen here but the crocodile on
    // the first spread.
    book->PurchaseItem(2);
    EXPECT_EQ(book->unlockItemName, "MailHenDrawingUnlock");
    EXPECT_TRUE(offer->purchaseConfirmationPopup->activeSelf());
    // One listener means one purchase per press; a second one would run the purchase again on the
    // same click.
    EXPECT_EQ(offer->purchaseCoinButton->listenerCount(), 1);
    confirm();
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);
    EXPECT_EQ(Prefs::GetInt("MailHenDrawingUnlock"), 1);
    EXPECT_EQ(Prefs::GetInt("LionDrawingUnlock"), 0);
    EXPECT_FALSE(locked(book->rightLock));
    EXPECT_TRUE(locked(book->leftLock));
    EXPECT_FALSE(offer->purchaseConfirmationPopup->activeSelf());
    EXPECT_TRUE(offer->starParticlesUnlocking->isPlaying());
    EXPECT_EQ(offer->starParticlesUnlocking->transform().position(), book->transform().position());
    EXPECT_EQ(unlockReports("MailHenDrawingUnlock"), 1);
    EXPECT_EQ(count("Parameter : 2"), 1);
    EXPECT_EQ(count("Purchasing item : MailHenDrawingUnlock"), 1);

    // A second press of the same confirmation charges nothing for the open picture.
    Prefs::SetInt("Coins", 500);
    confirm();
    EXPECT_EQ(Prefs::GetInt("Coins"), 500);
    EXPECT_EQ(unlockReports(), 1);

    // After the purchase the same page opens with its picture number.
    book->Page2Clicked();
    // The right page of the second spread is picture 4, counted across the whole book.
    EXPECT_EQ(GameManager::Instance().shapeSelection, 4);
    EXPECT_EQ(LoadingScreen::_sceneIndex, 7);
}

TEST_F(DrawingBookTest, OneCoinShortVibratesAndShowsTheNotEnoughPopupStoringNothing) {
    // One coin under the price, to pin the boundary from below.
    Prefs::SetInt("Coins", 149);
    ASSERT_TRUE(open());
    book->PurchaseItem(2);
    confirm();
    EXPECT_EQ(Prefs::GetInt("Coins"), 149);
    EXPECT_EQ(Prefs::GetInt("CrocoDrawingUnlock"), 0);
    EXPECT_EQ(device().vibrations(), 1);
    EXPECT_TRUE(offer->notEnoughCoinsPopup->activeSelf());
    EXPECT_TRUE(locked(book->rightLock));
    EXPECT_EQ(unlockReports(), 0);
}

TEST_F(DrawingBookTest, AConfirmationBuysOnlyThePictureItWasOfferedFor) {
    Prefs::SetInt("Coins", 1000);
    ASSERT_TRUE(open());
    // Offered the crocodile, closed; then the lion, confirmed.
    book->PurchaseItem(2);
    offer->NoPressed();
    book->Next();
    book->PurchaseItem(1);
    confirm();
    // One price is taken from 1000. Had the crocodile's closed offer still been attached to the
    // button, 700 would remain.
    EXPECT_EQ(Prefs::GetInt("Coins"), 850);
    EXPECT_EQ(Prefs::GetInt("LionDrawingUnlock"), 1);
    EXPECT_EQ(Prefs::GetInt("CrocoDrawingUnlock"), 0);

    // An index no lock offers leaves no earlier key behind to be charged for.
    book->PurchaseItem(2);
    offer->NoPressed();
    // The hen was offered just before, so a key left over from it would be bought by the confirm()
    // below; the emptied name prevents that.
    book->PurchaseItem(3);
    EXPECT_EQ(book->unlockItemName, "");
    EXPECT_FALSE(offer->purchaseConfirmationPopup->activeSelf());
    confirm();
    EXPECT_EQ(Prefs::GetInt("Coins"), 850);
    EXPECT_EQ(Prefs::GetInt("MailHenDrawingUnlock"), 0);
    // The single report is the lion's from above.
    EXPECT_EQ(unlockReports(), 1);
}

TEST_F(DrawingBookTest, TheFreePageOpensTheColouringSceneThroughTheLoadingScreen) {
    ASSERT_TRUE(open());
    book->Page1Clicked();
    EXPECT_EQ(GameManager::Instance().shapeSelection, 1);
    EXPECT_EQ(LoadingScreen::_sceneIndex, 7);
    // The click sets the target at once, while the scene itself changes when the next frame runs.
    frames(1);
    EXPECT_EQ(engine->activeSceneName(), "1.1.LoadingScreen");
}

}  // namespace
