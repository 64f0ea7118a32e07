/*
 * Exercises the classroom's spot-the-difference task, from drawing a page to finding its
 * differences or paying for hints. The fixture tests call buildPages first, which gives room three
 * synthetic pages, then ActiveOnePage, which sets activePage and generateDifferance. The item
 * helper reads through activePage, so it follows the latest draw. Clicks go straight to
 * CorrectDifferacneClicked with an item index, and the outcome is read from buttons, markers,
 * coins, sounds and analytics events. The last test needs no room: it writes a scene into a
 * temporary folder and runs the scene checker on it.
 */
#include "ClassroomFixture.h"

#include "platform/registry/loader/SceneFiles.h"
#include "platform/store/PreferenceStore.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using platform::Prefs;

namespace {

// Adds no state of its own; the helpers look at room and engine afresh on each call, so they can
// be used before and after a click without being refreshed.
class ClassRoomDifferenceTest : public ClassroomFixture {
protected:
    // Three pages (page → copy → item, each item with a hidden marker; the right marker blinks)
    // of `items` items each; item buttons start disabled and images take no touches.
    void buildPages(int items = 4) {
        buildController();
        room->differancePanel = make("DifferancePanel")->ref();
        room->hintIcon = make("HintIcon")->ref();
        SceneObject* burst = make("Particle_3");
        // With playOnAwake off, the one play counted when a page is completed can't come from the
        // object waking up.
        burst->addComponent<platform::ParticleSystem>()->playOnAwake = false;
        for (int p = 0; p < 3; ++p) {
            SceneObject* page = make("Page" + std::to_string(p), room->differancePanel.get());
            SceneObject* left = make("Left", page);
            SceneObject* right = make("Right", page);
            BookPage bookPage;
            bookPage.id = "page " + std::to_string(p);
            for (int i = 0; i < items; ++i) {
                MissingItemDetail item;
                item.id = "item " + std::to_string(i);
                item.l_Item = ref(itemImage("L" + std::to_string(i), left, false));
                item.r_Item = ref(itemImage("R" + std::to_string(i), right, true));
                bookPage.hideAbleItems.push_back(item);
            }
            room->pages.push_back(bookPage);
        }
        frames(1);
    }
    // Builds an item in its closed state, so an open item later must be the work of ActiveOnePage.
    // The marker is the item's first child, which marker() relies on; adding another child before
    // it would make that helper return the wrong object.
    platform::Image* itemImage(const std::string& name, SceneObject* copy, bool blinking) {
        platform::Image* item = image(name, copy);
        item->raycastTarget = false;
        item->gameObject().addComponent<platform::Button>()->setEnabled(false);
        platform::Image* marker = image("Marker", &item->gameObject(), false);
        if (blinking) marker->gameObject().addComponent<platform::Animation>()->clip = loopClip("Blink");
        return item;
    }
    // The cast has no range check, so a page must have been drawn first; a negative activePage
    // would become a huge index.
    BookPage& page() { return room->pages[static_cast<size_t>(room->activePage)]; }
    MissingItemDetail& item(int k) { return page().hideAbleItems[static_cast<size_t>(k)]; }
    // True when both copies have their button enabled and take touches. One flag off out of the
    // four is enough to make the item count as closed.
    static bool open(const MissingItemDetail& item) {
        return item.l_Item->getComponent<platform::Button>()->enabled() &&
               item.r_Item->getComponent<platform::Button>()->enabled() && item.l_Item->raycastTarget &&
               item.r_Item->raycastTarget;
    }
    static SceneObject& marker(const platform::Ref<platform::Image>& image) {
        return image->transform().child(0)->gameObject();
    }
    // An active marker isn't enough, because a found difference also shows its marker, with the
    // animation stopped. Requiring both tells a hint from a find.
    bool hintBlinking(int k) {
        auto& m = marker(item(k).r_Item);
        return m.activeSelf() && m.getComponent<platform::Animation>()->isPlaying();
    }
    // Events without a HintPurchase parameter fall back to an empty string and aren't counted. The
    // spaces around the text are part of the match.
    int hintReports() {
        int n = 0;
        for (auto& e : engine->transcript().eventsOfType("analytics"))
            if (e["name"] == "Coins" && e["params"].value("HintPurchase", "") == " Hint Used ") ++n;
        return n;
    }
};

TEST_F(ClassRoomDifferenceTest, OnePageOpensWithThreeDistinctDifferences) {
    buildPages(5);
    std::set<int> pagesSeen;
    // The same room is redrawn for 30 seeds, so a page that comes up again must also have lost the
    // open items of its earlier draw.
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        engine->random().seed(seed);
        room->ActiveOnePage();
        pagesSeen.insert(room->activePage);
        // Two parents up from an item image lies its page: item, then the Left copy, then the page
        // object.
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(room->pages[static_cast<size_t>(p)]
                          .hideAbleItems[0]
                          .l_Item->transform()
                          .parent()
                          ->parent()
                          ->gameObject()
                          .activeSelf(),
                      p == room->activePage);
        ASSERT_EQ(room->generateDifferance.size(), 3u);
        ASSERT_EQ(std::set<int>(room->generateDifferance.begin(), room->generateDifferance.end()).size(), 3u);
        for (int k = 0; k < 5; ++k) {
            bool chosen = std::count(room->generateDifferance.begin(), room->generateDifferance.end(), k) == 1;
            EXPECT_EQ(open(item(k)), chosen);
            // A chosen item's right image turns fully transparent, which is the visible
            // difference; the other items stay opaque.
            EXPECT_FLOAT_EQ(item(k).r_Item->color.a, chosen ? 0.f : 1.f);
        }
    }
    EXPECT_EQ(pagesSeen.size(), 3u);
}

TEST_F(ClassRoomDifferenceTest, EachDifferenceCountsOnceFromEitherCopyAndTheThirdCompletes) {
    buildPages();
    room->ActiveOnePage();
    // A copy keeps the drawn order for the checks below, whatever the clicks do to the room's own
    // list.
    const auto order = room->generateDifferance;
    // With four items and three drawn, exactly one is left over: a draw of 0, 2 and 3 gives 1.
    const int notChosen = [&] {
        for (int k = 0; k < 4; ++k)
            if (std::count(order.begin(), order.end(), k) == 0) return k;
        return -1;
    }();
    room->CorrectDifferacneClicked(notChosen);
    EXPECT_EQ(room->correct_diff_count, 0);

    room->CorrectDifferacneClicked(order[0]);
    // The repeated click must change nothing: the count stays at 1 and the celebrate sound is
    // heard once.
    room->CorrectDifferacneClicked(order[0]);
    EXPECT_EQ(room->correct_diff_count, 1);
    EXPECT_FALSE(open(item(order[0])));
    EXPECT_TRUE(marker(item(order[0]).l_Item).activeSelf());
    SceneObject& right = marker(item(order[0]).r_Item);
    EXPECT_TRUE(right.activeSelf());
    EXPECT_FALSE(right.getComponent<platform::Animation>()->isPlaying());
    EXPECT_EQ(right.transform().localScale(), glm::vec3(0.7f, 0.7f, 0.f));
    EXPECT_TRUE(shown(room->hintIcon));
    EXPECT_EQ(plays("SoundManager", "celebrate"), 1);

    room->CorrectDifferacneClicked(order[1]);
    EXPECT_FALSE(shown(room->next));
    room->CorrectDifferacneClicked(order[2]);
    EXPECT_EQ(room->correct_diff_count, 3);
    EXPECT_TRUE(shown(room->next));
    EXPECT_FALSE(shown(room->hintIcon));
    EXPECT_EQ(particlePlays("Particle_3"), 1);
}

// Exactly the price is enough; a coin less vibrates and opens the not-enough popup.
TEST_F(ClassRoomDifferenceTest, HintCostsTwentyCoinsAndBlinksTheFirstUnfoundDifference) {
    buildPages();
    room->ActiveOnePage();
    const auto order = room->generateDifferance;
    room->HintBtnClicked();
    EXPECT_TRUE(shown(offer->hintPopup));

    Prefs::SetInt("Coins", 19);
    room->PurchaseHint();
    EXPECT_EQ(Prefs::GetInt("Coins"), 19);
    EXPECT_EQ(device().vibrations(), 1);
    EXPECT_TRUE(shown(offer->notEnoughCoinsPopup));
    EXPECT_FALSE(shown(offer->hintPopup));
    // A refused purchase must leave the marker hidden, or the player would get the hint for free.
    EXPECT_FALSE(marker(item(order[0]).r_Item).activeSelf());
    EXPECT_EQ(hintReports(), 0);

    Prefs::SetInt("Coins", 20);
    room->HintBtnClicked();
    room->PurchaseHint();
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);
    EXPECT_FALSE(shown(offer->hintPopup));
    EXPECT_FALSE(shown(offer->notEnoughCoinsPopup));
    EXPECT_FALSE(shown(room->hintIcon));
    EXPECT_TRUE(hintBlinking(order[0]));
    EXPECT_EQ(hintReports(), 1);

    // Another difference found: the hinted one is still the first unfound, so it is hinted again.
    room->CorrectDifferacneClicked(order[1]);
    EXPECT_TRUE(shown(room->hintIcon));
    // Forty coins pay for the two purchases that follow: 40 to 20 for the repeated hint, then 20
    // to 0 for the next one. With the first purchase that makes three reports.
    Prefs::SetInt("Coins", 40);
    room->PurchaseHint();
    EXPECT_TRUE(hintBlinking(order[0]));
    EXPECT_FALSE(hintBlinking(order[2]));
    // Found at last, the marker stops blinking and the next hint moves on.
    room->CorrectDifferacneClicked(order[0]);
    EXPECT_FALSE(marker(item(order[0]).r_Item).getComponent<platform::Animation>()->isPlaying());
    room->PurchaseHint();
    EXPECT_TRUE(hintBlinking(order[2]));
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);
    EXPECT_EQ(hintReports(), 3);
}

TEST_F(ClassRoomDifferenceTest, HintWithNothingLeftToFindChargesNothing) {
    buildPages();
    room->ActiveOnePage();
    // The loop walks a copy, so a click that altered generateDifferance couldn't upset the
    // iteration.
    for (int k : std::vector<int>(room->generateDifferance)) room->CorrectDifferacneClicked(k);
    Prefs::SetInt("Coins", 100);
    // The popup is opened by hand so that its closing can be observed even though nothing is
    // bought.
    offer->hintPopup->setActive(true);
    room->PurchaseHint();
    EXPECT_EQ(Prefs::GetInt("Coins"), 100);
    EXPECT_EQ(hintReports(), 0);
    EXPECT_FALSE(shown(offer->hintPopup));
    EXPECT_FALSE(shown(room->hintIcon));
}

// A second difference task in one visit draws afresh and can be completed again.
TEST_F(ClassRoomDifferenceTest, SecondTaskInOneVisitStartsFresh) {
    // Three items per page means that each draw takes all of them, so the second task reuses the
    // same indexes even on another page.
    buildPages(3);
    room->ActiveOnePage();
    for (int k : std::vector<int>(room->generateDifferance)) room->CorrectDifferacneClicked(k);
    const int firstPage = room->activePage;
    const auto firstOrder = room->generateDifferance;
    // Hidden by hand, so that the final check proves the second completion showed it again.
    room->next->setActive(false);
    room->ActiveOnePage();
    EXPECT_EQ(room->correct_diff_count, 0);
    ASSERT_EQ(room->generateDifferance.size(), 3u);
    // The first picture is put back as it was, wherever the new differences fall.
    if (room->activePage != firstPage) {
        for (int k : firstOrder) {
            const auto& old = room->pages[static_cast<size_t>(firstPage)].hideAbleItems[static_cast<size_t>(k)];
            EXPECT_FALSE(marker(old.r_Item).activeSelf());
            EXPECT_FALSE(marker(old.l_Item).activeSelf());
            EXPECT_FLOAT_EQ(old.r_Item->color.a, 1.f);
            EXPECT_FALSE(old.r_Item->getComponent<platform::Button>()->enabled());
        }
    }
    for (int k : std::vector<int>(room->generateDifferance)) {
        EXPECT_TRUE(open(item(k)));
        EXPECT_FALSE(marker(item(k).r_Item).activeSelf());
        room->CorrectDifferacneClicked(k);
    }
    EXPECT_EQ(room->correct_diff_count, 3);
    EXPECT_TRUE(shown(room->next));
}

// A page with fewer items than differences makes as many as it has, and completes with them.
TEST_F(ClassRoomDifferenceTest, SmallPagesGiveFewerDifferencesAndStillComplete) {
    for (int items : {2, 1, 0}) {
        SCOPED_TRACE(std::to_string(items) + " items");
        // The old engine is destroyed before SetUp runs again, so each size starts without the
        // pages of the round before.
        engine.reset();
        SetUp();
        buildPages(items);
        room->ActiveOnePage();
        ASSERT_EQ(room->generateDifferance.size(), static_cast<size_t>(items));
        // Plain indexes work here because a page of at most two items has all of them drawn. With
        // no items there is no click, so the page never completes and next stays hidden.
        for (int k = 0; k < items; ++k) room->CorrectDifferacneClicked(k);
        EXPECT_EQ(shown(room->next), items > 0);
    }
}

TEST(ClassRoomCheckTest, CheckWarnsAboutAPageWithFewerThanThreeItemsAndStillPasses) {
    // This test doesn't use the fixture, so it registers the component types itself before the
    // checker meets ClassRoom in the scene.
    platform::registerEngineComponents(platform::Registry::global());
    registerGameComponents(platform::Registry::global());
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("lh_classroom_check_" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "assets" / "art");
    {
        // The inner block closes the stream, so the whole text is on disk before the checker reads
        // it. The line breaks in the text matter: the short page sits on the fifth line, which the
        // expected warning names.
        std::ofstream f(dir / "scenes" / "Tiny.json");
        f << "{\"name\": \"Tiny\", \"objects\": [\n"
             " {\"name\": \"GameController\", \"components\": [\n"
             "  {\"type\": \"ClassRoom\", \"pages\": [\n"
             "   {\"id\": \"full\", \"hideAbleItems\": [{\"id\": \"a\"}, {\"id\": \"b\"}, {\"id\": \"c\"}]},\n"
             "   {\"id\": \"short\", \"hideAbleItems\": [{\"id\": \"a\"}, {\"id\": \"b\"}]}]}]}]}\n";
    }
    std::ostringstream out;
    int rc = platform::checkScenes(dir.string(), {}, out);
    // The folder is removed before the checks, which need just the return code and the captured
    // output.
    fs::remove_all(dir);
    EXPECT_EQ(rc, 0) << out.str();
    EXPECT_NE(out.str().find("Tiny.json:5: warning: ClassRoom.pages[1] ('short') has 2 hideable items"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("pages[0]"), std::string::npos) << out.str();
}

}  // namespace
