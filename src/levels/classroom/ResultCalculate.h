#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Registry;
class Image;
class Text;
class Sprite;
}  // namespace platform

class ClassRoom;

// The report card after the quiz: the pupil, ten marks one by one, a bouncing grade and a
// typed remark.
class ResultCalculate : public platform::Behaviour {
public:
    platform::Ref<platform::Image> character;
    std::vector<std::shared_ptr<platform::Sprite>> _char;
    platform::Ref<platform::Image> charName;
    std::vector<std::shared_ptr<platform::Sprite>> _nameSprite;
    platform::Ref<platform::Text> deatail;
    platform::Ref<platform::Text> remarks;
    std::vector<platform::Ref<platform::Image>> answerDetail;
    std::shared_ptr<platform::Sprite> tick;
    std::shared_ptr<platform::Sprite> cross;
    platform::Ref<platform::Image> grade;
    std::vector<std::shared_ptr<platform::Sprite>> _grades;
    std::vector<std::string> remarksKeywords;
    platform::Ref<ClassRoom> mainScript;
    std::string temp;

    void Start() override;

    void CalculateGrades();
    void RemarksString(int score);
    void ShowGrades();
    // Types the remark letter by letter, then shows `next` again.
    void PrintString(std::string _toPrint);

    // Grade index for c right answers of ten: 10 → 0 … 3 → 7, fewer → 8.
    static int gradeIndex(int correct);

    static void Register(platform::Registry& registry);

private:
    platform::Routine card();
    platform::Routine typing(std::string _toPrint);
    void tickSound();
    int correct() const;
};
