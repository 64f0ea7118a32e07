/*
 * Adds the popup component to a registry under the name RatePrompt, with its three answers as
 * methods and the prompt's state as values to inspect, unless that name is already there.
 */
#include "platform/services/rate/Register.h"

#include "platform/registry/loader/MethodBinding.h"
#include "platform/registry/schema/Schema.h"
#include "platform/services/rate/RatePrompt.h"

namespace platform {

void registerRateComponents(Registry& registry) {
    // The schema builders append methods: a second registration would list each twice.
    if (registry.find("RatePrompt")) return;
    registerMethodBinding(registry);
    // The inspected values are not held by the component; each inspection goes through its engine
    // to the prompt and reads the current one.
    auto prompt = [](const RatePopup& p) -> RatePrompt& { return p.engine().get<RatePrompt>(); };
    registry.component<RatePopup>("RatePrompt")
        .method("Rate", &RatePopup::Rate)
        .method("Later", &RatePopup::Later)
        .method("Never", &RatePopup::Never)
        .inspect("launches", [prompt](const RatePopup& p) { return nlohmann::json(prompt(p).launches()); })
        .inspect("events", [prompt](const RatePopup& p) { return nlohmann::json(prompt(p).events()); })
        .inspect("showing", [prompt](const RatePopup& p) { return nlohmann::json(prompt(p).isShowing()); });
}

}  // namespace platform
