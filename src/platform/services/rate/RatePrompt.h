#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

enum class RateResult { NotShown, Rated, Later, Never };
const char* rateResultName(RateResult result);

// When the prompt may ask, and what it says. Code sets these (the game passes its store page).
struct RatePromptSettings {
    int minLaunches = 3;
    int minEvents = 3;
    // Whole days since the first counted launch.
    int minDays = 1;
    // After "Later", whole days before it may ask again.
    int remindAfterDays = 1;
    std::string storeURL;
    std::string title = "Do you like this game?";
    std::string message = "Please rate it in the store. It only takes a moment. Thank you!";
    std::string rateLabel = "Rate";
    std::string laterLabel = "Later";
    std::string neverLabel = "Never";
    // Above every canvas of the game.
    int sortingOrder = 30000;
    // Pictures by sprite name, so the popup can look like the game's own; plain colours for
    // any left empty or not found.
    std::string panelSprite;
    std::string pictureSprite;
    std::string rateSprite;
    std::string laterSprite;
    std::string neverSprite;
};

// The rate prompt: counts launches and custom events in the preference store and, when every
// rule holds, shows its popup (Rate / Later / Never).
//
// Stored under keys of its own: launches and events counted so far, the first launch time
// (unix seconds), and the "never ask again", "already rated" flags (1 when set). Either flag
// stops it for good. "Later" stores its time and waits remindAfterDays before asking again.
//
// The popup is made of UI objects on a root that survives scene loads ("RatePopup", with the
// children "Rate", "Later" and "Never"), on a screen overlay canvas above the game; a dimmed
// backdrop takes every press the buttons do not. Its buttons call Rate, Later and Never of
// the popup's component, registered as "RatePrompt", so scenarios reach them as
// `control:RatePrompt.Rate`.
class RatePrompt : public System {
public:
    static constexpr const char* kLaunches = "RatePrompt.launches";
    static constexpr const char* kEvents = "RatePrompt.events";
    static constexpr const char* kFirstLaunch = "RatePrompt.firstLaunch";
    static constexpr const char* kLaterTime = "RatePrompt.laterTime";
    static constexpr const char* kNeverAsk = "RatePrompt.neverAsk";
    static constexpr const char* kRated = "RatePrompt.rated";

    explicit RatePrompt(Engine& engine);

    RatePromptSettings& settings() { return settings_; }

    // Counts this run as one launch, once whatever the number of calls; the first ever launch
    // also stores the time. Showing and counting an event count the launch first, so a run
    // that asks always counts as launched.
    void countLaunch();
    void incrementEventCount();
    // Shows the popup when every rule holds and nothing stops it; otherwise, or while it is
    // already showing, onDone gets NotShown at once. Else onDone gets the child's answer.
    void showIfConditionsMet(std::function<void(RateResult)> onDone = {});
    bool conditionsMet();
    bool isShowing() const { return showing_; }
    SceneObject* popup() const { return popup_.get(); }

    int launches();
    int events();
    int64_t firstLaunch();
    bool neverAsk();
    bool rated();

    // Unix seconds; the device's wall clock unless a test sets another.
    using Clock = std::function<int64_t()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }
    int64_t now() const { return clock_(); }

    // The popup's answers; nothing happens while it is not showing.
    void rate();
    void later();
    void never();

    void objectDestroyed(SceneObject& object) override;

private:
    void buildPopup();
    void close(RateResult result);

    RatePromptSettings settings_;
    Clock clock_;
    bool launchCounted_ = false;
    bool showing_ = false;
    std::function<void(RateResult)> onDone_;
    Ref<SceneObject> popup_;
};

// The popup's own component, on its root: the methods its buttons are bound to, and what
// the prompt has counted for inspection.
class RatePopup : public Component {
public:
    void Rate();
    void Later();
    void Never();
};

}  // namespace platform
