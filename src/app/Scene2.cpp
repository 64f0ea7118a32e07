/*
 * Moves a row of three pages sideways and keeps the two arrow buttons in step with the page shown.
 * A press changes the counters, locks the buttons, sets their look for the new page and starts a
 * slide; when the slide ends, a method called by name through the registry unlocks what may be
 * pressed next. F1Counter is the page, 0 to 2, and F2Counter is its negative. The counters have no
 * limits of their own: the disabled button at either end keeps them in range.
 */
#include "app/Scene2.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/ToolkitSprite.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"

#include <string>

namespace {
constexpr float kDimmed = 0.4f;
}

platform::ToolkitButton* Scene2::button(const char* name) const {
    platform::SceneObject* o = engine().find(name);
    return o ? o->getComponent<platform::ToolkitButton>() : nullptr;
}

platform::ToolkitSprite* Scene2::sprite(const char* name) const {
    platform::SceneObject* o = engine().find(name);
    return o ? o->getComponent<platform::ToolkitSprite>() : nullptr;
}

void Scene2::setButton(const char* name, bool enabled) const {
    if (auto* b = button(name)) b->setEnabled(enabled);
}

void Scene2::setShade(const char* name, float alpha) const {
    // Replaces the whole colour, so a tint set on the sprite in the scene becomes white at the
    // given alpha.
    if (auto* s = sprite(name)) s->color = platform::Color(1.f, 1.f, 1.f, alpha);
}

void Scene2::Start() {
    F1Counter = 0;
    F2Counter = 0;
    setButton("BackBtn", false);
    setShade("BackBtn", kDimmed);
}

// Asked for on each frame, so an orientation set elsewhere does not last while this scene runs.
void Scene2::Update() { engine().get<platform::Device>().setOrientation(platform::ScreenOrientation::LandscapeLeft); }

void Scene2::slide(float dx, const char* whenDone) {
    platform::SceneObject* objs = engine().find("Objs");
    if (!objs) {
        platform::Log::warning(std::string("Scene2: no active object named 'Objs' to slide; calling ") + whenDone +
                               " at once");
        // The completion must still run without a row, or the buttons disabled by the press would
        // stay disabled.
        platform::Registry::global().call(*this, whenDone);
        return;
    }
    glm::vec3 p = objs->transform().position();
    // Suppose a slide from 0 to -10 is cut short at -4 by BackBtn. The row is first put at -10, so
    // the new target is 0; measured from -4 it would be 6 and the pages would stand off centre.
    if (slide_.isActive()) {
        slide_.kill();
        p.x = slideTo_;
        objs->transform().setPosition(p);
    }
    slideTo_ = p.x + dx;
    std::string done = whenDone;
    // The component may be destroyed within the half second, so the callback holds a handle and
    // checks it before calling.
    platform::Ref<Scene2> self(this);
    slide_ = platform::tween::moveX(objs, slideTo_, 0.5f).ease(platform::Ease::OutElastic).onComplete([self, done] {
        if (Scene2* s = self.get()) platform::Registry::global().call(*s, done);
    });
}

void Scene2::NextBtn() {
    F1Counter += 1;
    F2Counter -= 1;
    setButton("NextBtn", false);
    setButton("BackBtn", false);
    // From 0, two presses give 1 and then 2, the last page. On the middle page BackBtn is enabled
    // again at once, so it can be pressed while the row still moves.
    if (F1Counter == 2) {
        platform::Log::info("1");
        setButton("NextBtn", false);
        setShade("NextBtn", kDimmed);
    } else {
        setButton("BackBtn", true);
        setShade("BackBtn", 1.f);
    }
    slide(-10.f, "nextBtnfalse");
}

void Scene2::nextBtnfalse() {
    // NextBtn stays off on the last page, while a page to go back to exists after any forward
    // step.
    if (F1Counter != 2) setButton("NextBtn", true);
    setButton("BackBtn", true);
}

void Scene2::BackBtn() {
    F1Counter -= 1;
    F2Counter += 1;
    setButton("NextBtn", false);
    setButton("BackBtn", false);
    // F2Counter mirrors F1Counter: going back from page 1 takes it from -1 to 0, which is the
    // first page.
    if (F2Counter == 0) {
        platform::Log::info("1");
        setButton("BackBtn", false);
        setShade("BackBtn", kDimmed);
    } else {
        setButton("NextBtn", true);
        setShade("NextBtn", 1.f);
    }
    slide(10.f, "BackBtnfalse");
}

void Scene2::BackBtnfalse() {
    setButton("NextBtn", true);
    if (F2Counter != 0) setButton("BackBtn", true);
}

void Scene2::NextScene(int /*Num*/) { engine().loadScene(2); }

void Scene2::Register(platform::Registry& registry) {
    registry.component<Scene2>("Scene2")
        .member("F1Counter", &Scene2::F1Counter)
        .member("F2Counter", &Scene2::F2Counter)
        .method("NextBtn", &Scene2::NextBtn)
        .method("BackBtn", &Scene2::BackBtn)
        .method("NextScene", &Scene2::NextScene)
        .method("nextBtnfalse", &Scene2::nextBtnfalse)
        .method("BackBtnfalse", &Scene2::BackBtnfalse);
}
