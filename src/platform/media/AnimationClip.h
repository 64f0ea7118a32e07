#pragma once

#include "platform/core/Asset.h"
#include "platform/registry/schema/Schema.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace platform {

// How a clip goes on past its end. Default defers to the clip (and a clip's Default is Once).
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

// What a curve drives: a transform channel, the object's active flag, or a registered field
// of the first component of a given type on the target object.
struct CurveTarget {
    enum class Kind { LocalPosition, LocalEuler, LocalScale, Active, Field };
    Kind kind = Kind::LocalPosition;
    std::string type;   // component type name, for Field
    std::string field;  // field name, for Field
    // Which component of a vector or colour (x/r = 0 ... w/a = 3); −1 drives the whole value.
    int channel = -1;
    // For Field: the kind of the field, as the registry describes it.
    FieldKind fieldKind = FieldKind::Float;
};

struct Keyframe {
    float time = 0.f;
    glm::vec4 value{0.f};
    // The key as written, for values set through the registry (sprites, texts, enums).
    nlohmann::json raw;
};

struct AnimationCurve {
    std::string path;  // child path from the animated object; "" for the object itself
    std::string property;
    CurveTarget target;
    std::vector<Keyframe> keys;  // sorted by time
    int width = 1;               // numbers per value (1 to 4)
    bool step = false;           // holds each key's value until the next key
    // True when values are written through the registry's reader (raw keys, always stepped).
    bool rawValues = false;

    // Index of the last key at or before t (0 before the first key).
    int keyAt(float t) const;
    glm::vec4 evaluate(float t) const;
};

struct AnimationEvent {
    float time = 0.f;
    // Sits at the clip's end whatever its length becomes.
    bool atEnd = false;
    std::string function;
    MethodArg arg;
};

// A keyframed clip: curves on the object and its children, and events that call methods by
// name on the animated object's components.
class AnimationClip : public Asset {
public:
    static constexpr const char* kKind = "animationclip";

    float length = 0.f;
    WrapMode wrapMode = WrapMode::Default;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;

    float eventTime(const AnimationEvent& e) const { return e.atEnd ? length : e.time; }

    // Adds a curve on `property` ("localPosition.x", "rotation.z", "scale", "active",
    // "SpriteRenderer.color", "Image.color.a", ...) with keys [[t, v], ...] or
    // [{"time": t, "value": v}, ...]. Returns an error text, empty on success (the curve is
    // then added). A clip of length 0 takes the last key's time as its length.
    std::string addCurve(std::string path, std::string property, const nlohmann::json& keys, bool step = false);
    void addEvent(float time, std::string function, MethodArg arg = {});
    // An event at the clip's end: the "end event" that tells scripts a clip has finished.
    void addEndEvent(std::string function, MethodArg arg = {});
};

// Reads a clip from its JSON form:
//   {"name": "Pour", "length": 1.5, "wrapMode": "Once",
//    "curves": [{"path": "Jug", "property": "localPosition.x", "keys": [[0, 0], [1.5, 40]]},
//               {"property": "SpriteRenderer.sprite", "keys": [[0, "pour1"], [0.5, "pour2"]]},
//               {"property": "Image.fillAmount", "step": true, "keys": [...]}],
//    "events": [{"time": 0.5, "function": "Splash", "arg": 2}, {"time": "end", "function": "Done"}]}
// A bad curve or event is reported through `error` (with its place) and left out; a clip
// without a name gives null.
std::shared_ptr<AnimationClip> parseAnimationClip(
    const nlohmann::json& value, const std::function<void(const nlohmann::json&, const std::string&)>& error);

// Loads every *.json of `dir` (a clip, or {"clips": [...]}) into the catalog; problems are
// logged as errors naming the file and line. Returns the number of clips added.
int loadAnimationClips(AssetCatalog& catalog, const std::string& dir);

const char* wrapModeName(WrapMode mode);
bool parseWrapMode(const std::string& text, WrapMode& out);

}  // namespace platform
