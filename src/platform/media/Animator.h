#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Object.h"
#include "platform/media/AnimationClip.h"
#include "platform/media/ClipPlayback.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A small state graph: parameters, states that each play a clip, and transitions taken when
// their conditions hold (no blending: a transition switches at once).
class AnimatorController : public Asset {
public:
    static constexpr const char* kKind = "animatorcontroller";

    struct Parameter {
        enum class Type { Bool, Int, Float, Trigger };
        std::string name;
        Type type = Type::Bool;
        float defaultValue = 0.f;
    };
    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip;  // may be empty: the state just waits
        float speed = 1.f;
        WrapMode wrap = WrapMode::Default;  // Default: the clip's own
    };
    struct Condition {
        enum class Mode { If, IfNot, Equals, NotEqual, Greater, Less };
        int parameter = 0;
        Mode mode = Mode::If;
        float threshold = 0.f;
    };
    struct Transition {
        int from = -1;  // −1: from any state
        int to = 0;
        std::vector<Condition> conditions;
        // With an exit time the transition waits until the state's normalised time reaches it.
        bool hasExitTime = false;
        float exitTime = 1.f;
    };

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    int defaultState = 0;

    int findState(std::string_view name) const;
    int findParameter(std::string_view name) const;
};

// Reads a controller from its JSON form, resolving clips by name in `catalog`:
//   {"name": "Dough", "parameters": [{"name": "Next", "type": "bool", "default": false}],
//    "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": "DoughIdle"}, {"name": "Roll", "clip": "DoughRoll", "speed": 1}],
//    "transitions": [{"from": "Idle", "to": "Roll", "conditions": [{"parameter": "Next", "mode": "if"}]},
//                    {"from": "Roll", "to": "Idle", "exitTime": 1},
//                    {"from": "Any", "to": "Idle", "conditions": [{"parameter": "Count", "mode": "greater", "value":
//                    2}]}]}
// Condition modes: if, ifNot (bools and triggers), equals, notEqual, greater, less (numbers);
// {"parameter": "Next", "value": false} is short for ifNot. Bad parts are reported through
// `error` and left out; a controller without a name or states gives null.
std::shared_ptr<AnimatorController> parseAnimatorController(
    const nlohmann::json& value, AssetCatalog& catalog,
    const std::function<void(const nlohmann::json&, const std::string&)>& error);

// Loads every *.json of `dir` (a controller, or {"controllers": [...]}) into the catalog.
int loadAnimatorControllers(AssetCatalog& catalog, const std::string& dir);

// Plays a controller's graph on its object. Enters the default state on its first active
// frame; each frame takes at most one transition whose conditions hold (consuming the
// triggers it tested), then advances the state's clip on scaled time (unscaled with
// `unscaledTime`) times `speed`. A disabled animator holds its state and parameters.
class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> controller;
    float speed = 1.f;
    bool unscaledTime = false;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // Jumps to a state now (its clip from the start); a warning when there is none.
    void Play(std::string_view stateName);

    // The current state's name; empty before the first active frame.
    std::string currentStateName() const;
    bool IsInState(std::string_view name) const { return !name.empty() && currentStateName() == name; }
    // Seconds in the current state over its clip's length (past 1 when looping).
    float normalizedTime() const;

    // One frame of the graph; MediaSystem calls it.
    void advance(float scaledDt, float unscaledDt);

    void Awake() override;

private:
    bool sync();
    float* param(std::string_view name, const char* op);
    const float* param(std::string_view name) const;
    bool holds(const AnimatorController::Condition& c) const;
    void enter(int state);

    std::shared_ptr<AnimatorController> bound_;
    std::vector<float> values_;
    int state_ = -1;
    ClipPlayback playback_;
    uint64_t playId_ = 0;
};

}  // namespace platform
