#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Engine;
class SceneObject;
class Component;
}  // namespace platform

namespace platform::headless {

// A member of a component type, then steps into arrays and records:
//   HlGate.speed   Kitchen._char[1].pizza   Book.pages[-1].items[0]
// Indexes may be negative (-1 is the last element). Besides the registered component types,
// `Transform` and `GameObject` name the object's own state (position, activeSelf...).
struct MemberPath {
    struct Step {
        std::string name;  // empty for an index
        int index = 0;
    };
    std::string type;
    std::string member;
    std::vector<Step> steps;  // after the member
    std::string text;         // as written
};

// False with `error` set when `text` is not Type.member with steps.
bool parseMemberPath(std::string_view text, MemberPath& out, std::string& error);
// Whether `text` has the shape of a member path (no registry look-up).
bool looksLikeMemberPath(std::string_view text);

// Whether the type (component, Transform, GameObject) exists and has the member; false with
// a message ("HlGate has no member 'sped' (near: 'speed')") otherwise.
bool checkMember(const MemberPath& path, std::string& error);
// Whether the member is a class-wide static, read without an object.
bool isStaticMember(const MemberPath& path);

// The component a member path reads on `object` (its first of that type, whether the object
// is active or not), or without an object the first live one. Null with `error` set.
Component* memberOwner(Engine& engine, SceneObject* object, const std::string& type, std::string& error);

// The member's value at the end of the path. Unset with `error` saying why.
std::optional<nlohmann::json> readMember(Engine& engine, SceneObject* object, const MemberPath& path,
                                         std::string& error);
// The object that a reference at the end of the path points at. Null with `error` set.
SceneObject* memberTarget(Engine& engine, SceneObject* object, const MemberPath& path, std::string& error);

// The member names of a type, for near matches.
std::vector<std::string> memberNamesOf(const std::string& type);

}  // namespace platform::headless
