/*
 * Drives the classroom's activities: an arithmetic quiz, a find-the-difference picture and a
 * matching panel. SelectionActivated opens them in turn by the static nextTerm. For the quiz,
 * SelectedAge sets the age, Init clears the marks and picks the number range, and ShowQuestion and
 * AnswerClicked then alternate until ten questions are done. For the picture, ActiveOnePage
 * chooses a page, HideItemToCreateDifferance draws the differences and CorrectDifferacneClicked
 * ticks them off, while PurchaseHint can reveal one for coins.
 */
#include "levels/classroom/ClassRoom.h"

#include "app/MainMenu.h"
#include "audio/SoundManager_Own.h"
#include "economy/CoinSystem.h"
#include "economy/RewardedVideoScript.h"
#include "levels/classroom/SceneLookup.h"
#include "minigames/WinCelebration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/media/Animation.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Sprite.h"
#include "platform/store/PreferenceStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AnalyticsReporter.h"

#include <algorithm>
#include <cstdio>
#include <string>

using platform::Ref;
using platform::SceneObject;

// These three are static so that progress through the activities carries on when the scene is
// loaded again and a new ClassRoom is made.
int ClassRoom::thinkBubbleCounter = 0;
int ClassRoom::mySelectionCounter = 0;
int ClassRoom::nextTerm = 0;

namespace {

// finalAnswers grows by one per question and is compared with this limit. The log line at the end
// of the quiz writes the 10 out separately.
constexpr int kQuestions = 10;
constexpr int kHintPrice = 20;
// The upper limit per page; kWantedDifferences in BookPage.cpp warns about pages that cannot reach
// it.
constexpr int kDifferences = 3;

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void setActive(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.get()) o->setActive(active);
}

template <class C>
void setActive(const Ref<C>& component, bool active) {
    if (C* c = component.get()) c->gameObject().setActive(active);
}

// The marker an item image carries as its first child.
SceneObject* markerOf(const platform::Image* item) {
    // A null image or one without children gives null, and callers skip the marker in that case.
    if (!item) return nullptr;
    platform::Transform* child = item->transform().child(0);
    return child ? &child->gameObject() : nullptr;
}

void setItemButton(platform::Image* item, bool enabled) {
    if (!item) return;
    // Button and raycastTarget change together, so a disabled item does not catch touches either.
    // The button's enabled state is also the record of what is still to be found, which itemOpen
    // reads.
    if (auto* button = item->getComponent<platform::Button>()) button->setEnabled(enabled);
    item->raycastTarget = enabled;
}

bool itemOpen(const MissingItemDetail& item) {
    const platform::Image* r = item.r_Item.get();
    // Only the right image is asked, as both sides are switched together. An item whose right
    // image has no Button can therefore be neither found nor hinted at.
    const platform::Button* button = r ? r->getComponent<platform::Button>() : nullptr;
    return button && button->enabled();
}

SoundManager_Own* sounds() { return SoundManager_Own::Instance.get(); }

std::string vectorText(const glm::vec3& v) {
    char buf[96];
    // snprintf cuts the text at the buffer's size instead of writing past it. Ordinary values come
    // out like (1.00, -2.50, 0.00).
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

}  // namespace

// Null when this scene has no such controller, so each caller tests the result.
RewardedVideoScript* ClassRoom::rewardedVideo() { return findInOwnScene<RewardedVideoScript>(*this); }

void ClassRoom::Start() {
    if (levelFlow) ActivateThinkBubble();
}

void ClassRoom::Update() {
    // A positioning aid that logs on every update while printPos is on. If local and world are
    // both set, local wins.
    if (!printPos || !positionObj) return;
    if (local)
        platform::Log::info(vectorText(positionObj->transform().localPosition()));
    else if (world)
        platform::Log::info(vectorText(positionObj->transform().position()));
}

void ClassRoom::ActivateThinkBubble() {
    // The counter flips between 0 and 1 with each call, so the two bubbles take turns growing to
    // full size.
    const Ref<SceneObject>& bubble = thinkBubbleCounter == 0 ? thinkBubble1 : thinkBubble2;
    if (thinkBubbleCounter == 0 || thinkBubbleCounter == 1)
        if (SceneObject* b = bubble.get()) platform::tween::scale(b, glm::vec3(1.f), 1.f);

    mySelectionCounter += 1;
    // Counting from zero, the first two calls only show a bubble; the third, fifth, seventh and so
    // on also offer the next selection.
    if (mySelectionCounter > 1 && mySelectionCounter % 2 == 1) {
        setActive(next_mainMenuSelection, true);
        // The kitchen is unlocked once. Later rounds find the stored 1 and skip the popup.
        if (platform::Prefs::GetInt("Unlock_Kitchen") != 1) {
            platform::Prefs::SetInt("Unlock_Kitchen", 1);
            platform::Log::error("Unlock Kitchen Scene");
            if (RewardedVideoScript* offer = rewardedVideo()) {
                setActive(offer->levelUnlockPopup, true);
                // The popup belongs to the shared offer controller, and its video button is hidden
                // for this use.
                setActive(offer->videoAdButton, false);
            }
        }
    }

    thinkBubbleCounter += 1;
    if (thinkBubbleCounter > 1) thinkBubbleCounter = 0;
}

void ClassRoom::SelectionActivated() {
    if (SoundManager_Own* s = sounds()) s->Click_s();
    // The term steps through 0, 1, 2 and back to 0: age choice leading to the quiz, then
    // differences, then matching. Each case switches on its own panel and switches off the other
    // three.
    switch (nextTerm) {
        case 0:
            setActive(agePanel, true);
            setActive(questionPanel, false);
            setActive(differancePanel, false);
            setActive(matchPanel, false);
            break;
        case 1:
            setActive(differancePanel, true);
            setActive(agePanel, false);
            setActive(questionPanel, false);
            setActive(matchPanel, false);
            // Called after its panel has been made active; it draws a fresh page on every visit.
            ActiveOnePage();
            break;
        case 2:
            setActive(matchPanel, true);
            setActive(differancePanel, false);
            setActive(agePanel, false);
            setActive(questionPanel, false);
            break;
        default:
            platform::Log::info("Selection Not Matched");
            break;
    }
    nextTerm += 1;
    // Wraps for the next selection. The value left here is used by the next call, even from a
    // ClassRoom created later.
    if (nextTerm > 2) nextTerm = 0;
    // Hidden until ActivateThinkBubble reaches an odd count again.
    setActive(next_mainMenuSelection, false);
}

void ClassRoom::SelectedAge(int ind) {
    if (SoundManager_Own* s = sounds()) s->Click_s();
    // Any value other than 1 or 2 plays the click and changes nothing. The choice is kept in
    // MainMenu, where Init reads it.
    if (ind == 1) {
        MainMenu::selectedAge = 1;
        setActive(ageSelectionTick1, true);
        setActive(ageSelectionTick2, false);
    } else if (ind == 2) {
        MainMenu::selectedAge = 2;
        setActive(ageSelectionTick1, false);
        setActive(ageSelectionTick2, true);
    }
}

void ClassRoom::Init() {
    setActive(agePanel, false);
    setActive(questionPanel, true);
    // The bound is exclusive: age choice 1 draws operands from 1 to 5, and every other value,
    // including no choice made, draws from 1 to 15.
    maxRange = MainMenu::selectedAge == 1 ? 6 : 16;
    // A quiz opened again in the same visit starts from question 1 with clean marks.
    finalAnswers.clear();
    correct_ans_count = 0;
    for (const Ref<platform::Image>& mark : result) {
        if (platform::Image* m = mark.get()) {
            // Every mark starts as a tick, so a right answer only has to show it; AnswerClicked
            // changes the sprite for a wrong one.
            m->sprite = tick;
            m->gameObject().setActive(false);
        }
    }
    // Saves the four places between which ShowQuestion shuffles the answers. On a second Init the
    // texts may already be shuffled, but with all four present they still stand on the same four
    // places, only in another order.
    TexPos.resize(4, glm::vec3(0.f));
    for (size_t j = 0; j < TexPos.size() && j < OptionsToShow.size(); ++j)
        if (platform::Text* option = OptionsToShow[j].get()) TexPos[j] = option->transform().position();
    ShowQuestion();
}

void ClassRoom::ShowQuestion() {
    platform::Random& random = engine().random();
    random1 = random.rangeExclusive(1, maxRange);
    random2 = random.rangeExclusive(1, maxRange);
    std::string op;
    // Subtraction is used only when the result is positive, so no answer is zero or negative: 5
    // and 2 give 5 - 2 = 3, 2 and 5 give 2 + 5 = 7, and the equal pair 3 and 3 gives 3 + 3 = 6.
    if (random1 - random2 > 0) {
        ans = random1 - random2;
        op = " - ";
    } else {
        ans = random1 + random2;
        op = " + ";
    }
    if (platform::Text* q = questionToShow.get())
        q->text = std::to_string(random1) + op + std::to_string(random2) + " =  ? ";
    // The size of this list is the number of the current question, which AnswerClicked uses to
    // pick the mark and to see when the quiz ends.
    finalAnswers.push_back(ans);

    options.clear();
    // The right answer is always entry 0, and AnswerClicked relies on that.
    options.push_back(ans);
    for (int i = 0; i < 3; ++i) {
        // Redraws until the number is new. This needs three values besides the answer in 1 to
        // maxRange - 1, so maxRange must be at least 5 or the loop could run forever; Init's 6
        // leaves at least four.
        do {
            random3 = random.rangeExclusive(1, maxRange);
        } while (contains(options, random3));
        options.push_back(random3);
    }

    // Builds a random order of the slots 0 to 3 by redrawing repeats. With myList = {2, 0, 3, 1}
    // the right answer, text 0, moves to place 2.
    myList.clear();
    for (int i = 0; i < 4; ++i) {
        int slot;
        do {
            slot = random.rangeExclusive(0, 4);
        } while (contains(myList, slot));
        myList.push_back(slot);
    }

    for (size_t k = 0; k < 4 && k < OptionsToShow.size(); ++k) {
        platform::Text* option = OptionsToShow[k].get();
        if (!option) continue;
        // Each text keeps its option index and only its position changes, so a click on text 0
        // means the right answer wherever it stands.
        option->text = std::to_string(options[k]);
        size_t slot = static_cast<size_t>(myList[k]);
        if (slot < TexPos.size()) option->transform().setPosition(TexPos[slot]);
    }
    OptionBtnStatus(true);
    // Text 0 carries the right answer, so this animation plays on it until AnswerClicked stops it.
    if (!OptionsToShow.empty() && OptionsToShow[0])
        if (auto* anim = OptionsToShow[0]->getComponent<platform::Animation>()) anim->Play();
}

void ClassRoom::AnswerClicked(int ind) {
    const size_t n = finalAnswers.size();
    // No question is showing before Init.
    if (n == 0) return;
    if (!OptionsToShow.empty() && OptionsToShow[0])
        if (auto* anim = OptionsToShow[0]->getComponent<platform::Animation>()) anim->Stop();

    // Marks are indexed from 0 and questions counted from 1, so question 3 uses result[2]. With
    // fewer marks than questions the later answers simply show none.
    platform::Image* mark = n <= result.size() ? result[n - 1].get() : nullptr;
    // Index 0 is the right answer, as ShowQuestion always puts it first in options.
    if (ind != 0) {
        platform::Log::info("Sorry Wrong Answer");
        if (mark) mark->sprite = cross;
        engine().get<platform::Device>().vibrate();
        if (auto* wrong = getComponent<platform::AudioSource>()) wrong->Play();
    } else {
        platform::Log::info("Right Answer");
        correct_ans_count += 1;
        if (platform::ParticleSystem* p = _particle.get()) p->Play();
        if (SoundManager_Own* s = sounds()) s->Celebration_s();
    }
    if (mark) mark->gameObject().setActive(true);
    // The buttons must go off before ShowQuestion runs, since that turns them on again for the new
    // question. After the last question they stay off.
    OptionBtnStatus(false);

    // The tenth answer arrives with n = 10, so no eleventh question is drawn and the result panel
    // replaces the quiz.
    if (n < static_cast<size_t>(kQuestions)) {
        ShowQuestion();
    } else {
        setActive(questionPanel, false);
        setActive(resultPanel, true);
        platform::Log::error("Question Completed Result Time : " + std::to_string(correct_ans_count) + "  /   10");
    }
}

void ClassRoom::OptionBtnStatus(bool active) {
    for (const Ref<platform::Text>& option : OptionsToShow)
        if (platform::Text* t = option.get())
            if (auto* button = t->getComponent<platform::Button>()) button->setEnabled(active);
}

void ClassRoom::ActiveOnePage() {
    // A second difference task in one visit starts over: the earlier differences are put back
    // as they were in the scene before new ones are drawn.
    if (activePage >= 0 && activePage < static_cast<int>(pages.size())) {
        BookPage& old = pages[static_cast<size_t>(activePage)];
        // The indices in this list belong to the old page, so the clean-up has to finish before
        // activePage is drawn again and the list cleared.
        for (int k : generateDifferance) {
            if (k < 0 || k >= static_cast<int>(old.hideAbleItems.size())) continue;
            MissingItemDetail& item = old.hideAbleItems[static_cast<size_t>(k)];
            for (platform::Image* image : {item.l_Item.get(), item.r_Item.get()}) {
                setItemButton(image, false);
                if (SceneObject* marker = markerOf(image)) {
                    // A hint may have left this marker blinking, so its animation is stopped
                    // before the marker is hidden.
                    if (auto* anim = marker->getComponent<platform::Animation>()) anim->Stop();
                    marker->setActive(false);
                }
            }
            if (platform::Image* r = item.r_Item.get()) r->color.a = 1.f;
        }
    }
    generateDifferance.clear();
    correct_diff_count = 0;

    if (pages.empty()) return;
    // The earlier page is not excluded, so the same picture can come up twice in a row.
    activePage = engine().random().rangeExclusive(0, static_cast<int>(pages.size()));
    auto pageRoot = [](const BookPage& page) -> SceneObject* {
        if (page.hideAbleItems.empty() || !page.hideAbleItems[0].l_Item) return nullptr;
        // The first item's left image sits in one copy of the picture, and that copy's parent is
        // the root holding both. A page without items, or without that image, has no root here and
        // its visibility is left alone.
        platform::Transform* copy = page.hideAbleItems[0].l_Item->transform().parent();
        platform::Transform* root = copy ? copy->parent() : nullptr;
        return root ? &root->gameObject() : nullptr;
    };
    // All roots are hidden before the chosen one is shown; the other way round, this loop would
    // hide the new page again.
    for (const BookPage& page : pages)
        if (SceneObject* root = pageRoot(page)) root->setActive(false);
    if (SceneObject* root = pageRoot(pages[static_cast<size_t>(activePage)])) root->setActive(true);
    HideItemToCreateDifferance();
}

void ClassRoom::HideItemToCreateDifferance() {
    // Indices are appended to generateDifferance, so the list has to be empty on entry;
    // ActiveOnePage clears it just before the call.
    if (activePage < 0 || activePage >= static_cast<int>(pages.size())) return;
    BookPage& page = pages[static_cast<size_t>(activePage)];
    const int n = static_cast<int>(page.hideAbleItems.size());
    // A page with fewer items than differences gives as many distinct ones as it has.
    const int wanted = std::min(kDifferences, n);
    platform::Random& random = engine().random();
    if (wanted > 0) generateDifferance.push_back(random.rangeInclusive(0, n - 1));
    while (static_cast<int>(generateDifferance.size()) < wanted) {
        do {
            random4 = random.rangeInclusive(0, n - 1);
        } while (contains(generateDifferance, random4));
        generateDifferance.push_back(random4);
    }
    for (int k : generateDifferance) {
        MissingItemDetail& item = page.hideAbleItems[static_cast<size_t>(k)];
        // The item vanishes from the right picture only, through zero alpha. Its object stays
        // active, and its first child is the marker shown once the item is found.
        if (platform::Image* r = item.r_Item.get()) r->color = platform::Color(1.f, 1.f, 1.f, 0.f);
        // Both sides become clickable, so the player may tap either picture. From here on the item
        // counts as still to be found.
        setItemButton(item.r_Item.get(), true);
        setItemButton(item.l_Item.get(), true);
    }
}

void ClassRoom::CorrectDifferacneClicked(int ind) {
    if (activePage < 0 || activePage >= static_cast<int>(pages.size())) return;
    BookPage& page = pages[static_cast<size_t>(activePage)];
    // ind is the position in the page's hideAbleItems, not in the list of drawn differences.
    if (ind < 0 || ind >= static_cast<int>(page.hideAbleItems.size())) return;
    MissingItemDetail& item = page.hideAbleItems[static_cast<size_t>(ind)];
    // The item's buttons are its "still to find" state: an item that is not a difference, or
    // one found already, never counts.
    if (!itemOpen(item)) return;

    correct_diff_count += 1;
    // Closing both sides at once means a later tap on the other picture does not count the same
    // difference again.
    setItemButton(item.r_Item.get(), false);
    setItemButton(item.l_Item.get(), false);
    SceneObject* rightMarker = markerOf(item.r_Item.get());
    if (rightMarker) rightMarker->setActive(true);
    if (SceneObject* leftMarker = markerOf(item.l_Item.get())) leftMarker->setActive(true);
    if (rightMarker) {
        // A hint may have stopped mid-blink, so the animation is ended first and then colour and
        // scale are set to fixed values.
        if (auto* anim = rightMarker->getComponent<platform::Animation>()) anim->Stop();
        if (auto* image = rightMarker->getComponent<platform::Image>()) image->color = platform::Color(1, 1, 1, 1);
        rightMarker->transform().setLocalScale(glm::vec3(0.7f, 0.7f, 0.f));
    }
    if (SoundManager_Own* s = sounds()) s->Celebration_s();

    // Compared with the number actually drawn, not with 3, so a page with two items is finished
    // after two finds.
    if (correct_diff_count >= static_cast<int>(generateDifferance.size())) {
        setActive(hintIcon, false);
        setActive(next, true);
        if (SceneObject* burst = findInOwnScene(*this, "Particle_3"))
            if (auto* p = burst->getComponent<platform::ParticleSystem>()) p->Play();
    } else {
        // ShowHint hid the icon; it returns after a find while differences remain.
        setActive(hintIcon, true);
    }
}

void ClassRoom::HintBtnClicked() {
    // Only opens the popup. The coins are dealt with in PurchaseHint.
    if (RewardedVideoScript* offer = rewardedVideo()) setActive(offer->hintPopup, true);
}

const MissingItemDetail* ClassRoom::firstUnfoundDifference() const {
    if (activePage < 0 || activePage >= static_cast<int>(pages.size())) return nullptr;
    const BookPage& page = pages[static_cast<size_t>(activePage)];
    // Goes in the order of drawing: with {4, 1, 3} and item 4 already found, item 1 is returned.
    // The pointer refers into pages and holds only as long as that list is not changed.
    for (int k : generateDifferance) {
        if (k < 0 || k >= static_cast<int>(page.hideAbleItems.size())) continue;
        const MissingItemDetail& item = page.hideAbleItems[static_cast<size_t>(k)];
        if (itemOpen(item)) return &item;
    }
    return nullptr;
}

void ClassRoom::PurchaseHint() {
    RewardedVideoScript* offer = rewardedVideo();
    // Nothing left to point at: the hint would be paid for and show nothing.
    if (!firstUnfoundDifference()) {
        if (offer) offer->NoPressed();
        return;
    }
    CoinSystem* wallet = CoinSystem::instance.get();
    // A missing wallet is treated like too few coins: the device vibrates and no hint is shown.
    if (wallet && wallet->CanPurchaseItem(kHintPrice)) {
        if (offer) offer->NoPressed();
        ShowHint();
        AnalyticsReporter::EventReport(analyticsScenes::Coins, analyticsGameEvents::HintPurchase, " Hint Used ");
    } else {
        engine().get<platform::Device>().vibrate();
        if (offer) offer->ActivateNotEnoughPopup();
    }
}

void ClassRoom::ShowHint() {
    // Hidden until the next correct find, so a second hint is not offered while this one is still
    // showing.
    setActive(hintIcon, false);
    const MissingItemDetail* item = firstUnfoundDifference();
    if (!item) return;
    // Only the right marker blinks. The item's buttons stay enabled, so a hinted item still has to
    // be tapped, and another hint before that would point to the same one.
    if (SceneObject* marker = markerOf(item->r_Item.get())) {
        marker->setActive(true);
        if (auto* anim = marker->getComponent<platform::Animation>()) anim->Play();
    }
}

void ClassRoom::Register(platform::Registry& registry) {
    // The pages field below is made of BookPage records, so their description is registered first.
    BookPage::Register(registry);
    // The names are plain strings and must be kept in step by hand: checkPages in BookPage.cpp
    // looks for "ClassRoom" and "pages" in the scene files, so renaming either here alone would
    // silence its warnings.
    registry.component<ClassRoom>("ClassRoom")
        .field("questionPanel", &ClassRoom::questionPanel)
        .field("differancePanel", &ClassRoom::differancePanel)
        .field("matchPanel", &ClassRoom::matchPanel)
        .field("agePanel", &ClassRoom::agePanel)
        .field("resultPanel", &ClassRoom::resultPanel)
        .field("thinkBubble1", &ClassRoom::thinkBubble1)
        .field("thinkBubble2", &ClassRoom::thinkBubble2)
        .field("questionToShow", &ClassRoom::questionToShow)
        .field("OptionsToShow", &ClassRoom::OptionsToShow)
        .field("ageSelectionTick1", &ClassRoom::ageSelectionTick1)
        .field("ageSelectionTick2", &ClassRoom::ageSelectionTick2)
        .field("result", &ClassRoom::result)
        .field("tick", &ClassRoom::tick)
        .field("cross", &ClassRoom::cross)
        .member("maxRange", &ClassRoom::maxRange)
        .member("random1", &ClassRoom::random1)
        .member("random2", &ClassRoom::random2)
        .member("random3", &ClassRoom::random3)
        .member("ans", &ClassRoom::ans)
        .member("TexPos", &ClassRoom::TexPos)
        .member("finalAnswers", &ClassRoom::finalAnswers)
        .member("options", &ClassRoom::options)
        .member("myList", &ClassRoom::myList)
        .member("correct_ans_count", &ClassRoom::correct_ans_count)
        .field("pages", &ClassRoom::pages)
        .member("random4", &ClassRoom::random4)
        .member("correct_diff_count", &ClassRoom::correct_diff_count)
        .member("activePage", &ClassRoom::activePage)
        .member("generateDifferance", &ClassRoom::generateDifferance)
        .field("hintIcon", &ClassRoom::hintIcon)
        .field("tutorial", &ClassRoom::tutorial)
        .field("controllers_matching", &ClassRoom::controllers_matching)
        .field("_particle", &ClassRoom::_particle)
        .field("next", &ClassRoom::next)
        .field("next_mainMenuSelection", &ClassRoom::next_mainMenuSelection)
        .field("levelFlow", &ClassRoom::levelFlow)
        .field("positionObj", &ClassRoom::positionObj)
        .field("printPos", &ClassRoom::printPos)
        .field("local", &ClassRoom::local)
        .field("world", &ClassRoom::world)
        .statik("thinkBubbleCounter", &ClassRoom::thinkBubbleCounter)
        .statik("mySelectionCounter", &ClassRoom::mySelectionCounter)
        .statik("nextTerm", &ClassRoom::nextTerm)
        .method("ActivateThinkBubble", &ClassRoom::ActivateThinkBubble)
        .method("SelectionActivated", &ClassRoom::SelectionActivated)
        .method("SelectedAge", &ClassRoom::SelectedAge)
        .method("Init", &ClassRoom::Init)
        .method("ShowQuestion", &ClassRoom::ShowQuestion)
        .method("AnswerClicked", &ClassRoom::AnswerClicked)
        .method("OptionBtnStatus", &ClassRoom::OptionBtnStatus)
        .method("ActiveOnePage", &ClassRoom::ActiveOnePage)
        .method("HideItemToCreateDifferance", &ClassRoom::HideItemToCreateDifferance)
        .method("CorrectDifferacneClicked", &ClassRoom::CorrectDifferacneClicked)
        .method("HintBtnClicked", &ClassRoom::HintBtnClicked)
        .method("PurchaseHint", &ClassRoom::PurchaseHint)
        .method("ShowHint", &ClassRoom::ShowHint);
}
