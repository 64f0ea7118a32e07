/*
 * Exercises the classroom's arithmetic quiz, its age choice, and the cycle of tasks over repeated
 * classroom starts. For the quiz, buildQuiz makes the panels, options and marks, Init opens the
 * quiz with its first question, and each AnswerClicked marks the current question and moves on
 * until the tenth opens the report card. The starts tests load a registered scene instead, so each
 * load builds a new room while the static counters of ClassRoom and the stored preferences carry
 * over. MainMenu::selectedAge is static as well and must be set before Init where the number range
 * matters.
 */
#include "ClassroomFixture.h"

#include "app/MainMenu.h"
#include "platform/store/PreferenceStore.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <set>
#include <string>

using platform::Prefs;

namespace {

// Building is left to buildQuiz and not done in SetUp, so a test must call it before touching
// room.
class ClassRoomQuizTest : public ClassroomFixture {
protected:
    // The quiz panel with its four option buttons (the first one animated) and ten marks.
    void buildQuiz() {
        buildController();
        room->agePanel = make("AgePanel", nullptr, false)->ref();
        room->questionPanel = make("QuestionPanel", nullptr, false)->ref();
        room->resultPanel = make("ResultPanel", nullptr, false)->ref();
        room->questionToShow = ref(make("Question", room->questionPanel.get())->addComponent<platform::Text>());
        for (int k = 0; k < 4; ++k) {
            SceneObject* o = make("Option" + std::to_string(k), room->questionPanel.get());
            // The options stand at x = -300, -100, 100 and 300. Distinct places are needed for the
            // position checks to notice a wrong slot.
            o->transform().setPosition({-300.f + 200.f * k, -100.f, 0.f});
            o->addComponent<platform::Button>();
            room->OptionsToShow.push_back(ref(o->addComponent<platform::Text>()));
            if (k == 0) o->addComponent<platform::Animation>()->clip = loopClip("Pulse");
        }
        auto tickSprite = room->tick;
        for (int i = 0; i < 10; ++i) {
            platform::Image* mark = image("Mark" + std::to_string(i), room->questionPanel.get(), false);
            // Every mark starts hidden with the tick sprite, so a cross seen later must have been
            // set by an answer.
            mark->sprite = tickSprite;
            room->result.push_back(ref(mark));
        }
        frames(1);
    }
    std::string optionText(int k) { return room->OptionsToShow[static_cast<size_t>(k)]->text; }
    bool optionsEnabled() {
        // The lambda's parameter is generic, so the template keyword is needed for getComponent to
        // parse as a template call. An empty option list would count as enabled, but buildQuiz
        // adds four.
        return std::all_of(room->OptionsToShow.begin(), room->OptionsToShow.end(),
                           [](auto& t) { return t->template getComponent<platform::Button>()->enabled(); });
    }
};

TEST_F(ClassRoomQuizTest, QuestionsFollowTheRulesOfEachAgeGroupOverManySeeds) {
    buildQuiz();
    struct Group {
        int age;
        int maxRange;
    };
    // The upper bound is exclusive: age 1 draws from 1 to 5, age 2 from 1 to 15. Age 0, which is
    // neither of the two groups, gets the larger range.
    for (Group g : {Group{1, 6}, Group{2, 16}, Group{0, 16}}) {
        std::set<int> slotsOfAnswer;
        bool sawEqual = false;
        for (uint64_t seed = 1; seed <= 150; ++seed) {
            SCOPED_TRACE("age " + std::to_string(g.age) + " seed " + std::to_string(seed));
            engine->random().seed(seed);
            MainMenu::selectedAge = g.age;
            // Init runs again on the same room for each seed, so it must also clear finalAnswers,
            // or the size check below would fail from the second seed on.
            room->Init();
            ASSERT_EQ(room->maxRange, g.maxRange);
            for (int q = 0; q < 10; ++q) {
                // Init has already shown question 1, so asking for another here would skip it.
                if (q > 0) room->ShowQuestion();
                const int a = room->random1, b = room->random2;
                ASSERT_GE(a, 1);
                ASSERT_LT(a, g.maxRange);
                ASSERT_GE(b, 1);
                ASSERT_LT(b, g.maxRange);
                // Subtraction is used just when the first number is larger, which keeps the answer
                // above zero: 5 and 2 give 5 - 2 = 3, 2 and 5 give 2 + 5 = 7, and the equal pair 4
                // and 4 gives 8.
                const bool subtraction = a - b > 0;
                ASSERT_EQ(room->ans, subtraction ? a - b : a + b);
                ASSERT_GT(room->ans, 0);
                if (a == b) sawEqual = true;
                ASSERT_EQ(room->questionToShow->text,
                          std::to_string(a) + (subtraction ? " - " : " + ") + std::to_string(b) + " =  ? ");
                ASSERT_EQ(room->finalAnswers.size(), static_cast<size_t>(q + 1));
                ASSERT_EQ(room->finalAnswers.back(), room->ans);
                // Right answer first, three distinct wrong ones inside the group's numbers.
                ASSERT_EQ(room->options.size(), 4u);
                ASSERT_EQ(room->options[0], room->ans);
                ASSERT_EQ(std::set<int>(room->options.begin(), room->options.end()).size(), 4u);
                // The loop skips option 0 because the right answer may lie outside the range: in
                // the age 1 group 5 + 5 = 10, while the wrong options stay between 1 and 5.
                for (size_t k = 1; k < 4; ++k) {
                    ASSERT_GE(room->options[k], 1);
                    ASSERT_LE(room->options[k], g.maxRange - 1);
                }
                // Every option sits in its own slot and shows its value.
                std::vector<int> slots = room->myList;
                std::sort(slots.begin(), slots.end());
                ASSERT_EQ(slots, (std::vector<int>{0, 1, 2, 3}));
                for (int k = 0; k < 4; ++k) {
                    ASSERT_EQ(optionText(k), std::to_string(room->options[static_cast<size_t>(k)]));
                    ASSERT_EQ(room->OptionsToShow[static_cast<size_t>(k)]->transform().position(),
                              room->TexPos[static_cast<size_t>(room->myList[static_cast<size_t>(k)])]);
                }
                // Collected over 1500 questions per group, these slots show that the right answer
                // moves through all four places.
                slotsOfAnswer.insert(room->myList[0]);
                ASSERT_TRUE(optionsEnabled());
            }
        }
        EXPECT_TRUE(sawEqual) << "equal numbers never came up";
        EXPECT_EQ(slotsOfAnswer.size(), 4u) << "the right answer always landed in the same few slots";
    }
}

TEST_F(ClassRoomQuizTest, AnswersMarkTheQuestionAndTheTenthOpensTheReportCard) {
    buildQuiz();
    MainMenu::selectedAge = 1;
    room->Init();
    EXPECT_FALSE(shown(room->agePanel));
    EXPECT_TRUE(shown(room->questionPanel));
    auto* pulse = room->OptionsToShow[0]->getComponent<platform::Animation>();
    EXPECT_TRUE(pulse->isPlaying());
    // Right, wrong, then right eight times.
    room->AnswerClicked(0);
    EXPECT_TRUE(shown(room->result[0]));
    EXPECT_EQ(room->result[0]->sprite->name, "tick");
    EXPECT_EQ(plays("SoundManager", "celebrate"), 1);
    EXPECT_EQ(count("Right Answer"), 1);
    room->AnswerClicked(3);
    EXPECT_EQ(room->result[1]->sprite->name, "cross");
    EXPECT_EQ(device().vibrations(), 1);
    EXPECT_EQ(plays("GameController", "wrong"), 1);
    EXPECT_EQ(count("Sorry Wrong Answer"), 1);
    // The next mark must stay hidden until its own question is answered.
    EXPECT_FALSE(shown(room->result[2]));
    EXPECT_TRUE(pulse->isPlaying());
    for (int i = 2; i < 10; ++i) room->AnswerClicked(0);
    // One right answer at the start and eight at the end make 9; the wrong second one adds
    // nothing.
    EXPECT_EQ(room->correct_ans_count, 9);
    EXPECT_TRUE(shown(room->result[9]));
    EXPECT_FALSE(shown(room->questionPanel));
    EXPECT_TRUE(shown(room->resultPanel));
    EXPECT_FALSE(optionsEnabled());
    EXPECT_FALSE(pulse->isPlaying());
    // An ASSERT, because the search below must find this line before its level can be read through
    // the iterator.
    ASSERT_EQ(count("Question Completed Result Time : 9  /   10"), 1);
    auto line = std::find_if(platform::Log::lines().begin(), platform::Log::lines().end(),
                             [](auto& l) { return l.text == "Question Completed Result Time : 9  /   10"; });
    // The result line is expected at error level, so a change of level would fail here.
    EXPECT_EQ(line->level, platform::LogLevel::Error);
}

// A quiz opened again in one visit starts at question 1 with clean marks and ten questions.
TEST_F(ClassRoomQuizTest, SecondQuizInOneVisitStartsFresh) {
    buildQuiz();
    room->Init();
    // Alternating answers leave five ticks and five crosses, which gives the second Init both
    // kinds of mark to reset.
    for (int i = 0; i < 10; ++i) room->AnswerClicked(i % 2);
    ASSERT_TRUE(shown(room->resultPanel));
    room->Init();
    EXPECT_EQ(room->finalAnswers.size(), 1u);
    EXPECT_EQ(room->correct_ans_count, 0);
    for (auto& mark : room->result) {
        EXPECT_FALSE(shown(mark));
        EXPECT_EQ(mark->sprite->name, "tick");
    }
    // Nine answers must not end the quiz; a question count left over from the first round would
    // close the panel too soon.
    for (int i = 0; i < 9; ++i) room->AnswerClicked(0);
    EXPECT_TRUE(shown(room->questionPanel)) << "the second quiz ended early";
    room->AnswerClicked(0);
    EXPECT_EQ(count("Question Completed Result Time : 10  /   10"), 1);
}

// Fewer marks than questions, or an answer before any question, are skipped without a fault.
TEST_F(ClassRoomQuizTest, AnswersWithoutAMarkOrAQuestionAreSafe) {
    buildQuiz();
    // Before Init there is no question, so even index 0 must neither count nor be logged as right.
    room->AnswerClicked(0);
    EXPECT_EQ(room->correct_ans_count, 0);
    EXPECT_EQ(count("Right Answer"), 0);
    // Questions 4 to 10 now have no mark to show, yet the quiz must still run to its tenth
    // question and report a total.
    room->result.resize(3);
    room->Init();
    for (int i = 0; i < 10; ++i) room->AnswerClicked(1);
    EXPECT_TRUE(shown(room->resultPanel));
    EXPECT_EQ(count("Question Completed Result Time : 0  /   10"), 1);
}

TEST_F(ClassRoomQuizTest, AgeButtonsSetTheGroupAndTheirTicks) {
    buildQuiz();
    room->ageSelectionTick1 = ref(image("Tick1", nullptr, false));
    room->ageSelectionTick2 = ref(image("Tick2", nullptr, false));
    room->SelectedAge(2);
    EXPECT_EQ(MainMenu::selectedAge, 2);
    EXPECT_FALSE(shown(room->ageSelectionTick1));
    EXPECT_TRUE(shown(room->ageSelectionTick2));
    room->SelectedAge(1);
    EXPECT_EQ(MainMenu::selectedAge, 1);
    EXPECT_TRUE(shown(room->ageSelectionTick1));
    EXPECT_FALSE(shown(room->ageSelectionTick2));
    // No group has the number 7, so the age and its tick stay as they were, but the press still
    // clicks, which makes three sounds.
    room->SelectedAge(7);
    EXPECT_EQ(MainMenu::selectedAge, 1);
    EXPECT_TRUE(shown(room->ageSelectionTick1));
    EXPECT_EQ(plays("SoundManager", "click"), 3);
}

// Five classroom starts in one run: bubbles alternate, the menu control comes on odd starts
// from the third, the kitchen unlocks once, and the tasks cycle whatever the bubble.
class ClassRoomStartsTest : public ClassroomFixture {
protected:
    // The base SetUp comes first because the scene is registered on its engine. The builder runs
    // on each load and uses room after buildController, so the tests see the current controller.
    // Both bubbles start at scale zero, which makes the one that grows stand out.
    void SetUp() override {
        ClassroomFixture::SetUp();
        engine->registerScene("Room", [this](platform::Engine&, platform::Scene&) {
            buildController();
            room->thinkBubble1 = make("Bubble1")->ref();
            room->thinkBubble2 = make("Bubble2")->ref();
            room->thinkBubble1->transform().setLocalScale(glm::vec3(0.f));
            room->thinkBubble2->transform().setLocalScale(glm::vec3(0.f));
            room->agePanel = make("AgePanel", nullptr, false)->ref();
            room->questionPanel = make("QuestionPanel", nullptr, false)->ref();
            room->differancePanel = make("DifferancePanel", nullptr, false)->ref();
            room->matchPanel = make("MatchPanel", nullptr, false)->ref();
        });
    }
};

TEST_F(ClassRoomStartsTest, FiveStartsAlternateBubblesUnlockTheKitchenOnceAndCycleTasks) {
    const char* panels[] = {"AgePanel", "DifferancePanel", "MatchPanel", "AgePanel", "DifferancePanel"};
    for (int start = 1; start <= 5; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_TRUE(engine->loadSceneNow("Room"));
        // The chosen bubble must have reached full size after 1.1 seconds, while the other is
        // still at zero.
        seconds(1.1);
        const bool first = start % 2 == 1;
        EXPECT_FLOAT_EQ(room->thinkBubble1->transform().localScale().x, first ? 1.f : 0.f);
        EXPECT_FLOAT_EQ(room->thinkBubble2->transform().localScale().x, first ? 0.f : 1.f);
        EXPECT_EQ(ClassRoom::mySelectionCounter, start);
        // Of the five starts, this holds for 3 and 5.
        const bool menu = start >= 3 && start % 2 == 1;
        EXPECT_EQ(shown(room->next_mainMenuSelection), menu);
        EXPECT_EQ(Prefs::GetInt("Unlock_Kitchen"), start >= 3 ? 1 : 0);
        EXPECT_EQ(shown(offer->levelUnlockPopup), start == 3);
        EXPECT_EQ(shown(offer->videoAdButton), start != 3);
        // The log count stays at 1 on starts 4 and 5, which shows that the unlock isn't repeated
        // once the preference is set.
        EXPECT_EQ(count("Unlock Kitchen Scene"), start >= 3 ? 1 : 0);

        room->SelectionActivated();
        for (const char* p : {"AgePanel", "DifferancePanel", "MatchPanel"})
            EXPECT_EQ(engine->findPath(p)->activeSelf(), std::string(p) == panels[start - 1]) << p;
        EXPECT_FALSE(shown(room->next_mainMenuSelection));
        // Three tasks against two bubbles: start 4 opens the age panel again as start 1 did, but
        // under the other bubble. The term steps 1, 2, 0, 1, 2.
        EXPECT_EQ(ClassRoom::nextTerm, start % 3);
    }
    EXPECT_EQ(plays("SoundManager", "click"), 5);
}

TEST_F(ClassRoomStartsTest, AnOutOfRangeTermIsLoggedAndStillSteps) {
    ASSERT_TRUE(engine->loadSceneNow("Room"));
    frames(1);
    // Terms 0 to 2 have a task, so 5 matches none and no age panel opens. The step still brings it
    // back into range, to 0.
    ClassRoom::nextTerm = 5;
    room->SelectionActivated();
    EXPECT_EQ(count("Selection Not Matched"), 1);
    EXPECT_EQ(ClassRoom::nextTerm, 0);
    EXPECT_FALSE(shown(room->agePanel));
}

}  // namespace
