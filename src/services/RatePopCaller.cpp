/*
 * Fills in the shared rate prompt's settings when they are blank, then on each start offers the
 * prompt and counts an event.
 */
#include "services/RatePopCaller.h"

#include "platform/core/Engine.h"
#include "platform/registry/schema/Schema.h"
#include "platform/services/rate/RatePrompt.h"

void RatePopCaller::Start() {
    auto& prompt = engine().get<platform::RatePrompt>();
    auto& s = prompt.settings();
    // An empty store URL marks settings not filled yet; settings already made are left as they
    // are.
    if (s.storeURL.empty()) {
        s.storeURL = kStoreLink;
        s.panelSprite = "popup_panel";
        s.pictureSprite = "rate_stars";
        s.rateSprite = "btn_plain_green";
        s.laterSprite = "btn_plain_yellow";
        s.neverSprite = "btn_plain_grey";
        s.title = "Do you like LessonHop?";
        s.message = "Please give us five stars. Thank you!";
    }
    // Asked before counting, so this start's own event is not yet in the tally.
    prompt.showIfConditionsMet();
    prompt.incrementEventCount();
}

void RatePopCaller::Register(platform::Registry& registry) { registry.component<RatePopCaller>("RatePopCaller"); }
