#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

namespace platform {
class Registry;
class Image;
class Text;
}  // namespace platform

// Controller of the loading scene: fills the bar in two halves, offers an interstitial half
// way, shows or hides the banner, then loads the chosen target.
class LoadingScreen : public platform::Behaviour {
public:
    platform::Ref<platform::Image> fillBar;
    platform::Ref<platform::Text> loadingText;

    // The chosen loading-screen index; kept for the run, never stored.
    static int _sceneIndex;

    void OnEnable() override;

    static void Register(platform::Registry& registry);

private:
    void firstHalfDone();
    void secondHalfDone();
};
