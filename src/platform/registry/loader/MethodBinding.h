#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/registry/schema/Schema.h"

#include <string>
#include <string_view>

namespace platform {

// A call of a named method on an object, set in a scene file: a Button's onClick entry, an
// animation event, an `oncomplete` target. The scene loader checks that `method` exists on
// one of the target's components and takes an argument of the kind given.
//
// In a scene file: {"target": "/Canvas/Panel", "method": "Open", "arg": 2}; `arg` may be left
// out for a method without argument.
struct MethodBinding {
    Ref<SceneObject> target;
    std::string method;
    MethodArg arg;

    // Calls the method on the first component of the target that has it and takes the
    // argument. False when the target is gone or no component of it has such a method.
    bool invoke() const;
    // The same with an argument given at call time (events that carry their own value).
    bool invoke(const MethodArg& argument) const;
};

// Calls `method` on the first component of `target` whose schema has it taking `arg`.
bool invokeMethod(SceneObject& target, std::string_view method, const MethodArg& arg = {});

// Whether a bound method taking `expected` accepts the argument `given`: none takes nothing,
// a float takes any number, the others their own kind.
bool argFits(ArgKind expected, const MethodArg& given);
ArgKind argKindOf(const MethodArg& arg);

// Registers the MethodBinding record; modules whose components hold bindings call it from
// their own registration (calling it twice is harmless).
void registerMethodBinding(Registry& registry);

}  // namespace platform
