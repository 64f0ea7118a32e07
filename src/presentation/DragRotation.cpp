/*
 * Turns the object about z to follow the pointer's angle around its centre. The press stores the
 * difference between the pointer's angle and the object's own; each drag step subtracts it to get
 * a target, applied only when that lies ahead in the positive direction. The step count is static,
 * so it adds up over all instances.
 */
#include "presentation/DragRotation.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/media/AudioSource.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Camera.h"

#include <cmath>
#include <string>

int DragRotation::count = 0;

namespace {
constexpr float kDegrees = 57.29577951308232f;

// The signed smallest difference from `from` to `to`, in (−180, 180].
float deltaAngle(float from, float to) {
    // fmod keeps the sign of the difference and stays within ±360, so one correction is enough:
    // from 350 to 10 gives −340, then 20.
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    // Exactly −180 becomes 180, so a half turn counts as positive.
    if (d <= -180.f) d += 360.f;
    return d;
}
}  // namespace

float DragRotation::pointerAngle() const {
    // Without a main camera the world position itself serves as the centre.
    glm::vec2 centre(transform().position());
    if (platform::Camera* cam = platform::Camera::main())
        centre = glm::vec2(cam->worldToScreenPoint(transform().position()));
    glm::vec2 v = platform::Input::mousePosition() - centre;
    return std::atan2(v.y, v.x) * kDegrees;
}

void DragRotation::OnMouseDown() {
    // The object's x axis, turned into world space, gives its angle on the same scale as the
    // pointer's. Pointer at 70 and axis at 30 store 40, so a pointer at 90 later asks for 50.
    glm::vec3 right = transform().rotation() * glm::vec3(1.f, 0.f, 0.f);
    baseAngle = pointerAngle() - std::atan2(right.y, right.x) * kDegrees;
    ActionDownEvent();
}

void DragRotation::OnMouseDrag() {
    float target = pointerAngle() - baseAngle;
    // The two angles may lie whole turns apart, so they are compared through deltaAngle: current
    // 350 and target 5 give 15 and turn the object, current 20 and target 5 give −15 and leave it.
    // The move callbacks run in both cases.
    if (deltaAngle(transform().eulerAngles().z, target) > 0.f) {
        count += 1;
        // Sets the whole rotation, so a tilt about x or y is lost at the first step.
        transform().setRotation(platform::quatFromEulerDegrees({0.f, 0.f, target}));
        platform::Log::info(std::to_string(count));
    }
    ActionMoveEvent();
}

void DragRotation::OnMouseUp() {
    engine().get<platform::Device>().setCursorVisible(true);
    if (platform::SceneObject* o = engine().find("WallSound"))
        if (auto* a = o->getComponent<platform::AudioSource>()) a->Stop();
    ActionUpEvent();
}

void DragRotation::Register(platform::Registry& registry) {
    registry.component<DragRotation>("DragRotation")
        .field("screenPoint", &DragRotation::screenPoint)
        .field("rotationSpeed", &DragRotation::rotationSpeed)
        .member("baseAngle", &DragRotation::baseAngle)
        .member("offset", &DragRotation::offset)
        .member("flag1", &DragRotation::flag1)
        .member("flag2", &DragRotation::flag2)
        .member("vpos", &DragRotation::vpos)
        .member("flagb", &DragRotation::flagb)
        .member("oldEulerAngles", &DragRotation::oldEulerAngles)
        .member("previous", &DragRotation::previous)
        .member("screenPos", &DragRotation::screenPos)
        .member("angleOffset", &DragRotation::angleOffset)
        .statik("count", &DragRotation::count);
}
