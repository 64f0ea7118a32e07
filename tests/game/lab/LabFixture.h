#pragma once

#include "../classroom/ClassroomFixture.h"

#include "levels/lab/LabControlller.h"
#include "minigames/MiniGameSelection.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics3D.h"
#include "platform/render/Camera.h"

#include <string>

// Small labs built in code in world units, seen by an orthographic camera of size 5.4 on a
// 1920x1080 screen (one unit is 100 pixels, (0, 0) the centre), touched with real presses.
class LabFixture : public ClassroomFixture {
protected:
    void SetUp() override {
        ClassroomFixture::SetUp();
        SceneObject* cam = make("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0, 0, -10});
        camera = cam->addComponent<platform::Camera>();
        camera->orthographicSize = 5.4f;
        input = &engine->get<platform::Input>();
        controller = make("GameController");
        lab = controller->addComponent<LabControlller>();
        SceneObject* sm = make("SoundManager");
        sm->addComponent<platform::AudioSource>()->playOnAwake = false;
        auto* manager = sm->addComponent<SoundManager_Own>();
        manager->celebrationSounds = {clip("celebrate")};
        manager->superb_partticle = effect("Superb");
        manager->hit = effect("Hit");
        manager->hit_boom = effect("HitBoom");
        effect("endtask_tobrin");
        lab->next = make("Next", nullptr, false)->ref();
    }

    platform::Ref<platform::ParticleSystem> effect(const std::string& name) {
        SceneObject* o = make(name, nullptr, false);
        auto* p = o->addComponent<platform::ParticleSystem>();
        p->playOnAwake = false;
        o->setActive(true);
        return ref(p);
    }
    // A box collider of w x h units at (x, y).
    SceneObject* boxAt(const std::string& name, float x, float y, float w = 1.f, float h = 1.f, bool trigger = false,
                       SceneObject* parent = nullptr) {
        SceneObject* o = make(name, parent);
        o->transform().setPosition({x, y, 0.f});
        auto* box = o->addComponent<platform::BoxCollider>();
        box->size = {w, h, 1.f};
        box->isTrigger = trigger;
        return o;
    }

    // A member the component shows to scenarios (private state included).
    static int member(const platform::Component& c, const std::string& name) {
        const platform::InspectInfo* info = platform::Registry::global().inspect(c, name);
        return info ? info->read(&c).get<int>() : -1;
    }

    static glm::vec2 px(float wx, float wy) { return {960.f + wx * 100.f, 540.f + wy * 100.f}; }
    void press(float x, float y) {
        input->pointerDown(0, px(x, y));
        engine->step();
    }
    // The held finger goes to (x, y) in a few frames, so triggers on the way see it.
    void moveTo(float x, float y, int steps = 6) {
        glm::vec2 from = input->mousePosition();
        for (int i = 1; i <= steps; ++i) {
            input->pointerMove(0, from + (px(x, y) - from) * (float(i) / float(steps)));
            engine->step();
        }
    }
    void release() {
        input->pointerUp(0, input->mousePosition());
        engine->step();
    }
    void drag(glm::vec2 from, glm::vec2 to) {
        press(from.x, from.y);
        moveTo(to.x, to.y);
        frames(2);
        release();
    }

    platform::Camera* camera = nullptr;
    platform::Input* input = nullptr;
    SceneObject* controller = nullptr;
    LabControlller* lab = nullptr;
};
