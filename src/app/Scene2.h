#pragma once

#include "platform/core/Object.h"
#include "platform/tween/TweenSystem.h"

namespace platform {
class Registry;
class ToolkitButton;
class ToolkitSprite;
}  // namespace platform

// A three-page slider: "NextBtn" and "BackBtn" slide the row "Objs" 10 units left or right
// with an elastic ease. At an end the button pointing past it is dimmed and disabled; during
// a slide the buttons wait until it is over. Keeps the screen in landscape.
class Scene2 : public platform::Behaviour {
public:
    int F1Counter = 0;
    int F2Counter = 0;

    void Start() override;
    void Update() override;

    void NextBtn();
    void BackBtn();
    // Loads build position 2, the main menu; the argument is not used.
    void NextScene(int Num);
    void nextBtnfalse();
    void BackBtnfalse();

    static void Register(platform::Registry& registry);

private:
    platform::ToolkitButton* button(const char* name) const;
    platform::ToolkitSprite* sprite(const char* name) const;
    void setButton(const char* name, bool enabled) const;
    void setShade(const char* name, float alpha) const;
    void slide(float dx, const char* whenDone);

    // The slide running and where it ends: a press during a slide first puts the row at that
    // end, so the pages stay 10 units apart whatever the timing of the presses.
    platform::TweenHandle slide_;
    float slideTo_ = 0.f;
};
