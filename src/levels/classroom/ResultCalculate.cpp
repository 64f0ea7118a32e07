/*
 * Plays the report card as a timed sequence once the quiz is over. Start finds the room and
 * launches card, which picks the pupil, works out grade and remark up front, then reveals the
 * marks, the grade and the typed remark in turn. The score and the marks come from ClassRoom,
 * while temp carries the finished remark from RemarksString to the typing at the end.
 */
#include "levels/classroom/ResultCalculate.h"

#include "levels/classroom/ClassRoom.h"
#include "levels/classroom/SceneLookup.h"
#include "platform/media/AudioSource.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <utility>

// Both ends are clamped, so the index stays within 0 to 8 for whatever count comes in; between
// them 9 right answers give 1 and 5 give 5.
int ResultCalculate::gradeIndex(int correct) { return correct >= 10 ? 0 : correct <= 2 ? 8 : 10 - correct; }

int ResultCalculate::correct() const {
    const ClassRoom* room = mainScript.get();
    return room ? room->correct_ans_count : 0;
}

// mainScript has to be set before the coroutine starts, since the card takes its score and marks
// from it.
void ResultCalculate::Start() {
    mainScript = platform::Ref<ClassRoom>(findInOwnScene<ClassRoom>(*this));
    // The child may leave the card at any time.
    if (ClassRoom* room = mainScript.get())
        if (room->next) room->next->setActive(true);
    startCoroutine(card());
}

// The sound source sits on the remark text's own object and serves both the marks and the typing.
void ResultCalculate::tickSound() {
    if (platform::Text* r = remarks.get())
        if (auto* sound = r->getComponent<platform::AudioSource>()) sound->Play();
}

platform::Routine ResultCalculate::card() {
    platform::Random& random = engine().random();
    // The upper bound is exclusive, so the size itself is never drawn, and an empty list is
    // skipped before a range is asked for.
    if (charName && !_nameSprite.empty())
        charName->sprite =
            _nameSprite[static_cast<size_t>(random.rangeExclusive(0, static_cast<int>(_nameSprite.size())))];
    ClassRoom* room = mainScript.get();
    if (character) {
        // The pupil follows the think bubble: a first bubble with a positive x scale selects
        // picture 0, anything else picture 1.
        bool firstPupil = room && room->thinkBubble1 && room->thinkBubble1->transform().localScale().x > 0.f;
        size_t which = firstPupil ? 0 : 1;
        if (which < _char.size()) character->sprite = _char[which];
    }
    // Must follow the choice of name, because the remark is built from the name sprite.
    CalculateGrades();
    for (size_t i = 0; i < answerDetail.size(); ++i) {
        co_await platform::WaitSeconds{0.5f};
        platform::Image* card = answerDetail[i].get();
        if (!card) continue;
        // Fetched again after each wait, as the room may have gone while the routine was
        // suspended.
        room = mainScript.get();
        const platform::Image* quizMark = room && i < room->result.size() ? room->result[i].get() : nullptr;
        // Compared by sprite name because the card draws with its own tick and cross. A missing
        // quiz mark or sprite counts as wrong.
        bool right = quizMark && quizMark->sprite && quizMark->sprite->name == "tick";
        card->sprite = right ? tick : cross;
        card->gameObject().setActive(true);
        tickSound();
    }
    co_await platform::WaitSeconds{0.2f};
    ShowGrades();
    // This only starts the typing, so the letters begin to appear while the grade is still
    // bouncing.
    PrintString(temp);
}

// The grade sprite is set before RemarksString runs, since the remark quotes that sprite's name.
// Without a sprite for the index the grade keeps the one it had.
void ResultCalculate::CalculateGrades() {
    int s = gradeIndex(correct());
    if (grade && static_cast<size_t>(s) < _grades.size()) grade->sprite = _grades[static_cast<size_t>(s)];
    RemarksString(s);
}

// Fills the detail text at once but only stores the remark in temp for later typing. The pupil and
// grade names are the sprites' own names, so renaming a sprite changes the text shown. A score
// without a keyword leaves a gap in the sentence.
void ResultCalculate::RemarksString(int score) {
    std::string name = charName && charName->sprite ? charName->sprite->name : std::string();
    std::string keyword = score >= 0 && static_cast<size_t>(score) < remarksKeywords.size()
                              ? remarksKeywords[static_cast<size_t>(score)]
                              : "";
    std::string gradeName = grade && grade->sprite ? grade->sprite->name : std::string();
    if (platform::Text* d = deatail.get())
        d->text = name + " is from class 2-b she has  " + keyword + " sense of humor and is very sharp";
    temp = name + " has done " + keyword + " job in exams she got " + std::to_string(correct()) +
           " correct out of 10 question and got " + gradeName + " Grade ";
}

void ResultCalculate::ShowGrades() {
    platform::Image* g = grade.get();
    if (!g) return;
    g->gameObject().setActive(true);
    // Grows from whatever scale the object has to full size within one second.
    platform::tween::scale(&g->gameObject(), glm::vec3(1.f), 1.f).ease(platform::Ease::OutBounce);
}

void ResultCalculate::PrintString(std::string _toPrint) { startCoroutine(typing(std::move(_toPrint))); }

// The text is taken by value so that it lives in the routine across the waits; a reference could
// outlast the caller's string.
platform::Routine ResultCalculate::typing(std::string _toPrint) {
    for (size_t i = 0; i < _toPrint.size(); ++i) {
        if (platform::Text* r = remarks.get()) r->text += _toPrint[i];
        // One sound per four characters, at 0, 4, 8 and so on, which is about every 0.2 s at 0.05
        // s a character.
        if (i % 4 == 0) tickSound();
        co_await platform::WaitSeconds{0.05f};
    }
    if (ClassRoom* room = mainScript.get())
        if (room->next) room->next->setActive(true);
}

// Entries under field are only read by this class, while mainScript and temp, under member, are
// filled in as it runs.
void ResultCalculate::Register(platform::Registry& registry) {
    registry.component<ResultCalculate>("ResultCalculate")
        .field("character", &ResultCalculate::character)
        .field("_char", &ResultCalculate::_char)
        .field("charName", &ResultCalculate::charName)
        .field("_nameSprite", &ResultCalculate::_nameSprite)
        .field("deatail", &ResultCalculate::deatail)
        .field("remarks", &ResultCalculate::remarks)
        .field("answerDetail", &ResultCalculate::answerDetail)
        .field("tick", &ResultCalculate::tick)
        .field("cross", &ResultCalculate::cross)
        .field("grade", &ResultCalculate::grade)
        .field("_grades", &ResultCalculate::_grades)
        .field("remarksKeywords", &ResultCalculate::remarksKeywords)
        .member("mainScript", &ResultCalculate::mainScript)
        .member("temp", &ResultCalculate::temp)
        .method("CalculateGrades", &ResultCalculate::CalculateGrades)
        .method("RemarksString", &ResultCalculate::RemarksString)
        .method("ShowGrades", &ResultCalculate::ShowGrades)
        .method("PrintString", &ResultCalculate::PrintString);
}
