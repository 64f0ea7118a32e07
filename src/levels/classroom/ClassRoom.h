#pragma once

#include "levels/classroom/BookPage.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace platform {
class Registry;
class Text;
class Image;
class Sprite;
class ParticleSystem;
}  // namespace platform

class RewardedVideoScript;

// The classroom: a think bubble per visit, then the next of three tasks (the arithmetic quiz,
// find the difference, matching by drawn lines). The quiz ends in the report card.
class ClassRoom : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> questionPanel;
    platform::Ref<platform::SceneObject> differancePanel;
    platform::Ref<platform::SceneObject> matchPanel;
    platform::Ref<platform::SceneObject> agePanel;
    platform::Ref<platform::SceneObject> resultPanel;
    platform::Ref<platform::SceneObject> thinkBubble1;
    platform::Ref<platform::SceneObject> thinkBubble2;
    platform::Ref<platform::Text> questionToShow;
    std::vector<platform::Ref<platform::Text>> OptionsToShow;
    platform::Ref<platform::Image> ageSelectionTick1;
    platform::Ref<platform::Image> ageSelectionTick2;
    std::vector<platform::Ref<platform::Image>> result;
    std::shared_ptr<platform::Sprite> tick;
    std::shared_ptr<platform::Sprite> cross;

    // Quiz state.
    int maxRange = 16;
    int random1 = 0, random2 = 0, random3 = 0;
    int ans = 0;
    std::vector<glm::vec3> TexPos = std::vector<glm::vec3>(4, glm::vec3(0.f));
    std::vector<int> finalAnswers;
    std::vector<int> options;
    std::vector<int> myList;
    int correct_ans_count = 0;

    // Find the difference.
    std::vector<BookPage> pages;
    int random4 = 0;
    int correct_diff_count = 0;
    int activePage = 0;
    std::vector<int> generateDifferance;
    platform::Ref<platform::SceneObject> hintIcon;

    // Matching board.
    platform::Ref<platform::SceneObject> tutorial;
    std::vector<platform::Ref<platform::SceneObject>> controllers_matching;

    platform::Ref<platform::ParticleSystem> _particle;
    platform::Ref<platform::SceneObject> next;
    platform::Ref<platform::SceneObject> next_mainMenuSelection;

    // Off where the board serves a mini game: its start shows no bubble, counts no classroom
    // visit and unlocks nothing, so the classroom's own progress is left as it was.
    bool levelFlow = true;

    platform::Ref<platform::SceneObject> positionObj;
    bool printPos = false;
    bool local = false;
    bool world = false;

    static int thinkBubbleCounter;
    static int mySelectionCounter;
    static int nextTerm;

    void Start() override;
    void Update() override;

    void ActivateThinkBubble();
    void SelectionActivated();
    void SelectedAge(int ind);
    void Init();
    void ShowQuestion();
    void AnswerClicked(int ind);
    void OptionBtnStatus(bool active);

    void ActiveOnePage();
    void HideItemToCreateDifferance();
    void CorrectDifferacneClicked(int ind);
    void HintBtnClicked();
    void PurchaseHint();
    void ShowHint();

    static void Register(platform::Registry& registry);

private:
    RewardedVideoScript* rewardedVideo();
    // The first difference not yet found, in draw order; null when every one is found.
    const MissingItemDetail* firstUnfoundDifference() const;
};
