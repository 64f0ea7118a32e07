#include "platform/registry/loader/MethodBinding.h"

namespace platform {

ArgKind argKindOf(const MethodArg& arg) {
    switch (arg.index()) {
        case 1:
            return ArgKind::Int;
        case 2:
            return ArgKind::Float;
        case 3:
            return ArgKind::Bool;
        case 4:
            return ArgKind::String;
        default:
            return ArgKind::None;
    }
}

bool argFits(ArgKind expected, const MethodArg& given) {
    ArgKind got = argKindOf(given);
    if (expected == got) return true;
    // A method without argument ignores one given (events send theirs to every listener).
    if (expected == ArgKind::None) return true;
    return expected == ArgKind::Float && got == ArgKind::Int;
}

bool invokeMethod(SceneObject& target, std::string_view method, const MethodArg& arg) {
    if (target.isDestroying()) return false;
    const Registry& registry = Registry::global();
    // Index loop: the call may add components to the object.
    auto& comps = target.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component& c = *comps[i];
        if (c.isDestroying()) continue;
        const MethodInfo* m = registry.method(c, method);
        if (m && argFits(m->arg, arg)) {
            m->call(&c, arg);
            return true;
        }
    }
    return false;
}

bool MethodBinding::invoke() const { return invoke(arg); }

bool MethodBinding::invoke(const MethodArg& argument) const {
    SceneObject* o = target.get();
    if (!o || method.empty()) return false;
    return invokeMethod(*o, method, argument);
}

void registerMethodBinding(Registry& registry) {
    registry.record<MethodBinding>("MethodBinding")
        .field("target", &MethodBinding::target)
        .field("method", &MethodBinding::method)
        .field("arg", &MethodBinding::arg);
}

}  // namespace platform
