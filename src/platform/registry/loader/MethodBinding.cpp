/*
 * Calls component methods by name. A binding resolves its target and hands the name and arguments
 * to invokeMethod, whose two overloads share firstFitting: it walks the components in order and
 * calls the first registered method that fits.
 */
#include "platform/registry/loader/MethodBinding.h"

namespace platform {

namespace {
template <class Fits, class Call>
bool firstFitting(SceneObject& target, std::string_view method, Fits fits, Call call) {
    if (target.isDestroying()) return false;
    const Registry& registry = Registry::global();
    // Index loop: the call may add components to the object.
    auto& comps = target.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component& c = *comps[i];
        if (c.isDestroying()) continue;
        const MethodInfo* m = registry.method(c, method);
        // A component whose method has the right name but other parameters is passed over, and a
        // later one may still answer.
        if (m && fits(*m)) {
            call(*m, c);
            return true;
        }
    }
    return false;
}
}  // namespace

// With a single argument, methods of two or more parameters never fit.
bool invokeMethod(SceneObject& target, std::string_view method, const MethodArg& arg) {
    return firstFitting(
        target, method, [&](const MethodInfo& m) { return m.params.size() <= 1 && argFits(m.arg(), arg); },
        [&](const MethodInfo& m, Component& c) { m.call(&c, arg); });
}

bool invokeMethod(SceneObject& target, std::string_view method, const MethodArgs& args) {
    return firstFitting(
        target, method, [&](const MethodInfo& m) { return argsFit(m, args); },
        [&](const MethodInfo& m, Component& c) { m.call(&c, args); });
}

// A non-empty `args` takes precedence and `arg` is then ignored.
bool MethodBinding::invoke() const {
    if (!args.empty()) {
        SceneObject* o = target.get();
        if (!o || method.empty()) return false;
        return invokeMethod(*o, method, args);
    }
    return invoke(arg);
}

bool MethodBinding::invoke(const MethodArg& argument) const {
    SceneObject* o = target.get();
    // An empty method marks a binding that does nothing.
    if (!o || method.empty()) return false;
    return invokeMethod(*o, method, argument);
}

void registerMethodBinding(Registry& registry) {
    registry.record<MethodBinding>("MethodBinding")
        .field("target", &MethodBinding::target)
        .field("method", &MethodBinding::method)
        .field("arg", &MethodBinding::arg)
        .field("args", &MethodBinding::args);
}

}  // namespace platform
