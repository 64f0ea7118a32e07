/*
 * Moves the button right each frame, holds it at the right end for a delay, then jumps it back to
 * its start. A press stores GiveRate as 1, reports the event, opens the store page and hides the
 * button. OnEnable reads the same preference, so a button already pressed hides itself again when
 * activated.
 */
#include "presentation/MoveLeft.h"

#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/registry/schema/Schema.h"
#include "platform/store/PreferenceStore.h"
#include "services/AnalyticsReporter.h"

void MoveLeft::OnEnable() {
    if (platform::Prefs::GetInt("GiveRate") == 1) gameObject().setActive(false);
}

void MoveLeft::Start() {
    xStartPos = transform().localPosition().x;
    tempTime = timeDelay;
}

void MoveLeft::Update() {
    float dt = engine().time().deltaTime;
    glm::vec3 p = transform().localPosition();
    // A step may pass the end slightly: at speed 300 a frame of 0.02 s adds 6 units.
    if (p.x < right_X_Pos) {
        p.x += MovingSpeed * dt;
        transform().setLocalPosition(p);
    } else if (tempTime > 0.f) {
        tempTime -= dt;
    } else {
        // Refilled at the jump, so the next arrival waits the full delay again.
        tempTime = timeDelay;
        p.x = xStartPos;
        transform().setLocalPosition(p);
    }
}

void MoveLeft::RateBtnClicked() {
    platform::Prefs::SetInt("GiveRate", 1);
    AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::RateGame, "Bird Btn Clicked");
    engine().get<platform::Device>().openURL("https://" + storePageHost + "/store/apps/details?id=" + kPackageName);
    gameObject().setActive(false);
}

void MoveLeft::Register(platform::Registry& registry) {
    registry.component<MoveLeft>("MoveLeft")
        .field("right_X_Pos", &MoveLeft::right_X_Pos)
        .field("MovingSpeed", &MoveLeft::MovingSpeed)
        .field("timeDelay", &MoveLeft::timeDelay)
        .field("storePageHost", &MoveLeft::storePageHost)
        .member("xStartPos", &MoveLeft::xStartPos)
        .member("tempTime", &MoveLeft::tempTime)
        .method("RateBtnClicked", &MoveLeft::RateBtnClicked);
}
