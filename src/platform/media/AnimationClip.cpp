/*
 * Turns JSON descriptions of keyframed clips into curves and events, and samples the curves at a
 * given time. parseAnimationClip reads one clip and hands each curve to addCurve, where
 * parseTarget first resolves the property to a target and a Shape, and readValue then uses both to
 * read the keys. Errors travel upward as texts, empty meaning success, until parseAnimationClip
 * reports them with their place and goes on without the bad part. Playback relies on what addCurve
 * leaves behind: keys sorted by time and a length that reaches the last key. loadAnimationClips
 * runs the parser over a directory and puts the results in the catalog, where the first clip of a
 * name wins.
 */
#include "platform/media/AnimationClip.h"

#include "platform/core/Log.h"
#include "platform/media/MediaDetail.h"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace platform {

namespace {

using json = nlohmann::json;

int channelOf(const std::string& s) {
    if (s == "x" || s == "r") return 0;
    if (s == "y" || s == "g") return 1;
    if (s == "z" || s == "b") return 2;
    if (s == "w" || s == "a") return 3;
    // Not -1, because CurveTarget uses -1 for "drive the whole value"; both are refused by the
    // range check in vectorChannel.
    return -2;
}

std::string lower(std::string s) {
    // tolower is undefined for negative values, so a char from non-ASCII text has to go through
    // unsigned char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// What parseTarget learns about a property's values and readValue needs to read them: how many
// numbers each has, whether they can only hold until the next key, and whether they stay as raw
// JSON.
struct Shape {
    int width = 1;
    bool step = false;
    bool raw = false;
};

// Splits "head.rest" at the first dot.
std::pair<std::string, std::string> splitDot(const std::string& s) {
    // Only the first dot splits, so parseTarget can call this twice: "Image.color.a" gives "Image"
    // and "color.a", then "color" and "a".
    size_t dot = s.find('.');
    if (dot == std::string::npos) return {s, ""};
    return {s.substr(0, dot), s.substr(dot + 1)};
}

// Fills the target and shape from a property path and returns an error text, empty on success.
// Transform and active names match in any case; anything else is taken as Type.field, with the
// type and field passed on as written.
std::string parseTarget(const std::string& property, CurveTarget& t, Shape& shape) {
    // Named variables, not a structured binding: the lambdas below capture them.
    std::string head, rest;
    std::tie(head, rest) = splitDot(property);
    if (head.empty()) return "empty property";
    const std::string h = lower(head);
    // Handles what follows the vector's name: nothing keeps channel at -1 and reads `size` numbers
    // per key, while a component narrows the curve to one number. The size check refuses
    // components the vector lacks, so ".z" (channel 2) on a Vec2 field is an error.
    auto vectorChannel = [&](int size) -> std::string {
        if (rest.empty()) {
            shape.width = size;
            return {};
        }
        t.channel = channelOf(rest);
        if (t.channel < 0 || t.channel >= size) return "'" + rest + "' is not a component of " + head;
        shape.width = 1;
        return {};
    };
    if (h == "position" || h == "localposition") {
        // Clips animate local space, as engines' clips do.
        t.kind = CurveTarget::Kind::LocalPosition;
        return vectorChannel(3);
    }
    if (h == "rotation" || h == "localrotation" || h == "localeulerangles" || h == "eulerangles") {
        t.kind = CurveTarget::Kind::LocalEuler;
        return vectorChannel(3);
    }
    if (h == "scale" || h == "localscale") {
        t.kind = CurveTarget::Kind::LocalScale;
        return vectorChannel(3);
    }
    if (h == "active" || h == "activeself") {
        if (!rest.empty()) return "'active' has no components";
        t.kind = CurveTarget::Kind::Active;
        // A flag has no value between on and off, so its keys hold instead of blending.
        shape.step = true;
        return {};
    }

    t.kind = CurveTarget::Kind::Field;
    t.type = head;
    auto [fieldName, channel] = splitDot(rest);
    if (fieldName.empty()) return "'" + property + "' names no field (write Type.field)";
    t.field = fieldName;
    const Schema* schema = Registry::global().find(head);
    if (!schema) return "unknown component type '" + head + "'";
    const FieldInfo* field = nullptr;
    // Walks the schemas of the type's chain and stops at the first that has the field. A failed
    // lookup assigns null, so `field` is still null after the loop when none has it.
    for (const Schema* s : schema->chain())
        if ((field = s->findField(fieldName))) break;
    if (!field) return "component " + head + " has no field '" + fieldName + "'";
    t.fieldKind = field->type->kind;
    // vectorChannel captures `rest` by reference, so it must be cut down from "color.a" to "a"
    // before the switch calls it.
    rest = channel;
    switch (t.fieldKind) {
        // Int curves are not stepped here, so evaluate can give fractions between two keys unless
        // the curve asks for step.
        case FieldKind::Float:
        case FieldKind::Int:
            if (!rest.empty()) return head + "." + fieldName + " is a number and has no components";
            return {};
        case FieldKind::Bool:
            if (!rest.empty()) return head + "." + fieldName + " is a flag and has no components";
            shape.step = true;
            return {};
        case FieldKind::Color:
        case FieldKind::Vec4:
            return vectorChannel(4);
        case FieldKind::Vec3:
            return vectorChannel(3);
        case FieldKind::Vec2:
            return vectorChannel(2);
        case FieldKind::String:
        case FieldKind::Enum:
        case FieldKind::Asset:
            if (!rest.empty()) return head + "." + fieldName + " has no components";
            // Texts, enums and assets cannot be blended as numbers, so the JSON is kept as written
            // and each key holds until the next.
            shape.raw = true;
            shape.step = true;
            return {};
        default:
            return head + "." + fieldName + " (" + field->type->name + ") cannot be animated";
    }
}

// Reads one key's value in the form the shape asks for. Returns an error text, in which case the
// caller drops the whole curve and whatever was put in `key`.
std::string readValue(const CurveTarget& t, const Shape& shape, const json& v, Keyframe& key) {
    key.raw = v;
    // The value of a raw kind is not checked here; key.value stays zero and key.raw carries the
    // data.
    if (shape.raw) return {};
    media_detail::AssetContext ctx;
    // Flags are stored as 0 or 1 in x. Numbers are accepted too, with anything but 0 counting as
    // true, so 0.5 is stored as 1.
    bool flag =
        t.kind == CurveTarget::Kind::Active || (t.kind == CurveTarget::Kind::Field && t.fieldKind == FieldKind::Bool);
    if (flag) {
        if (v.is_boolean())
            key.value.x = v.get<bool>() ? 1.f : 0.f;
        else if (v.is_number())
            key.value.x = v.get<float>() != 0.f ? 1.f : 0.f;
        else
            return "a key value must be true or false, not " + v.dump();
        return {};
    }
    // Covers number fields and single components alike. The number goes in x whatever the channel:
    // a key of 5 on "position.y" is stored as (5, 0, 0, 0), and target.channel = 1 says where it
    // belongs.
    if (shape.width == 1) {
        if (!v.is_number()) return "a key value must be a number, not " + v.dump();
        key.value.x = v.get<float>();
        return {};
    }
    // A whole colour has width 4 like a Vec4 but goes through the Color reader, so it must be
    // caught before the vector branches.
    if (t.kind == CurveTarget::Kind::Field && t.fieldKind == FieldKind::Color) {
        Color c;
        std::string err = typeDesc<Color>()->read(&c, v, ctx);
        key.value = c.toVec4();
        return err;
    }
    std::string err;
    glm::vec4 out{0.f};
    if (shape.width == 2) {
        glm::vec2 x;
        err = typeDesc<glm::vec2>()->read(&x, v, ctx);
        out = glm::vec4(x, 0.f, 0.f);
    } else if (shape.width == 3) {
        glm::vec3 x;
        err = typeDesc<glm::vec3>()->read(&x, v, ctx);
        out = glm::vec4(x, 0.f);
    } else {
        err = typeDesc<glm::vec4>()->read(&out, v, ctx);
    }
    key.value = out;
    return err;
}

}  // namespace

// parseWrapMode compares against these names, so changing one also changes what clip files may
// say.
const char* wrapModeName(WrapMode mode) {
    switch (mode) {
        case WrapMode::Once:
            return "Once";
        case WrapMode::Loop:
            return "Loop";
        case WrapMode::PingPong:
            return "PingPong";
        case WrapMode::ClampForever:
            return "ClampForever";
        default:
            return "Default";
    }
}

// Ignores case. On failure `out` is left as it was, which lets a clip with a bad wrapMode keep
// Default.
bool parseWrapMode(const std::string& text, WrapMode& out) {
    const std::string t = lower(text);
    for (WrapMode m : {WrapMode::Default, WrapMode::Once, WrapMode::Loop, WrapMode::PingPong, WrapMode::ClampForever})
        if (t == lower(wrapModeName(m))) {
            out = m;
            return true;
        }
    return false;
}

int AnimationCurve::keyAt(float t) const {
    // upper_bound finds the first key later than t, and the one before it is the answer. With
    // times 0, 1, 1, 2 and t = 1 it stops at index 3, giving 2, so the later of two keys at the
    // same time wins. Before the first key, or with no keys at all, max turns -1 into 0; callers
    // must check for an empty list themselves.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    return std::max(0, static_cast<int>(it - keys.begin()) - 1);
}

// Linear between keys, and held at the first and last values outside them. With keys 0 at 0 s and
// 10 at 2 s, t = 0.5 gives f = 0.25 and a value of 2.5.
glm::vec4 AnimationCurve::evaluate(float t) const {
    if (keys.empty()) return glm::vec4(0.f);
    if (t <= keys.front().time) return keys.front().value;
    int i = keyAt(t);
    if (step || i + 1 >= static_cast<int>(keys.size())) return keys[i].value;
    const Keyframe& a = keys[i];
    const Keyframe& b = keys[i + 1];
    float span = b.time - a.time;
    // With sorted keys, keyAt picks a.time <= t < b.time, so span is above 0; the guard avoids
    // dividing by zero otherwise.
    float f = span > 0.f ? (t - a.time) / span : 1.f;
    return a.value + (b.value - a.value) * f;
}

// The curve is built in a local and added as the last step, so an error at any key leaves the
// clip's curves and length untouched.
std::string AnimationClip::addCurve(std::string path, std::string property, const json& keys, bool step) {
    AnimationCurve curve;
    curve.path = std::move(path);
    curve.property = std::move(property);
    Shape shape;
    // Must come before the keys are read, since the target and shape decide what a valid value is.
    std::string err = parseTarget(curve.property, curve.target, shape);
    if (!err.empty()) return err;
    if (!keys.is_array() || keys.empty()) return "'keys' must be a non-empty array of [time, value]";
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& k = keys[i];
        const json* t = nullptr;
        const json* v = nullptr;
        if (k.is_array() && k.size() == 2) {
            t = &k[0];
            v = &k[1];
        } else if (k.is_object() && k.contains("time") && k.contains("value")) {
            t = &k["time"];
            v = &k["value"];
        } else {
            return "key " + std::to_string(i) + " must be [time, value] or {\"time\": t, \"value\": v}";
        }
        if (!t->is_number() || t->get<float>() < 0.f)
            return "key " + std::to_string(i) + ": time must be a number of seconds, at least 0";
        Keyframe key;
        key.time = t->get<float>();
        err = readValue(curve.target, shape, *v, key);
        if (!err.empty()) return "key " + std::to_string(i) + ": " + err;
        curve.keys.push_back(std::move(key));
    }
    // Keys may be written in any order, but keyAt searches by halves and needs them sorted. The
    // sort is stable so that two keys at one time keep their written order: [1, 0] then [1, 5]
    // makes a jump to 5 at 1 s.
    std::stable_sort(curve.keys.begin(), curve.keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    curve.width = shape.width;
    // The caller can ask for stepping but cannot turn it off for flags and raw values.
    curve.step = step || shape.step;
    curve.rawValues = shape.raw;
    // Grows the length and never shrinks it: a clip of length 2 stays at 2 for a last key at 1.5
    // and becomes 3 for one at 3.
    length = std::max(length, curve.keys.back().time);
    curves.push_back(std::move(curve));
    return {};
}

// Unlike addCurve, this leaves the clip's length alone, even when the event lies beyond it.
void AnimationClip::addEvent(float time, std::string function, MethodArg arg) {
    events.push_back(AnimationEvent{time, false, std::move(function), std::move(arg)});
}

void AnimationClip::addEndEvent(std::string function, MethodArg arg) {
    // The time of 0 is a filler: eventTime answers with the clip's length when atEnd is set.
    events.push_back(AnimationEvent{0.f, true, std::move(function), std::move(arg)});
}

// Null is returned only when the value is not an object or has no usable name. Other problems go
// to `error` and cost just the part concerned. The length is settled after curves and events,
// because both can extend it.
std::shared_ptr<AnimationClip> parseAnimationClip(const json& value,
                                                  const std::function<void(const json&, const std::string&)>& error) {
    if (!value.is_object()) {
        error(value, "a clip must be an object");
        return nullptr;
    }
    auto nameIt = value.find("name");
    if (nameIt == value.end() || !nameIt->is_string() || nameIt->get<std::string>().empty()) {
        error(value, "a clip needs a \"name\"");
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = nameIt->get<std::string>();
    const std::string label = "clip '" + clip->name + "': ";

    if (auto it = value.find("wrapMode"); it != value.end()) {
        if (!it->is_string() || !parseWrapMode(it->get<std::string>(), clip->wrapMode))
            error(*it, label + "wrapMode must be Default, Once, Loop, PingPong or ClampForever");
    }
    if (auto it = value.find("curves"); it != value.end()) {
        if (!it->is_array()) {
            error(*it, label + "\"curves\" must be an array");
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                const json& c = (*it)[i];
                std::string where = label + "curves[" + std::to_string(i) + "]: ";
                if (!c.is_object() || !c.contains("property") || !c["property"].is_string()) {
                    error(c, where + "a curve needs a \"property\"");
                    continue;
                }
                std::string path;
                if (auto p = c.find("path"); p != c.end()) {
                    if (!p->is_string()) {
                        error(*p, where + "\"path\" must be a child path such as \"Arm/Hand\"");
                        continue;
                    }
                    path = p->get<std::string>();
                }
                bool step = false;
                if (auto s = c.find("step"); s != c.end()) step = s->is_boolean() && s->get<bool>();
                // Read after "step", so it wins when both are given: "step": true with
                // "interpolation": "linear" gives a blended curve.
                if (auto s = c.find("interpolation"); s != c.end())
                    step = s->is_string() && lower(s->get<std::string>()) == "step";
                // A static null gives the reference something lasting to bind to. Missing keys
                // then fail addCurve's own check, so the message is the same as for malformed
                // ones.
                static const json kNone;
                const json& keys = c.contains("keys") ? c["keys"] : kNone;
                std::string err = clip->addCurve(path, c["property"].get<std::string>(), keys, step);
                if (!err.empty()) error(c, where + err + "; curve skipped");
            }
        }
    }
    // Takes a bare function name or an object. A bare name in "events" fires at time 0; under
    // "endEvent", `atEnd` is already set and a "time" in the object is ignored. Each `return
    // error(...)` leaves before the push, so a bad event is not added.
    auto readEvent = [&](const json& e, const std::string& where, bool atEnd) {
        AnimationEvent ev;
        ev.atEnd = atEnd;
        const json* fn = nullptr;
        if (e.is_string()) {
            fn = &e;
        } else if (e.is_object()) {
            if (auto f = e.find("function"); f != e.end()) fn = &*f;
            if (auto t = e.find("time"); t != e.end() && !atEnd) {
                if (t->is_string() && lower(t->get<std::string>()) == "end")
                    ev.atEnd = true;
                else if (t->is_number() && t->get<float>() >= 0.f)
                    ev.time = t->get<float>();
                else
                    return error(*t, where + "time must be seconds (at least 0) or \"end\"; event skipped");
            }
            if (auto a = e.find("arg"); a != e.end() && !readMethodArg(*a, ev.arg).empty())
                return error(*a, where + "arg must be a number, text or true/false; event skipped");
        }
        if (!fn || !fn->is_string() || fn->get<std::string>().empty())
            return error(e, where + "an event needs a \"function\" to call; event skipped");
        ev.function = fn->get<std::string>();
        clip->events.push_back(std::move(ev));
    };
    if (auto it = value.find("events"); it != value.end()) {
        if (!it->is_array())
            error(*it, label + "\"events\" must be an array");
        else
            for (size_t i = 0; i < it->size(); ++i)
                readEvent((*it)[i], label + "events[" + std::to_string(i) + "]: ", false);
    }
    if (auto it = value.find("endEvent"); it != value.end()) readEvent(*it, label + "endEvent: ", true);
    // Stretches the clip so that timed events fall within it: curves ending at 1 s and an event at
    // 1.5 s give 1.5. End events have no time of their own and follow the final length.
    for (const auto& e : clip->events)
        if (!e.atEnd) clip->length = std::max(clip->length, e.time);
    // An explicit length replaces the computed one, even with a shorter value, so it has to be
    // applied last; earlier, the max steps above could raise it again.
    if (auto it = value.find("length"); it != value.end()) {
        if (it->is_number() && it->get<float>() >= 0.f)
            clip->length = it->get<float>();
        else
            error(*it, label + "length must be a number of seconds, at least 0");
    }
    return clip;
}

// A clip whose name the catalog already holds under this kind is reported and not counted, so the
// order in which entries are visited decides which one stays.
int loadAnimationClips(AssetCatalog& catalog, const std::string& dir) {
    int added = 0;
    media_detail::forEachEntry(
        dir, "clips", "\"clips\" must be an array of clips", [&](const json& e, const media_detail::ReportFn& report) {
            auto clip = parseAnimationClip(e, report);
            if (!clip) return;
            if (catalog.find(AnimationClip::kKind, clip->name))
                return report(e, "a clip named '" + clip->name + "' already exists; this one is skipped");
            catalog.add(AnimationClip::kKind, clip);
            ++added;
        });
    return added;
}

}  // namespace platform
