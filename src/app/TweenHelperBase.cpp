/*
 * Holds what the tween helpers have in common: turning the loop setting into its name, adding the
 * timing entries to a parameter list and describing the shared fields to the registry. A helper
 * puts its target values in the list first and then calls appendTiming.
 */
#include "app/TweenHelperBase.h"

#include "platform/registry/schema/Schema.h"

const char* TweenHelperBase::loopName(TweenHelperLoop loop) {
    switch (loop) {
        case TweenHelperLoop::none:
            return "none";
        case TweenHelperLoop::loop:
            return "loop";
        case TweenHelperLoop::pingPong:
            return "pingPong";
        case TweenHelperLoop::toAndFro:
            return "toAndFro";
    }
    // Reached only by a value outside the enumeration, which then plays without looping.
    return "none";
}

void TweenHelperBase::appendTiming(platform::ptween::Params& params, bool withIsLocal, bool isLocal) const {
    params.emplace_back("time", time);
    // Added only on request, so a helper without a local option leaves the key out.
    if (withIsLocal) params.emplace_back("islocal", isLocal);
    params.emplace_back("easetype", EaseType);
    params.emplace_back("delay", delay);
    // Wrapped in a std::string so that the list holds text and not a bare character pointer.
    params.emplace_back("looptype", std::string(loopName(loopType)));
}

void TweenHelperBase::RegisterBase(platform::Registry& registry) {
    registry.enumeration<TweenHelperLoop>("TweenHelperLoop", {{"none", TweenHelperLoop::none},
                                                              {"loop", TweenHelperLoop::loop},
                                                              {"pingPong", TweenHelperLoop::pingPong},
                                                              {"toAndFro", TweenHelperLoop::toAndFro}});
    registry.component<TweenHelperBase>("TweenHelperBase")
        .field("EaseType", &TweenHelperBase::EaseType)
        .field("loopType", &TweenHelperBase::loopType)
        .field("toTransform", &TweenHelperBase::toTransform)
        .field("time", &TweenHelperBase::time)
        .field("delay", &TweenHelperBase::delay);
}
