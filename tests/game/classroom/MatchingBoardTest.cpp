#include "ClassroomFixture.h"

#include "levels/classroom/DragAndDrawLine.h"
#include "levels/classroom/MatchedObject.h"
#include "levels/classroom/MatchingColliderHandler.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics3D.h"
#include "platform/render/Camera.h"
#include "platform/ui/LineRenderer.h"

#include <string>
#include <vector>

namespace {

// Three line starts on the left (tags A, B, C on their ends) and three answers on the right,
// seen by an orthographic camera; lines are drawn with real presses, moves and releases.
class MatchingBoardTest : public ClassroomFixture {
protected:
    void SetUp() override {
        ClassroomFixture::SetUp();
        SceneObject* cam = make("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0, 0, -10});
        camera = cam->addComponent<platform::Camera>();
        camera->orthographicSize = 5.4f;
        buildController();
        room->tutorial = make("Tutorial")->ref();
        make("Particle_2")->addComponent<platform::ParticleSystem>()->playOnAwake = false;
        const char* tags[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) {
            float y = 3.f - 3.f * i;
            SceneObject* s = make("Start" + std::to_string(i));
            s->transform().setPosition({-5.f, y, 0.f});
            s->addComponent<platform::BoxCollider2D>()->size = {1.5f, 1.5f};
            auto* line = s->addComponent<platform::LineRenderer>();
            line->useWorldSpace = false;
            line->setPositionCount(2);
            auto* drag = s->addComponent<DragAndDrawLine>();
            drag->myLine = ref(line);
            drag->min_x = -1.f;
            drag->max_x = 12.f;
            drag->min_y = -4.f - y;
            drag->max_y = 4.f - y;
            platform::Image* mark = image("Mark" + std::to_string(i), nullptr, false);
            mark->gameObject().setTag("MatchAns");
            drag->result = ref(mark);
            make("Knob", s);
            SceneObject* end = make("End", s);
            end->setTag(tags[i]);
            auto* trigger = end->addComponent<platform::BoxCollider>();
            trigger->isTrigger = true;
            trigger->center = {0.f, 0.f, 100.f};
            trigger->size = {0.6f, 0.6f, 20.f};
            end->addComponent<MatchingColliderHandler>();
            room->controllers_matching.push_back(s->ref());
            starts.push_back(drag);

            SceneObject* a = make("Answer" + std::to_string(i));
            a->setTag(tags[i]);
            a->transform().setPosition({5.f, y, 0.f});
            auto* box = a->addComponent<platform::BoxCollider>();
            box->center = {0.f, 0.f, 150.f};
            box->size = {1.5f, 1.5f, 300.f};
            answers.push_back(a->addComponent<MatchedObject>());
        }
        frames(1);
    }

    glm::vec2 screenOf(glm::vec3 world) { return glm::vec2(camera->worldToScreenPoint(world)); }
    platform::Input& input() { return engine->get<platform::Input>(); }
    // Presses on start i, moves through the points in steps, and releases; then waits out the
    // judgement delay.
    void draw(int i, std::vector<glm::vec3> path) {
        glm::vec3 from = starts[static_cast<size_t>(i)]->transform().position();
        input().pointerDown(0, screenOf(from));
        frames(2);
        glm::vec3 at = from;
        for (glm::vec3 to : path) {
            for (int k = 1; k <= 6; ++k) {
                input().pointerMove(0, screenOf(at + (to - at) * (k / 6.f)));
                frames(1);
            }
            at = to;
        }
        frames(2);
        input().pointerUp(0, screenOf(at));
        seconds(0.3);
    }
    glm::vec3 answerAt(int j) { return answers[static_cast<size_t>(j)]->transform().position(); }
    void match(int i, int j) { draw(i, {answerAt(j)}); }
    platform::Ref<platform::Image> mark(int i) { return starts[static_cast<size_t>(i)]->result; }
    MatchingColliderHandler* end(int i) {
        return starts[static_cast<size_t>(i)]->myobj->getComponent<MatchingColliderHandler>();
    }
    bool locked() {
        for (auto& s : room->controllers_matching)
            if (s->getComponent<DragAndDrawLine>() || s->getComponent<platform::BoxCollider2D>()) return false;
        return true;
    }

    platform::Camera* camera = nullptr;
    std::vector<DragAndDrawLine*> starts;
    std::vector<MatchedObject*> answers;
};

TEST_F(MatchingBoardTest, ALineDrawnOntoAnAnswerIsJudgedAfterRelease) {
    DragAndDrawLine* s0 = starts[0];
    EXPECT_EQ(s0->myobj->name(), "End");
    EXPECT_EQ(s0->totalAns.size(), 3u);
    EXPECT_EQ(s0->_mainScript.get(), room);

    // Right: a tick and a celebration, judged 0.2 s after the release.
    glm::vec3 from = s0->transform().position();
    input().pointerDown(0, screenOf(from));
    frames(2);
    EXPECT_FALSE(shown(room->tutorial));
    for (int k = 1; k <= 6; ++k) {
        input().pointerMove(0, screenOf(from + (answerAt(0) - from) * (k / 6.f)));
        frames(1);
    }
    frames(2);
    EXPECT_TRUE(end(0)->attached);
    EXPECT_TRUE(end(0)->correctMatched);
    EXPECT_TRUE(answers[0]->isAttached);
    EXPECT_NEAR(s0->myLine->GetPosition(1).x, 10.f, 0.05f);
    EXPECT_NEAR(s0->myLine->GetPosition(1).y, 0.f, 0.05f);
    EXPECT_NEAR(s0->myobj->transform().position().z, 80.f, 1e-3f);
    input().pointerUp(0, screenOf(answerAt(0)));
    seconds(0.15);
    EXPECT_FALSE(shown(mark(0)));
    seconds(0.1);
    EXPECT_TRUE(shown(mark(0)));
    EXPECT_EQ(mark(0)->sprite->name, "tick");
    EXPECT_EQ(s0->count, 1);
    EXPECT_EQ(plays("SoundManager", "celebrate"), 1);
    EXPECT_EQ(count("Matched"), 1);

    // Wrong: a cross and the wrong sound.
    match(1, 2);
    EXPECT_EQ(mark(1)->sprite->name, "cross");
    EXPECT_EQ(plays("GameController", "wrong"), 1);
    EXPECT_EQ(count("Not Matched"), 1);
    EXPECT_FALSE(shown(room->next));
}

TEST_F(MatchingBoardTest, EachAxisFollowsTheFingerOnlyInsideItsBounds) {
    DragAndDrawLine* s0 = starts[0];
    const glm::vec3 from = s0->transform().position();  // (-5, 3)
    // First step left of min_x and above max_y: the line keeps 0 on both, the end the world 0s.
    input().pointerDown(0, screenOf(from));
    frames(1);
    input().pointerMove(0, screenOf(from + glm::vec3(-2.f, 2.f, 0.f)));
    frames(1);
    EXPECT_EQ(s0->myLine->GetPosition(1), glm::vec3(0.f));
    EXPECT_EQ(s0->myobj->transform().position(), glm::vec3(0.f, 0.f, 90.f));
    // Inside: both follow.
    input().pointerMove(0, screenOf(from + glm::vec3(3.f, -1.f, 0.f)));
    frames(1);
    EXPECT_NEAR(s0->x_pos, 3.f, 0.02f);
    EXPECT_NEAR(s0->y_pos, -1.f, 0.02f);
    EXPECT_NEAR(s0->Collider_max_x, -2.f, 0.02f);
    // Past max_x: x stays, y still follows.
    input().pointerMove(0, screenOf(from + glm::vec3(13.f, -2.f, 0.f)));
    frames(1);
    EXPECT_NEAR(s0->myLine->GetPosition(1).x, 3.f, 0.02f);
    EXPECT_NEAR(s0->myLine->GetPosition(1).y, -2.f, 0.02f);
    EXPECT_NEAR(s0->myobj->transform().position().x, -2.f, 0.02f);
    EXPECT_NEAR(s0->myobj->transform().position().y, 1.f, 0.02f);
    // Released away from every answer: the line collapses.
    input().pointerUp(0, screenOf(from + glm::vec3(13.f, -2.f, 0.f)));
    frames(2);
    EXPECT_TRUE(s0->isMouseUp);
    EXPECT_EQ(s0->myLine->GetPosition(1), glm::vec3(0.f));
    EXPECT_EQ(s0->myobj->transform().localPosition(), glm::vec3(0.f));
    EXPECT_EQ(s0->count, 0);
}

TEST_F(MatchingBoardTest, JudgedOnceEachInTurnTheThirdCompletesAndLocksTheBoard) {
    match(0, 0);
    match(1, 2);
    EXPECT_FALSE(shown(room->next));
    EXPECT_FALSE(starts[1]->activateNextBtn);
    // The free answer is the only one left for the last line.
    match(2, 1);
    EXPECT_TRUE(shown(room->next));
    EXPECT_EQ(particlePlays("Particle_2"), 1);
    frames(1);
    EXPECT_TRUE(locked());
}

// A line judged twice takes no more touches; releasing away hides a mark shown before.
TEST_F(MatchingBoardTest, ASecondJudgementIsTheLastAndReleasingAwayHidesTheMark) {
    match(0, 1);
    // The line's own component goes with its second judgement: keep its mark at hand.
    platform::Ref<platform::Image> mark0 = mark(0);
    EXPECT_EQ(mark0->sprite->name, "cross");
    draw(0, {glm::vec3(0.f, 3.f, 0.f)});
    EXPECT_FALSE(shown(mark0));
    EXPECT_FALSE(answers[1]->isAttached) << "the answer left behind is free again";
    match(0, 0);
    EXPECT_EQ(mark0->sprite->name, "tick");
    frames(1);
    EXPECT_EQ(room->controllers_matching[0]->getComponent<DragAndDrawLine>(), nullptr);
    EXPECT_EQ(room->controllers_matching[0]->getComponent<platform::BoxCollider2D>(), nullptr);
    EXPECT_NE(room->controllers_matching[1]->getComponent<DragAndDrawLine>(), nullptr);
}

// Whatever the order, the judgement that leaves every mark shown completes the board. A line
// judged while another's mark was hidden used to lose its chance to complete it for good.
TEST_F(MatchingBoardTest, AnyOrderOfJudgementsCompletesTheBoard) {
    match(0, 0);
    match(1, 1);
    draw(0, {glm::vec3(0.f, 3.f, 0.f)});  // start 0's mark hidden again
    match(2, 2);
    EXPECT_FALSE(shown(room->next));
    match(0, 0);  // its second and last judgement
    EXPECT_TRUE(shown(room->next));
    frames(1);
    EXPECT_TRUE(locked());
}

TEST_F(MatchingBoardTest, AnAnswerHoldsOneLineEndAndIsFreedWhenThatEndLeavesIt) {
    // An end entering a taken answer changes nothing for it.
    match(0, 1);
    ASSERT_TRUE(answers[1]->isAttached);
    match(1, 1);
    EXPECT_FALSE(end(1)->attached);
    EXPECT_FALSE(shown(mark(1)));
    EXPECT_EQ(count("Enter 2 : Answer1"), 1);
}

TEST_F(MatchingBoardTest, SlidingFromOneAnswerStraightOntoAnotherFreesTheFirst) {
    // Answers 1 and 2 overlap: an end can enter answer 2 while it still rests on answer 1.
    answers[2]->transform().setPosition({5.f, -1.5f, 0.f});
    frames(1);
    draw(0, {answerAt(1), glm::vec3(5.f, -0.75f, 0.f), answerAt(2)});
    EXPECT_EQ(end(0)->attachedObj.get(), &answers[2]->gameObject());
    EXPECT_TRUE(answers[2]->isAttached);
    EXPECT_FALSE(answers[1]->isAttached) << "answer 1 stayed taken after its end moved on";
    match(1, 1);
    EXPECT_TRUE(shown(mark(1)));
    EXPECT_EQ(mark(1)->sprite->name, "tick");
}

}  // namespace
