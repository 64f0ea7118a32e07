#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/registry/schema/Schema.h"

#include <string>
#include <string_view>

namespace platform {

// A call of a named method on an object, set in a scene file: a Button's onClick entry, an
// animation event, an `oncomplete` target. The scene loader checks that `method` exists on
// one of the target's components and takes the arguments given.
//
// In a scene file: {"target": "/Canvas/Panel", "method": "Open", "arg": 2}; `arg` may be left
// out for a method without argument. A method of several arguments takes them as a list:
// {"target": "/Canvas/Mover", "method": "MoveBy", "args": ["Star", 2, [0.5, 1]]}.
struct MethodBinding {
    MethodBinding() = default;
    MethodBinding(Ref<SceneObject> target_, std::string method_, MethodArg arg_ = {}, MethodArgs args_ = {})
        : target(target_), method(std::move(method_)), arg(std::move(arg_)), args(std::move(args_)) {}

    Ref<SceneObject> target;
    std::string method;
    MethodArg arg;
    MethodArgs args;  // when set, the call's arguments (and `arg` is unset)

    // Calls the method on the first component of the target that has it and takes the
    // arguments. False when the target is gone or no component of it has such a method.
    bool invoke() const;
    // The same with an argument given at call time (events that carry their own value).
    bool invoke(const MethodArg& argument) const;
};

// Calls `method` on the first component of `target` whose schema has it taking `arg`.
bool invokeMethod(SceneObject& target, std::string_view method, const MethodArg& arg = {});
// The same with several arguments, which must fit the method exactly (argsFit).
bool invokeMethod(SceneObject& target, std::string_view method, const MethodArgs& args);

// Registers the MethodBinding record; modules whose components hold bindings call it from
// their own registration (calling it twice is harmless).
void registerMethodBinding(Registry& registry);

}  // namespace platform
