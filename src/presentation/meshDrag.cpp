/*
 * Lets a finger drag the handle within a narrow strip and turns its movement into sifting. A press
 * records the grip offset and pauses the object's tween, drag steps move the handle and resize the
 * two heaps, and release stops the particles and restarts the tween. The fields a and cpos carry
 * the movement check from one drag step to the next.
 */
#include "presentation/meshDrag.h"

#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Physics3D.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"
#include "presentation/TouchPoint.h"

#include <algorithm>

namespace {
platform::ParticleSystem* particlesOf(platform::Engine& e, const char* name) {
    platform::SceneObject* o = e.find(name);
    return o ? o->getComponent<platform::ParticleSystem>() : nullptr;
}
}  // namespace

void meshDrag::Start() {
    pos = transform().position();
    if (auto* r = getComponent<platform::Renderer>()) sort_ord = r->sortingOrder;
}

void meshDrag::OnMouseDown() {
    offset = transform().position() - touchPointInWorld(screenPoint.z);
    platform::tween::pause(&gameObject());
    ActionDownEvent();
}

void meshDrag::OnMouseDrag() {
    float b = touchPointInWorld(screenPoint.z).x;
    glm::vec3 current = transform().position();
    // The first step stores the position in cpos and sets a to 1; the next one that finds the
    // handle moved sets a back to 0 and sifts. A handle held still keeps a at 1, so nothing is
    // sifted.
    if (a == 0) {
        cpos = current;
        a = 1;
    }
    if (cpos != current) a = 0;
    // The offset keeps the grip point under the finger; a finger at 1.0 with offset 0.1 asks for
    // 1.1 and gets 1.05.
    transform().setPosition({std::clamp(b + offset.x, 0.79f, 1.05f), -0.24f, 0.f});
    if (a == 0) {
        platform::SceneObject* layer2 = engine().find("layer2");
        // The size is tested before growing, so completion is noticed on the sifting step after
        // the one that reaches 1.
        if (layer2 && layer2->transform().localScale().x < 1.f) {
            if (auto* p = particlesOf(engine(), "meshpar")) p->Play();
            glm::vec3 s = layer2->transform().localScale();
            layer2->transform().setLocalScale({s.x + 0.05f, s.y + 0.05f, 0.f});
            if (platform::SceneObject* flour = engine().find("flour")) {
                glm::vec3 f = flour->transform().localScale();
                flour->transform().setLocalScale({f.x - 0.05f, f.y - 0.05f, 0.f});
            }
        } else if (layer2) {
            // Sifting is complete: the handle stops taking the finger.
            engine().destroy(this);
            if (auto* box = getComponent<platform::BoxCollider>()) engine().destroy(box);
            if (auto* p = particlesOf(engine(), "meshpar")) p->Stop();
            platform::tween::kill(&gameObject());
        }
    }
    ActionMoveEvent();
}

void meshDrag::OnMouseUp() {
    engine().get<platform::Device>().setCursorVisible(true);
    if (auto* p = particlesOf(engine(), "meshpar")) p->Stop();
    platform::tween::restart(&gameObject());
    ActionUpEvent();
}

void meshDrag::Register(platform::Registry& registry) {
    registry.component<meshDrag>("meshDrag")
        .field("screenPoint", &meshDrag::screenPoint)
        .member("offset", &meshDrag::offset)
        .member("pos", &meshDrag::pos)
        .member("sort_ord", &meshDrag::sort_ord)
        .member("a", &meshDrag::a)
        .member("cpos", &meshDrag::cpos);
}
