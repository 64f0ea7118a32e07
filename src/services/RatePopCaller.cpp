#include "services/RatePopCaller.h"

#include "platform/core/Engine.h"
#include "platform/registry/schema/Schema.h"
#include "platform/services/rate/RatePrompt.h"

void RatePopCaller::Start() {
    auto& prompt = engine().get<platform::RatePrompt>();
    if (prompt.settings().storeURL.empty()) prompt.settings().storeURL = kStoreLink;
    prompt.showIfConditionsMet();
    prompt.incrementEventCount();
}

void RatePopCaller::Register(platform::Registry& registry) { registry.component<RatePopCaller>("RatePopCaller"); }
