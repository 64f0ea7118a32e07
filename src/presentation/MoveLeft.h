#pragma once

#include "platform/core/Object.h"

#include <string>

namespace platform {
class Registry;
}

// The flying rate button: crosses the screen towards +x, waits timeDelay seconds at the right
// end and starts again, until the child has pressed it once ("GiveRate" 1).
class MoveLeft : public platform::Behaviour {
public:
    float right_X_Pos = 0.f;
    float MovingSpeed = 300.f;
    float xStartPos = 0.f;
    float timeDelay = 10.f;
    float tempTime = 0.f;
    // The app store's public web site, where the app's page is.
    std::string storePageHost = "play.google.com";

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void RateBtnClicked();

    static constexpr const char* kPackageName = "com.brellow.lessonhop.app";
    static void Register(platform::Registry& registry);
};
