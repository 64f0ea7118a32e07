/*
 * Tests a point against a fixed rectangle and, when it is inside, plays the eating sound and
 * places a copy of the mask object there. Both objects are looked up by name on each such call,
 * and either may be absent.
 */
#include "presentation/FinalScene.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/media/AudioSource.h"
#include "platform/registry/loader/Instantiate.h"
#include "platform/registry/schema/Schema.h"

void FinalScene::AddMask(float x, float y) {
    platform::Log::info("Rect Start");
    // The bounds are exclusive: (0, -1) leaves a mark, (0, 0) does not.
    if (x > -2.4f && x < 2.4f && y > -1.91f && y < 0.f) {
        if (platform::SceneObject* s = engine().find("eatingsound"))
            if (auto* a = s->getComponent<platform::AudioSource>()) a->Play();
        if (platform::SceneObject* mask = engine().find("DepthMask"))
            platform::instantiate(*mask, glm::vec3(x, y, 0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
        platform::Log::info("In To The Rect Start");
    }
    platform::Log::info("Rect End");
}

void FinalScene::Register(platform::Registry& registry) { registry.component<FinalScene>("FinalScene"); }
