#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Engine;
class SceneObject;
class Component;
}  // namespace platform

namespace platform::headless {

// Names an object of the running scenes in a script line:
//   Name             the object of that name (an active one before an inactive one)
//   /Root/Child      a path from a scene root
//   #Tag[i]          the i-th object with that tag, in scene order (i defaults to 0)
//   @Type            the object carrying that component
//   control:T.M      the on-screen button whose click binding calls T.M
//   Type.field[i]    what that field of the first live Type refers to ([i] for arrays)
// and any of them followed by /NAME or /[i] steps down to a child.
struct Selector {
    enum class Base { Name, Path, Tag, Type, Control, Field };
    struct Step {
        std::string name;  // empty when stepping by index
        int index = -1;
    };

    Base base = Base::Name;
    std::string name;    // object name, path root, tag, type
    std::string member;  // field or method of Control / Field
    int index = -1;      // tag or array index; -1 when not written
    std::vector<Step> steps;
    std::string text;  // as written, for messages
};

// Parses a selector; on failure returns false with a message saying what is wrong.
bool parseSelector(std::string_view text, Selector& out, std::string& error);

struct Resolved {
    SceneObject* object = nullptr;
    std::string error;  // why nothing was found, with near matches where there are any
};

Resolved resolve(Engine& engine, const Selector& selector);

// Helpers shared with the runner.
// Whether c is of the registered type `typeName` or derives from it (by the schema chain).
bool isOfType(const Component& c, std::string_view typeName);
// The first component of that type on an active object, in scene order; null when none.
Component* firstLive(Engine& engine, std::string_view typeName);
// Why firstLive found nothing: an unknown type, none loaded, or only on inactive objects.
std::string whyNoLive(Engine& engine, const std::string& typeName);
// Up to five candidates closest to `word` (edit distance, or containing it), best first.
std::vector<std::string> nearMatches(std::string_view word, const std::vector<std::string>& candidates);
// " (near: 'a', 'b')" or "" when there are none.
std::string nearText(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace platform::headless
