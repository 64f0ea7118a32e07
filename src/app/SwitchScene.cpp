/*
 * Loads a scene by build position after checking the number against the current build list.
 */
#include "app/SwitchScene.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/registry/schema/Schema.h"

#include <string>

void SwitchScene::ChangeScene(int num) {
    const int count = static_cast<int>(engine().buildList().size());
    // Positions count from 0, so with five scenes 4 is the last valid number and 5 is refused.
    if (num < 0 || num >= count) {
        platform::Log::warning("SwitchScene.ChangeScene: no scene at build position " + std::to_string(num) +
                               " (the build list has " + std::to_string(count) + " scenes, 0 to " +
                               std::to_string(count - 1) + ")");
        return;
    }
    engine().loadScene(num);
}

void SwitchScene::Register(platform::Registry& registry) {
    registry.component<SwitchScene>("SwitchScene").method("ChangeScene", &SwitchScene::ChangeScene);
}
