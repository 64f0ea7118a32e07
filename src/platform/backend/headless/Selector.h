#pragma once

#include "platform/backend/headless/Members.h"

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
//   Name[i]          the i-th object of that name in scene order (-1: the last, the newest)
//   /Root/Child      a path from a scene root
//   #Tag[i]          the i-th object with that tag, in scene order (i defaults to 0)
//   @Type            the object carrying that component (an active one first); @Type[i] the
//                    i-th in scene order
//   control:T.M      the on-screen button whose click binding calls T.M
//   Type.field[i].sub.leaf   what that reference of the first live Type refers to, through
//                    arrays and records
// and any of them followed by /NAME or /[i] steps down to a child ([-1]: the last).
//
// Scene order: scenes in load order (objects kept across loads last); within a scene its
// file's objects depth-first in file order, then the objects made while it runs in the order
// they were made.
struct Selector {
    enum class Base { Name, Path, Tag, Type, Control, Field };
    struct Step {
        std::string name;  // empty when stepping by index
        int index = 0;
    };

    Base base = Base::Name;
    std::string name;    // object name, path root, tag, type
    std::string member;  // method of Control; field of Field
    int index = 0;       // the [i] of a name, tag or type
    bool hasIndex = false;
    MemberPath path;  // Field: the reference to follow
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
// Every object of the loaded scenes not being destroyed, in scene order.
std::vector<SceneObject*> objectsInSceneOrder(Engine& engine);
// While one lives, objectsInSceneOrder keeps its list for `engine` and builds it again only
// when something other than a transform moving changed (a wait asks every frame).
class SceneOrderCache {
public:
    explicit SceneOrderCache(Engine& engine);
    ~SceneOrderCache();
    SceneOrderCache(const SceneOrderCache&) = delete;
    SceneOrderCache& operator=(const SceneOrderCache&) = delete;
};
// Every object the selector matches, in scene order (for `expect count` and `absent`); a
// selector with an index or a path matches at most one.
std::vector<SceneObject*> resolveAll(Engine& engine, const Selector& selector, std::string& error);
// The first live component of a type: the first one, in scene order, that is not being
// destroyed and whose object is active in the hierarchy. Null when none.
Component* firstLive(Engine& engine, std::string_view typeName);
// Why firstLive found nothing: an unknown type, none loaded, or only on inactive objects.
std::string whyNoLive(Engine& engine, const std::string& typeName);
// A wait polls its form every frame; while one of these lives, misses skip the "did you
// mean" hints, which the wait's message builds again once it gives up.
class QuietHints {
public:
    QuietHints();
    ~QuietHints();
    QuietHints(const QuietHints&) = delete;
    QuietHints& operator=(const QuietHints&) = delete;
};
bool hintsWanted();
// Up to five candidates closest to `word` (edit distance, or containing it), best first;
// none while hints are quiet.
std::vector<std::string> nearMatches(std::string_view word, const std::vector<std::string>& candidates);
// " (near: 'a', 'b')" or "" when there are none.
std::string nearText(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace platform::headless
