/*
 * Switches the policy panel's own object on or off and keeps MainMenu::isPanelActive in step. The
 * flag is static and outlives the panel, so both handlers must set it.
 */
#include "services/PrivacyPolicy.h"

#include "app/MainMenu.h"
#include "platform/registry/schema/Schema.h"

void PrivacyPolicy::OnEnablePolicy() {
    gameObject().setActive(true);
    MainMenu::isPanelActive = true;
}

void PrivacyPolicy::OnDisablePolicy() {
    gameObject().setActive(false);
    MainMenu::isPanelActive = false;
}

void PrivacyPolicy::Register(platform::Registry& registry) {
    registry.component<PrivacyPolicy>("PrivacyPolicy")
        .method("OnEnablePolicy", &PrivacyPolicy::OnEnablePolicy)
        .method("OnDisablePolicy", &PrivacyPolicy::OnDisablePolicy);
}
