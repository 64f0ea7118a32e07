/*
 * Registers the Ease and LoopType enumerations with the registry, listing the eases under two sets
 * of names.
 */
#include "platform/tween/Register.h"

#include "platform/registry/schema/Schema.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSystem.h"

namespace platform {

void registerTweenComponents(Registry& registry) {
    std::vector<std::pair<std::string, Ease>> eases;
    for (int i = 0; i < kEaseCount; ++i) eases.emplace_back(easeName(static_cast<Ease>(i)), static_cast<Ease>(i));
    eases.emplace_back("linear", Ease::Linear);
    // Starts at 1, so index 0 gets no "ease" name; "linear" is added by hand above.
    for (int i = 1; i < kEaseCount; ++i)
        eases.emplace_back(std::string("ease") + easeName(static_cast<Ease>(i)), static_cast<Ease>(i));
    registry.enumeration<Ease>("Ease", std::move(eases));
    registry.enumeration<LoopType>("LoopType", {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}});
}

}  // namespace platform
