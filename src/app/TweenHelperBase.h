#pragma once

#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/ParamTween.h"

namespace platform {
class Registry;
}

// Loop kinds a helper hands to the tweening library, by name.
enum class TweenHelperLoop { none, loop, pingPong, toAndFro };

// What the three tween helpers share: each plays one parameter-table tween of its own object
// when it first starts, with everything set in the scene.
class TweenHelperBase : public platform::Behaviour {
public:
    platform::Ease EaseType = platform::Ease::Linear;
    TweenHelperLoop loopType = TweenHelperLoop::none;
    // 0: from where the object is to the target; 1: from the target back to where it is.
    int toTransform = 0;
    float time = 1.f;
    float delay = 0.f;

    static const char* loopName(TweenHelperLoop loop);
    static void RegisterBase(platform::Registry& registry);

protected:
    // The keys after the target values, in the order the helpers pass them.
    void appendTiming(platform::ptween::Params& params, bool withIsLocal, bool isLocal) const;
};
