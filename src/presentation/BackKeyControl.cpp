/*
 * Keeps a static list of enabled controls in the order they were enabled, and lets only the last
 * one turn the back key into a button press. Each control polls the key in its own Update, so the
 * list decides which one answers.
 */
#include "presentation/BackKeyControl.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/registry/schema/Schema.h"
#include "platform/ui/Button.h"

#include <algorithm>

std::vector<platform::Ref<BackKeyControl>> BackKeyControl::live_;

void BackKeyControl::OnEnable() { live_.emplace_back(this); }

void BackKeyControl::OnDisable() {
    std::erase_if(live_, [this](const platform::Ref<BackKeyControl>& r) { return !r || r.get() == this; });
}

void BackKeyControl::Update() {
    if (!platform::Input::backKeyDown()) return;
    // Drops entries whose control is gone, so a dead one at the end cannot keep the live ones from
    // answering.
    std::erase_if(live_, [](const platform::Ref<BackKeyControl>& r) { return !r; });
    if (live_.empty() || live_.back().get() != this) return;
    platform::Button* b = button.get();
    // A button that is not interactable swallows the key: no earlier control gets it instead.
    if (b && b->isInteractable()) engine().get<platform::Input>().pressButton(*b);
}

void BackKeyControl::Register(platform::Registry& registry) {
    registry.component<BackKeyControl>("BackKeyControl").field("button", &BackKeyControl::button).onReset([] {
        live_.clear();
    });
}
