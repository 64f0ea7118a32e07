/*
 * Opens the exam report card and follows it through time: marks, then grade, then typed remark.
 * build() prepares a controller with ten finished marks and a card on an inactive panel; the test
 * then activates the panel, which sets the card going, and steps the clock between checks. The
 * number of right answers given to build() decides the expected marks, grade and wording.
 */
#include "ClassroomFixture.h"

#include "levels/classroom/ResultCalculate.h"

#include <string>

namespace {

// The quiz's ten marks (right answers keep the "tick" sprite) and a report card on an inactive
// panel, opened as the tenth answer opens it.
class ReportCardTest : public ClassroomFixture {
protected:
    // right runs from 0 to 10. firstBubble sets the first bubble's scale to 1 or 0, and the tests
    // expect "pupil_one" for the former and "pupil_two" for the latter.
    void build(int right, bool firstBubble = true) {
        buildController();
        room->thinkBubble1 = make("Bubble1")->ref();
        room->thinkBubble1->transform().setLocalScale(glm::vec3(firstBubble ? 1.f : 0.f));
        // With right = 7, marks 0 to 6 carry the tick, 7 and 8 the cross and 9 the smudge; with
        // right = 10 there is no smudge.
        for (int i = 0; i < 10; ++i) {
            platform::Image* m = image("Mark" + std::to_string(i));
            // Right answers first, then crosses; a mark with another sprite counts as wrong.
            m->sprite = i < right ? room->tick : (i == 9 ? sprite("smudge") : room->cross);
            room->result.push_back(ref(m));
        }
        // Set by hand because no question is answered here; it has to agree with the number of
        // ticks above.
        room->correct_ans_count = right;

        panel = make("ResultPanel", nullptr, false);
        card = panel->addComponent<ResultCalculate>();
        card->character = ref(image("Character", panel));
        card->_char = {sprite("pupil_one"), sprite("pupil_two")};
        card->charName = ref(image("NamePlate", panel));
        card->_nameSprite = {sprite("Mia")};
        card->deatail = ref(make("Detail", panel)->addComponent<platform::Text>());
        SceneObject* remarks = make("Remarks", panel);
        card->remarks = ref(remarks->addComponent<platform::Text>());
        // The source sits on the "Remarks" object because ticks() finds its plays by that name.
        auto* sound = remarks->addComponent<platform::AudioSource>();
        sound->playOnAwake = false;
        sound->clip = clip("tick_sound");
        for (int i = 0; i < 10; ++i) card->answerDetail.push_back(ref(image("Card" + std::to_string(i), panel, false)));
        card->tick = sprite("card_tick");
        card->cross = sprite("card_cross");
        SceneObject* stamp = make("Grade", panel, false);
        stamp->transform().setLocalScale(glm::vec3(0.f));
        card->grade = ref(stamp->addComponent<platform::Image>());
        // Grades and keywords are parallel lists of nine, best first. The tests expect entry 10 -
        // right, held at the last one: 10 right gives entry 0 "A+", 7 gives entry 3 "B" with "very
        // good", and both 2 and 0 give entry 8 "E".
        const char* grades[] = {"A+", "A", "B+", "B", "C+", "C", "D+", "D", "E"};
        for (const char* g : grades) card->_grades.push_back(sprite(g));
        card->remarksKeywords = {"brilliant", "super", "great", "very good", "good", "fair", "okay", "some", "little"};
        frames(1);
    }
    // Counts the sounds of appearing marks and of typed characters together.
    int ticks() const { return plays("Remarks", "tick_sound"); }
    int marksShown() const {
        int n = 0;
        for (auto& m : card->answerDetail) n += m->gameObject().activeSelf() ? 1 : 0;
        return n;
    }

    SceneObject* panel = nullptr;
    ResultCalculate* card = nullptr;
};

TEST_F(ReportCardTest, MarksEveryHalfSecondThenTheGradeThenTheTypedRemark) {
    build(7);
    panel->setActive(true);
    frames(1);
    EXPECT_TRUE(shown(room->next)) << "the card can be left at once";
    EXPECT_EQ(card->charName->sprite->name, "Mia");
    EXPECT_EQ(card->character->sprite->name, "pupil_one");
    EXPECT_EQ(card->grade->sprite->name, "B");
    EXPECT_EQ(card->deatail->text, "Mia is from class 2-b she has  very good sense of humor and is very sharp");
    const std::string remark =
        "Mia has done very good job in exams she got 7 correct out of 10 question and got B Grade ";
    // The whole remark is ready from the start, trailing space included, though its typing begins
    // only after the grade.
    EXPECT_EQ(card->temp, remark);

    // Marks are due at 0.5 s, 1.0 s and so on up to 5.0 s, so the checks fall about 0.05 s before
    // and after the first and the tenth.
    seconds(0.45);
    EXPECT_EQ(marksShown(), 0);
    seconds(0.1);
    EXPECT_EQ(marksShown(), 1);
    EXPECT_EQ(ticks(), 1);
    seconds(4.4);  // 4.95 s
    EXPECT_EQ(marksShown(), 9);
    seconds(0.1);
    EXPECT_EQ(marksShown(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(card->answerDetail[static_cast<size_t>(i)]->sprite->name, i < 7 ? "card_tick" : "card_cross") << i;
    EXPECT_FALSE(card->grade->gameObject().activeSelf());

    seconds(0.2);  // 5.25 s: the stamp bounces in over a second
    EXPECT_TRUE(card->grade->gameObject().activeSelf());
    EXPECT_LT(card->grade->transform().localScale().x, 1.f);
    // Typing at 20 characters a second, a tick on characters 0, 4, 8...
    seconds(0.5);
    // Half a second at that speed is about ten characters; the range leaves room for frame steps.
    const size_t typed = card->remarks->text.size();
    EXPECT_GE(typed, 9u);
    EXPECT_LE(typed, 12u);
    EXPECT_EQ(card->remarks->text, remark.substr(0, typed));
    seconds(1.0);
    EXPECT_FLOAT_EQ(card->grade->transform().localScale().x, 1.f);
    seconds(5.0);
    EXPECT_EQ(card->remarks->text, remark);
    // Ten ticks for the marks plus one for every fourth character, rounded up: the remark has 89
    // characters, so (89 + 3) / 4 = 23 and the total is 33.
    EXPECT_EQ(ticks(), 10 + static_cast<int>((remark.size() + 3) / 4));
}

TEST_F(ReportCardTest, GradeFollowsTheNumberOfRightAnswers) {
    struct Case {
        int right;
        const char* grade;
    };
    for (Case c : {Case{10, "A+"}, Case{9, "A"}, Case{3, "D"}, Case{2, "E"}, Case{0, "E"}}) {
        SCOPED_TRACE(c.right);
        // Each case needs a fresh engine. The member pointers refer to destroyed objects from here
        // until build() fills them again.
        engine.reset();
        SetUp();
        build(c.right, false);
        panel->setActive(true);
        // Past the tenth mark at 5.0 s, so all ten sprites are settled.
        seconds(5.3);
        EXPECT_EQ(card->grade->sprite->name, c.grade);
        EXPECT_EQ(card->character->sprite->name, "pupil_two");
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(card->answerDetail[static_cast<size_t>(i)]->sprite->name,
                      i < c.right ? "card_tick" : "card_cross");
    }
}

}  // namespace
