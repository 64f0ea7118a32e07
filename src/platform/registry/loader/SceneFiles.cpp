/*
 * Turns scene files into live objects and reports what is wrong with them by file and line. A file
 * is read, parsed into a JsonDocument and given to SceneLoader, which creates the objects and
 * components, then fills their fields, then activates the roots. Content problems are collected
 * and the rest still loads; unreadable files and malformed JSON are what stop a load outright. The
 * same loader serves the running engine through installSceneFiles and the offline check in
 * checkScenes, which uses throwaway engines and leaves the roots inactive. Checks and rules
 * registered by other modules take part in that offline run.
 */
#include "platform/registry/loader/SceneFiles.h"

#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/registry/loader/JsonDocument.h"
#include "platform/registry/loader/MethodBinding.h"
#include "platform/registry/schema/Schema.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <unordered_map>

namespace platform {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// 32 MiB, or 33554432 bytes. readFile refuses anything larger before reading it.
constexpr size_t kMaxFileBytes = 32u << 20;

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 0x7F can be. Outside ASCII the result depends on the C locale.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Edits between two words, a swap of neighbours counting as one, ignoring case.
size_t editDistance(std::string_view a0, std::string_view b0) {
    std::string a = lower(a0), b = lower(b0);
    // Three rows of the distance table are enough: `cur` for i letters of a, `prev` for i - 1 and
    // `before` for i - 2, which the swap case looks back to.
    std::vector<size_t> before(b.size() + 1), prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
            // Two crossed neighbours cost one edit on top of the distance before both. 'tset'
            // against 'test' therefore gives 1, where plain substitutions would give 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                cur[j] = std::min(cur[j], before[j - 2] + 1);
        }
        // Rotates the rows: prev becomes before, cur becomes prev, and the oldest row is reused
        // for the next pass.
        std::swap(before, prev);
        std::swap(prev, cur);
    }
    // The last finished row was rotated into prev. For an empty first word the loop never ran and
    // this is the length of the second.
    return prev[b.size()];
}

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (auto& s : items) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// Three items come out as 'x', 'y' or 'z', two as 'x' or 'y'.
std::string quoted(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += i + 1 == items.size() ? " or " : ", ";
        out += "'" + items[i] + "'";
    }
    return out;
}

// Empty when nothing is near, so callers append the result unconditionally.
std::string didYouMean(std::string_view word, const std::vector<std::string>& candidates) {
    auto near = nearMatches(word, candidates);
    return near.empty() ? std::string() : "; did you mean " + quoted(near) + "?";
}

// Every candidate, the near matches first.
std::vector<std::string> nearFirst(std::string_view word, const std::vector<std::string>& candidates) {
    // The explicit maximum lets all near matches through. The loop below adds the others in their
    // given order and drops repeats.
    std::vector<std::string> out = nearMatches(word, candidates, candidates.size());
    for (auto& c : candidates)
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return out;
}

// The three JSON number types (signed, unsigned and floating) share the default case.
std::string kindOf(const json& v) {
    switch (v.type()) {
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::string:
            return "a string";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::null:
            return "null";
        default:
            return "a number";
    }
}

// Completes the "takes ..." part of a mismatch message. Several parameters are shown as a count
// and the method's signature.
std::string argText(const MethodInfo& m) {
    if (m.params.size() > 1) return std::to_string(m.params.size()) + " arguments " + m.signature();
    switch (m.arg()) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "an int argument";
        case ArgKind::Float:
            return "a float argument";
        case ArgKind::Bool:
            return "a bool argument";
        case ArgKind::String:
            return "a string argument";
        case ArgKind::Vector:
            return "a vector argument";
    }
    return "no argument";
}

// A scene file states what it means: no argument for a method without one, a whole number
// where an int goes, a list of as many as the method takes.
bool argsMatch(const MethodInfo& m, const MethodArgs& given) { return argsFit(m, given); }

// The counterpart of argText for what the file wrote: the kind of each argument, followed by the
// values as JSON.
std::string givenText(const MethodArgs& given) {
    if (given.empty()) return "none";
    if (given.size() == 1) return argKindName(argKindOf(given[0])) + std::string(" ") + writeMethodArg(given[0]).dump();
    std::string out = "(";
    for (size_t i = 0; i < given.size(); ++i) out += (i ? ", " : "") + std::string(argKindName(argKindOf(given[i])));
    return out + ") " + writeMethodArgs(given).dump();
}

// A number the field's type cannot hold as written: a float beyond what a float holds (it would
// read as infinite) or an integer beyond 32 bits (it would wrap into a legal value). Empty when
// the value fits or is no number at all (the type's own reader says what is wrong then).
std::string outOfRange(const TypeDesc* desc, const json& v) {
    // The negated comparison also catches NaN. Integers are let through, since even the largest
    // 64-bit one is far below FLT_MAX.
    auto floatTooBig = [](const json& n) { return n.is_number_float() && !(std::fabs(n.get<double>()) <= FLT_MAX); };
    auto intTooBig = [](const json& n) {
        // Unsigned comes first because is_number_integer is true for unsigned values too, and
        // reading a huge one as int64_t would turn it negative.
        if (n.is_number_unsigned()) return n.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX);
        if (!n.is_number_integer()) return false;
        const int64_t i = n.get<int64_t>();
        return i < INT32_MIN || i > INT32_MAX;
    };
    auto tooBigFloat = [](const json& n) { return n.dump() + " is beyond the range of a float (about 3.4e38)"; };
    switch (desc->kind) {
        case FieldKind::Float:
            return floatTooBig(v) ? tooBigFloat(v) : std::string();
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Vec4:
        case FieldKind::Color:
            // Iterating a JSON object yields its member values, so vectors and colours written
            // with named components are covered as well as lists.
            if (v.is_array() || v.is_object())
                for (const json& n : v)
                    if (floatTooBig(n)) return tooBigFloat(n);
            return {};
        case FieldKind::Arg:
            if (floatTooBig(v)) return tooBigFloat(v);
            return intTooBig(v) ? "integer out of range: " + v.dump() : std::string();
        case FieldKind::Int:
            return intTooBig(v) ? "integer out of range: " + v.dump() : std::string();
        // An enum can be written as a number. One beyond 32 bits is reported against the enum's
        // name when it is registered.
        case FieldKind::Enum:
            if (!intTooBig(v)) return {};
            if (const EnumInfo* info = Registry::global().findEnum(desc->type))
                return v.dump() + " is not a value of " + info->name;
            return "integer out of range: " + v.dump();
        default:
            return {};
    }
}

// Recognises bindings by shape instead of by type: a record with an object reference `target` and
// a string `method` gets its call checked by checkBinding.
bool isBindingRecord(const RecordSchema& r) {
    const FieldInfo* target = r.findField("target");
    const FieldInfo* method = r.findField("method");
    return target && method && target->type->kind == FieldKind::ObjectRef && method->type->kind == FieldKind::String;
}

// The members an object may have, used both to spot unknown ones and to list them in the message.
// A member newly read in createObject has to be added here too, or it is reported as unknown.
const std::vector<std::string> kObjectKeys = {"name",     "tag",   "active",     "layer",   "position",
                                              "rotation", "scale", "components", "children"};
const std::vector<std::string> kSceneKeys = {"name", "objects"};

// Loads one parsed document into an engine. It is also the FieldContext that field readers call
// back to turn paths into objects and names into assets, so its path tables must be filled before
// fields are read.
class SceneLoader final : public FieldContext {
public:
    SceneLoader(Engine& engine, const JsonDocument& doc, const std::string& file, const SceneLoadOptions& options,
                SceneLoadResult& result)
        : engine_(engine), doc_(doc), file_(file), options_(options), result_(result) {}

    // A wrong root or a missing "objects" list ends the load. A bad scene name or an unknown
    // member is reported and loading goes on.
    void run() {
        const json& root = doc_.root();
        if (!root.is_object()) {
            problem(root, "a scene file holds one object {\"name\": ..., \"objects\": [...]}, got " + kindOf(root));
            return;
        }
        for (auto it = root.begin(); it != root.end(); ++it)
            if (std::find(kSceneKeys.begin(), kSceneKeys.end(), it.key()) == kSceneKeys.end())
                problem(it.value(), "unknown member '" + it.key() + "' of the scene" +
                                        didYouMean(it.key(), kSceneKeys) + " (members: name, objects)");
        if (auto it = root.find("name"); it != root.end()) {
            if (!it->is_string())
                problem(*it, "the scene name must be a string, got " + kindOf(*it));
            else if (!options_.expectName.empty() && it->get_ref<const std::string&>() != options_.expectName)
                problem(*it, "the file declares the scene '" + it->get_ref<const std::string&>() +
                                 "', but its file name makes it '" + options_.expectName +
                                 "'; rename one to match the other");
        }
        auto objects = root.find("objects");
        if (objects == root.end()) {
            problem(root, "missing \"objects\": [...], the scene's root objects");
            return;
        }
        if (!objects->is_array()) {
            problem(*objects, "\"objects\" must be an array of objects, got " + kindOf(*objects));
            return;
        }
        // Three passes, in this order. All objects and components exist before a field is read, so
        // a reference may point further down the file; all fields are set before a root is
        // activated, so waking code finds the whole scene filled in.
        for (const json& entry : *objects) createObject(entry, nullptr, "");
        for (auto& pending : pending_) applyFields(pending);
        for (auto& pending : pending_) {
            // Without `activate` the roots stay off, including those the file marks active.
            if (pending.isRoot && options_.activate) pending.object->setActive(pending.active);
        }
    }

    // Paths starting with '.' or '..' go from the component's object. Others are absolute and are
    // looked up among this file's objects first, then in the scenes the engine already holds. On
    // failure it returns null with `error` set, and the caller reports it.
    SceneObject* resolveObject(const std::string& path, std::string& error) override {
        if (path.empty()) {
            error = "empty path (write null for no object)";
            return nullptr;
        }
        if (path == "." || path == ".." || path.starts_with("./") || path.starts_with("../"))
            return resolveRelative(path, error);
        // Brings the path to the form byPath_ is keyed by: one leading slash and no trailing one.
        // 'Panel/' becomes '/Panel', so a bare name means a root object, not a sibling.
        std::string key = path;
        while (key.size() > 1 && key.back() == '/') key.pop_back();
        if (key.front() != '/') key.insert(key.begin(), '/');
        // An object of this file hides one at the same path in a loaded scene. A path shared by
        // two objects is refused instead of settling on the first.
        if (auto it = byPath_.find(key); it != byPath_.end()) {
            if (auto shared = sharedPaths_.find(key); shared != sharedPaths_.end()) {
                error = ambiguous(path, shared->second.first, shared->second.second);
                return nullptr;
            }
            return it->second;
        }
        // Objects of the scenes already loaded (kept managers, additive scenes).
        if (SceneObject* o = engine_.findPath(key); o && !o->isDestroying()) return o;
        // Suggestions come from this file's paths; objects of other loaded scenes are not offered.
        error = "no object at '" + path + "'" + didYouMean(key, paths_);
        return nullptr;
    }

    // The catalog's hint for the kind is added to the message whether or not a similar name was
    // found.
    std::shared_ptr<Asset> resolveAsset(const std::string& kind, const std::string& name, std::string& error) override {
        AssetCatalog& catalog = AssetCatalog::global();
        if (auto a = catalog.find(kind, name)) return a;
        auto names = catalog.names(kind);
        error = "unknown " + kind + " '" + name + "'" +
                (names.empty() ? " (there are no " + kind + " assets)" : didYouMean(name, names));
        if (std::string hint = catalog.hint(kind); !hint.empty()) error += "; " + hint;
        return nullptr;
    }

private:
    // What the second pass needs to fill a component. `entry` points into the document's tree, so
    // the document must outlive the loader.
    struct PendingComponent {
        Component* component;
        const Schema* schema;
        const json* entry;
    };
    // `active` is the flag from the file. For roots it waits here until run() applies it; children
    // were given theirs on creation.
    struct PendingObject {
        SceneObject* object;
        bool isRoot;
        bool active;
        std::vector<PendingComponent> components;
    };

    void problem(const json& at, std::string message) {
        result_.problems.push_back(SceneProblem{file_, doc_.lineOf(at), std::move(message)});
    }

    // Walks one name at a time from current_, which is set while applyFields runs; at other times
    // there is no starting object and the path is refused.
    SceneObject* resolveRelative(const std::string& path, std::string& error) {
        SceneObject* o = current_;
        if (!o) {
            error = "relative path '" + path + "' outside a component";
            return nullptr;
        }
        std::string_view rest = path;
        while (!rest.empty()) {
            size_t slash = rest.find('/');
            std::string_view part = rest.substr(0, slash);
            // Without a further slash the rest becomes empty and this part is the last. Doubled or
            // trailing slashes leave empty parts, which are skipped, so '../Star/' means
            // '../Star'.
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
            if (part.empty() || part == ".") continue;
            if (part == "..") {
                Transform* parent = o->transform().parent();
                if (!parent) {
                    error = "'" + path + "' climbs above the root '" +
                            current_->transform().root().gameObject().path() + "' (from " + current_->path() + ")";
                    return nullptr;
                }
                o = &parent->gameObject();
                continue;
            }
            Transform* child = o->transform().find(part);
            if (!child) {
                std::vector<std::string> names;
                for (Transform* c : o->transform().children()) names.push_back(c->gameObject().name());
                error = "no object at '" + path + "' from " + current_->path() + ": " + o->path() + " has no child '" +
                        std::string(part) + "'" + didYouMean(part, names);
                return nullptr;
            }
            // find() returns one child, so the siblings are searched for a second of the same
            // name, which would make the path ambiguous.
            for (Transform* other : o->transform().children())
                if (other != child && other->gameObject().name() == part) {
                    error = ambiguous(path, lineOf(child->gameObject()), lineOf(other->gameObject()));
                    return nullptr;
                }
            o = &child->gameObject();
        }
        return o;
    }

    // 0 for objects that do not come from this file.
    int lineOf(const SceneObject& o) const {
        auto it = lines_.find(&o);
        return it == lines_.end() ? 0 : it->second;
    }

    // Same-named siblings are fine scene content; only a path that must pick one of them is not.
    static std::string ambiguous(const std::string& path, int first, int second) {
        return "'" + path + "' matches more than one object (lines " + std::to_string(first) + " and " +
               std::to_string(second) + "); rename one of them so the path names one object";
    }

    // A value of the object itself (active, tag, transform), read straight into place.
    template <class T>
    bool readOwn(const TypeDesc* desc, T& out, const json& v, const std::string& path, const char* member) {
        // The range is checked before reading: after conversion an oversized number can no longer
        // be told from a legal one.
        std::string err = outOfRange(desc, v);
        if (err.empty()) err = desc->read(&out, v, *this);
        if (err.empty()) return true;
        problem(v, path + "." + member + ": " + err);
        return false;
    }

    // Creates one object, then its components, then its children, recursively. An entry that is no
    // JSON object is skipped together with all below it; other mistakes are reported and the
    // object is made anyway, so one run shows as many problems as possible.
    void createObject(const json& entry, Transform* parent, const std::string& parentPath) {
        if (!entry.is_object()) {
            problem(entry, "an object must be a JSON object {\"name\": ...}, got " + kindOf(entry));
            return;
        }
        // Stands in when the name is missing or no string, so that the object and its subtree can
        // still be made and checked.
        std::string name = "GameObject";
        auto nameIt = entry.find("name");
        if (nameIt == entry.end())
            problem(entry, "an object needs a \"name\"");
        else if (!nameIt->is_string())
            problem(*nameIt, "the object name must be a string, got " + kindOf(*nameIt));
        else
            name = nameIt->get<std::string>();
        // Paths separate names with '/', so such a name could never be referred to.
        if (name.find('/') != std::string::npos)
            problem(*nameIt, "the object name '" + name + "' holds a '/', which separates names in paths; " +
                                 "rename it without one");
        // Built the way resolveObject normalises paths, with a leading slash and none at the end.
        // A child 'Star' of '/Canvas' is '/Canvas/Star'.
        std::string path = parentPath + "/" + name;

        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end())
                problem(it.value(), "unknown member '" + it.key() + "' of object " + path +
                                        didYouMean(it.key(), kObjectKeys) + " (members: " + join(kObjectKeys) + ")");

        SceneObject* o = engine_.createObject(name, parent);
        // Nothing wakes before the whole file is applied: roots start switched off, and
        // children hang below them.
        if (!parent) o->setActive(false);
        bool active = true;
        if (auto it = entry.find("active"); it != entry.end()) readOwn(detail::boolDesc(), active, *it, path, "active");
        // A child can take its own flag at once, because the root above it is still off. A root's
        // flag goes into its PendingObject.
        if (parent) o->setActive(active);
        if (auto it = entry.find("tag"); it != entry.end()) {
            std::string tag;
            if (readOwn(detail::stringDesc(), tag, *it, path, "tag")) o->setTag(tag);
        }
        if (auto it = entry.find("layer"); it != entry.end()) {
            int layer = 0;
            if (readOwn(detail::intDesc(), layer, *it, path, "layer")) o->setLayer(layer);
        }
        Transform& t = o->transform();
        if (auto it = entry.find("position"); it != entry.end()) {
            glm::vec3 v{0.f};
            if (readOwn(detail::vec3Desc(), v, *it, path, "position")) t.setLocalPosition(v);
        }
        // Rotations are written as Euler angles and converted by the transform. Like position and
        // scale they are local to the parent.
        if (auto it = entry.find("rotation"); it != entry.end()) {
            glm::vec3 v{0.f};
            if (readOwn(detail::vec3Desc(), v, *it, path, "rotation")) t.setLocalEulerAngles(v);
        }
        if (auto it = entry.find("scale"); it != entry.end()) {
            glm::vec3 v{1.f};
            if (readOwn(detail::vec3Desc(), v, *it, path, "scale")) t.setLocalScale(v);
        }
        const int line = doc_.lineOf(entry);
        lines_[o] = line;
        if (auto [it, added] = byPath_.emplace(path, o); added)
            paths_.push_back(path);
        else
            sharedPaths_.try_emplace(path, std::make_pair(lines_[it->second], line));

        // Remembered as an index because pending_ grows with each child, which can invalidate
        // references to its elements. Parents are stored before their children.
        size_t index = pending_.size();
        pending_.push_back(PendingObject{o, parent == nullptr, active, {}});
        if (!parent) result_.roots.push_back(o);

        if (auto it = entry.find("components"); it != entry.end()) {
            if (!it->is_array()) {
                problem(*it, path + ": \"components\" must be an array, got " + kindOf(*it));
            } else {
                for (const json& c : *it)
                    if (auto made = createComponent(*o, c, path)) pending_[index].components.push_back(*made);
            }
        }
        if (auto it = entry.find("children"); it != entry.end()) {
            if (!it->is_array()) {
                problem(*it, path + ": \"children\" must be an array, got " + kindOf(*it));
            } else {
                for (const json& child : *it) createObject(child, &o->transform(), path);
            }
        }
    }

    // Makes the component but leaves its fields to applyFields. With nothing returned, the
    // component is missing and the object carries on with its others.
    std::optional<PendingComponent> createComponent(SceneObject& o, const json& entry, const std::string& path) {
        if (!entry.is_object()) {
            problem(entry, path + ": a component must be an object {\"type\": ...}, got " + kindOf(entry));
            return std::nullopt;
        }
        auto typeIt = entry.find("type");
        if (typeIt == entry.end() || !typeIt->is_string()) {
            problem(typeIt == entry.end() ? entry : *typeIt,
                    path + ": a component needs \"type\": the name of a component type");
            return std::nullopt;
        }
        const std::string& type = typeIt->get_ref<const std::string&>();
        const Registry& registry = Registry::global();
        const Schema* schema = registry.find(type);
        if (!schema) {
            problem(*typeIt,
                    path + ": unknown component type '" + type + "'" + didYouMean(type, registry.componentNames()));
            return std::nullopt;
        }
        // A schema without a factory only serves as a base for others.
        if (!schema->factory) {
            problem(*typeIt, path + ": component type '" + type + "' cannot be created (it is abstract)");
            return std::nullopt;
        }
        Component* c = o.addComponent(schema->factory());
        // `enabled` belongs to the component itself and not to its schema, so it is read here and
        // skipped by applyFields.
        if (auto it = entry.find("enabled"); it != entry.end()) {
            bool enabled = true;
            if (readOwn(detail::boolDesc(), enabled, *it, path + ": " + type, "enabled")) c->setEnabled(enabled);
        }
        return PendingComponent{c, schema, &entry};
    }

    // Fills the components of one object. Each value is checked first, which reports its problems
    // and may yield a repaired copy, and then read into the component.
    void applyFields(PendingObject& pending) {
        current_ = pending.object;
        std::string path;
        for (auto& pc : pending.components) {
            const std::string& type = pc.schema->name;
            // The component's schema together with those it extends. Fields are searched in this
            // order and the first match wins, so inherited fields can be set in a file too.
            auto chain = pc.schema->chain();
            for (auto it = pc.entry->begin(); it != pc.entry->end(); ++it) {
                const std::string& key = it.key();
                if (key == "type" || key == "enabled") continue;
                // Worked out at the first real field and reused for the object's other components.
                if (path.empty()) path = pending.object->path();
                const FieldInfo* field = nullptr;
                for (const Schema* s : chain)
                    if ((field = s->findField(key))) break;
                if (!field) {
                    std::vector<std::string> names;
                    for (const Schema* s : chain)
                        for (auto& f : s->fields) names.push_back(f.name);
                    problem(it.value(), path + ": unknown field '" + key + "' of " + type + didYouMean(key, names) +
                                            (names.empty() ? std::string(" (it has no fields)")
                                                           : " (fields: " + join(nearFirst(key, names)) + ")"));
                    continue;
                }
                // These live on the stack and link to each other by address, so a Where must not
                // be kept beyond the check it was made for.
                Where owner{nullptr, path, type};
                Where where{&owner, {}, key};
                // A dropped value leaves the field as the component's constructor set it.
                Checked c = check(field->type, it.value(), where);
                if (c.state == Checked::Drop) continue;
                const json& value = c.state == Checked::Same ? it.value() : c.value;
                // The check has read the value into a scratch variable; this read goes into the
                // component. An error is reported at the value as written, because a repaired copy
                // has no line.
                std::string err = field->type->read(field->address(pc.component), value, *this);
                if (!err.empty()) problem(it.value(), where.text() + ": " + err);
            }
            // Validators run after all fields of this component are in. Components and objects
            // later in the file have not been filled yet, so a validator cannot rely on their
            // fields.
            validate(pc, pending.object->path());
        }
        current_ = nullptr;
    }

    // Runs the validators of the whole schema chain and places each finding. When the field it
    // names is not written in the file, the finding is put on the component's own line.
    void validate(const PendingComponent& pc, const std::string& path) {
        std::vector<ContentProblem> found;
        for (const Schema* s : pc.schema->chain())
            for (auto& rule : s->validators) rule(*pc.component, found);
        for (auto& f : found) {
            auto at = f.field.empty() ? pc.entry->end() : pc.entry->find(f.field);
            const json& where = at == pc.entry->end() ? *pc.entry : at.value();
            problem(where, path + ": " + pc.schema->name + (f.field.empty() ? "" : "." + f.field) + ": " + f.message);
        }
    }

    // Where a value sits ("/A: Probe.route[1].marker"), spelt out only for a problem.
    struct Where {
        // Null for the topmost link, which holds the object's path and the component's type.
        const Where* parent;
        std::string_view object;  // the owner's path, at the top
        std::string_view member;  // a type, a field or a record member
        size_t index = std::string::npos;

        // Builds the text from the top down through the parents. In the example above, 'Probe' is
        // the top link, followed by '.route', '[1]' and '.marker'.
        std::string text() const {
            if (!parent) return std::string(object) + ": " + std::string(member);
            std::string out = parent->text();
            if (index != std::string::npos) return out + "[" + std::to_string(index) + "]";
            return out + "." + std::string(member);
        }
    };

    // What a checked value gives its field: itself, a repaired copy (bad references made
    // null, bad list items and record members left out, so the rest still loads), or
    // nothing, which leaves the field as it is.
    struct Checked {
        // `value` has meaning only with Changed; with Same the caller goes on using the original.
        enum State { Same, Changed, Drop } state = Same;
        json value;
    };
    static Checked drop() { return {Checked::Drop, {}}; }
    // Used for failed references: the field is set to null explicitly, where a drop would leave
    // its default in place.
    static Checked null() { return {Checked::Changed, json(nullptr)}; }

    template <class T>
    bool readLeaf(const TypeDesc* desc, T& out, const json& v, const Where& where) {
        std::string err = outOfRange(desc, v);
        if (err.empty()) err = desc->read(&out, v, *this);
        if (err.empty()) return true;
        problem(v, where.text() + ": " + err);
        return false;
    }

    template <class T>
    Checked leaf(const TypeDesc* desc, const json& v, const Where& where) {
        // Reads into a throwaway variable, so a value that fails halfway cannot leave a
        // component's field partly written.
        T scratch{};
        return readLeaf(desc, scratch, v, where) ? Checked{} : drop();
    }

    // Checks a value against a field type, reporting each problem where it is.
    Checked check(const TypeDesc* desc, const json& v, const Where& where) {
        // Lists and records recurse back into this method for their parts, so a problem is
        // reported at the innermost value, with its full position.
        switch (desc->kind) {
            case FieldKind::Int:
                return leaf<int>(desc, v, where);
            case FieldKind::Float:
                return leaf<float>(desc, v, where);
            case FieldKind::Bool:
                return leaf<bool>(desc, v, where);
            case FieldKind::String:
                return leaf<std::string>(desc, v, where);
            case FieldKind::Vec2:
                return leaf<glm::vec2>(desc, v, where);
            case FieldKind::Vec3:
                return leaf<glm::vec3>(desc, v, where);
            case FieldKind::Vec4:
                return leaf<glm::vec4>(desc, v, where);
            case FieldKind::Color:
                return leaf<Color>(desc, v, where);
            // The scratch is wider than any enum, so the reader can write the enum's own size into
            // it.
            case FieldKind::Enum:
                // Enums are stored in at most four bytes.
                return leaf<int64_t>(desc, v, where);
            case FieldKind::Arg:
                return leaf<MethodArg>(desc, v, where);
            case FieldKind::ObjectRef: {
                // An unresolved reference becomes null. In a list it therefore keeps its place,
                // and the entries after it keep their indexes.
                Checked c = leaf<Ref<SceneObject>>(desc, v, where);
                return c.state == Checked::Same ? c : null();
            }
            case FieldKind::ComponentRef: {
                Checked c = leaf<Ref<Component>>(desc, v, where);
                return c.state == Checked::Same ? c : null();
            }
            case FieldKind::Asset: {
                // Null is a valid way to write no asset. A name is looked up here to report a bad
                // one; the value stays as written for the field's own read.
                if (v.is_null()) return {};
                if (!v.is_string()) {
                    problem(v, where.text() + ": " + detail::typeMismatch(("a " + desc->name + " name").c_str(), v));
                    return null();
                }
                std::string err;
                if (!resolveAsset(desc->name, v.get_ref<const std::string&>(), err)) {
                    problem(v, where.text() + ": " + err);
                    return null();
                }
                return {};
            }
            case FieldKind::Array:
                return checkArray(desc, v, where);
            case FieldKind::Record:
                return checkRecord(desc, v, where);
        }
        return drop();
    }

    // Checks each item and copies the list only once something changes. In an int list [1, "x", 3]
    // the first item passes, the second is dropped and starts the copy as [1], and the third is
    // appended, giving [1, 3].
    Checked checkArray(const TypeDesc* desc, const json& v, const Where& where) {
        if (!v.is_array()) {
            problem(v, where.text() + ": " + detail::typeMismatch(desc->name.c_str(), v));
            return drop();
        }
        Checked out;
        for (size_t i = 0; i < v.size(); ++i) {
            Checked item = check(desc->element, v[i], Where{&where, {}, {}, i});
            if (item.state != Checked::Same && out.state == Checked::Same) {
                // The first change: from here on the list is a copy.
                out = {Checked::Changed, json::array()};
                for (size_t k = 0; k < i; ++k) out.value.push_back(v[k]);
            }
            if (out.state == Checked::Same) continue;
            // A dropped item matches neither branch and adds nothing, so later items move down by
            // one.
            if (item.state == Checked::Same)
                out.value.push_back(v[i]);
            else if (item.state == Checked::Changed)
                out.value.push_back(std::move(item.value));
        }
        return out;
    }

    Checked checkRecord(const TypeDesc* desc, const json& v, const Where& where) {
        const Registry& registry = Registry::global();
        // Records are looked up by their C++ type. One that was never registered cannot be read at
        // all, so the whole value is dropped.
        const RecordSchema* r = registry.findRecord(desc->type);
        if (!r) {
            problem(v, where.text() + ": record type " + registry.nameOf(desc->type) +
                           " is not registered (its module's registration was not called)");
            return drop();
        }
        if (!v.is_object()) {
            problem(v, where.text() + ": " + detail::typeMismatch(("a " + r->name + " object").c_str(), v));
            return drop();
        }
        Checked out;
        // Makes the copy at the first edit and returns the same one afterwards. The loop iterates
        // over `v`, so erasing from the copy does not disturb it.
        auto edit = [&]() -> json& {
            if (out.state == Checked::Same) out = {Checked::Changed, v};
            return out.value;
        };
        for (auto it = v.begin(); it != v.end(); ++it) {
            const FieldInfo* f = r->findField(it.key());
            if (!f) {
                std::vector<std::string> names;
                for (auto& fi : r->fields) names.push_back(fi.name);
                problem(it.value(), where.text() + ": unknown field '" + it.key() + "' of " + r->name +
                                        didYouMean(it.key(), names) + " (fields: " + join(nearFirst(it.key(), names)) +
                                        ")");
                edit().erase(it.key());
                continue;
            }
            // A dropped member is removed from the copy, while its siblings stay.
            Checked item = check(f->type, it.value(), Where{&where, {}, it.key()});
            if (item.state == Checked::Drop)
                edit().erase(it.key());
            else if (item.state == Checked::Changed)
                edit()[it.key()] = std::move(item.value);
        }
        // Judged on the repaired record, so a target that did not resolve counts as absent.
        // Without a method MethodBinding::invoke returns false, which makes the binding do
        // nothing.
        if (isBindingRecord(*r) && !checkBinding(v, out.state == Checked::Same ? v : out.value, where))
            edit().erase("method");
        return out;
    }

    // False when the method cannot be called as written; the binding then stays inert.
    bool checkBinding(const json& original, const json& now, const Where& where) {
        // `now` tells which values survived the checks and `original` what the file says. The
        // difference shows whether a gap was already reported, and lines can be found for values
        // of `original` only.
        auto method = now.find("method");
        auto target = now.find("target");
        bool hasTarget = target != now.end() && target->is_string();
        if (method == now.end() || !method->is_string() || method->get_ref<const std::string&>().empty()) {
            // A method that was written but unreadable has been reported already; one never
            // written is reported here. True in either case, as there is no method to take out.
            if (hasTarget && original.find("method") == original.end())
                problem(original, where.text() + ": a binding with a target needs a \"method\"");
            return true;
        }
        // `now` is a subset of `original` by name, so a method present there is present here as
        // well.
        const json& methodAt = *original.find("method");
        const std::string& name = method->get_ref<const std::string&>();
        if (!hasTarget) {
            // A target that failed to resolve was reported already.
            auto given = original.find("target");
            // Speaks up only when the target is missing or written as null.
            if (given == original.end() || given->is_null())
                problem(methodAt, where.text() + ": the binding of '" + name + "' has no \"target\"");
            return false;
        }
        std::string err;
        // Resolved a second time to get at the object itself. The error text is ignored because
        // the reference passed this same lookup during the member check.
        SceneObject* o = resolveObject(target->get_ref<const std::string&>(), err);
        if (!o) return false;
        MethodArgs given;
        auto argAt = now.find("arg");
        auto argsAt = now.find("args");
        // An argument that could not be read was reported already; the binding stays inert.
        if (argAt == now.end() && original.contains("arg")) return false;
        if (argsAt == now.end() && original.contains("args")) return false;
        // Null counts as not given, so writing null for one of the two is no conflict.
        if (argAt != now.end() && !argAt->is_null() && argsAt != now.end() && !argsAt->is_null()) {
            problem(*original.find("args"),
                    where.text() + ": the binding of '" + name + "' gives both \"arg\" and \"args\"; keep one");
            return false;
        }
        if (argsAt != now.end() && argsAt->is_array()) {
            for (auto& a : *argsAt) {
                MethodArg one;
                detail::methodArgDesc()->read(&one, a, *this);
                given.push_back(std::move(one));
            }
        } else if (argAt != now.end()) {
            MethodArg one;
            detail::methodArgDesc()->read(&one, *argAt, *this);
            // Index 0 is what a default-constructed MethodArg holds, so a null `arg` adds nothing
            // and the call counts as having no argument.
            if (one.index() != 0) given.push_back(std::move(one));
        }

        const Registry& registry = Registry::global();
        const MethodInfo* named = nullptr;
        std::string namedOwner;
        // Accepts the binding as soon as one component has a method of this name that takes the
        // arguments. The first that has the name but not the parameters is kept for the message,
        // which is more helpful than claiming there is no such method.
        for (auto& c : o->components()) {
            const Schema* schema = registry.schemaOf(*c);
            if (!schema) continue;
            for (const Schema* s : schema->chain())
                if (const MethodInfo* m = s->findMethod(name)) {
                    if (argsMatch(*m, given)) return true;
                    if (!named) named = m, namedOwner = schema->name;
                }
        }
        if (named) {
            problem(methodAt, where.text() + ": " + namedOwner + "." + name + " on " + o->path() + " takes " +
                                  argText(*named) + ", got " + givenText(given));
            return false;
        }
        // Two lists in step: the bare name at an index and its 'Type.method' form at the same
        // index. A name found on several components is listed once, under the first.
        std::vector<std::string> names, qualified;
        for (auto& c : o->components())
            if (const Schema* schema = registry.schemaOf(*c))
                for (const Schema* s : schema->chain())
                    for (auto& m : s->methods)
                        if (std::find(names.begin(), names.end(), m.name) == names.end()) {
                            names.push_back(m.name);
                            qualified.push_back(schema->name + "." + m.name);
                        }
        std::string hint;
        // Nearness is judged on bare names, as a binding writes them, and the hint shows the
        // qualified form.
        for (auto& n : nearMatches(name, names))
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == n) hint += (hint.empty() ? "" : ", ") + qualified[i];
        problem(methodAt,
                where.text() + ": no method '" + name + "' on the components of " + o->path() +
                    (hint.empty() ? "" : "; did you mean " + hint + "?") +
                    (qualified.empty() ? " (they have no bindable methods)" : " (methods: " + join(qualified) + ")"));
        return false;
    }

    // These references are not owned. The engine, document, file name, options and result must all
    // outlive the loader.
    Engine& engine_;
    const JsonDocument& doc_;
    const std::string& file_;
    const SceneLoadOptions& options_;
    SceneLoadResult& result_;
    // In creation order, parents before children, which is the order fields are applied in.
    std::vector<PendingObject> pending_;
    std::unordered_map<std::string, SceneObject*> byPath_;
    // Paths that more than one object of the file has: the lines of the first two.
    std::unordered_map<std::string, std::pair<int, int>> sharedPaths_;
    std::unordered_map<const SceneObject*, int> lines_;
    // The distinct paths in file order, kept beside byPath_ because suggestions need a list with a
    // steady order.
    std::vector<std::string> paths_;
    SceneObject* current_ = nullptr;
};

// Reads a whole file, or returns false with a short reason that callers attach to the file name.
bool readFile(const std::string& path, std::string& out, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "no such file";
        return false;
    }
    auto size = fs::file_size(path, ec);
    // The size is checked before the content is read, so an oversized file costs no memory. A
    // failed file_size returns the largest possible number, which is why `ec` decides between the
    // messages.
    if (ec || size > kMaxFileBytes) {
        error = ec ? "cannot read the file" : "file too large (over 32 MiB)";
        return false;
    }
    // Binary mode keeps the bytes as they are, with no newline translation; the parser skips
    // carriage returns between tokens as white space.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the file";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace

std::string SceneProblem::text() const {
    // Names in messages come from the file: escaped, a key holding a newline cannot forge a line.
    std::string where = printableText(file, 1000);
    std::string what = printableText(message, 4000);
    return line > 0 ? where + ":" + std::to_string(line) + ": " + what : where + ": " + what;
}

// Ranks candidates by edit distance and returns up to `max` distinct ones, the closest first. Case
// is ignored for comparing, but names come back as the caller spelt them.
std::vector<std::string> nearMatches(std::string_view word, const std::vector<std::string>& candidates, size_t max) {
    std::vector<std::pair<size_t, std::string>> scored;
    // Hints are for names people type; long texts would only cost time.
    constexpr size_t kLongest = 128;
    if (word.size() > kLongest) return {};
    std::string w = lower(word);
    // One slip in a short word, about one in four in a longer one.
    size_t limit = word.size() <= 4 ? 1 : std::max<size_t>(2, word.size() / 4);
    // By the limit above, a word of four letters allows 1 edit, one of six allows 2 and one of
    // sixteen allows 4.
    for (auto& c : candidates) {
        if (c.size() > kLongest) continue;
        std::string lc = lower(c);
        size_t d = editDistance(word, c);
        // A word that holds most of the other (Button / ButtonGroup) is near whatever the distance.
        size_t shorter = std::min(w.size(), lc.size()), longer = std::max(w.size(), lc.size());
        // The shorter word needs three letters and at least half the length of the longer. Button
        // has 6 letters against 11 in ButtonGroup, and 12 >= 11 passes.
        bool contains = shorter >= 3 && shorter * 2 >= longer &&
                        (lc.find(w) != std::string::npos || w.find(lc) != std::string::npos);
        // A containing word is scored at the limit at worst: ButtonGroup is 5 edits from Button
        // but scores 2, which keeps it behind a slip of one letter.
        if (d <= limit || contains) scored.emplace_back(contains ? std::min(d, limit) : d, c);
    }
    // A stable sort leaves equally near candidates in the order they were given.
    std::stable_sort(scored.begin(), scored.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (auto& [d, c] : scored) {
        if (out.size() >= max) break;
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    return out;
}

// `parsed` tells whether the text was valid JSON, not whether the scene is free of problems: a
// file with bad fields gives true together with a list of problems.
SceneLoadResult loadSceneText(Engine& engine, std::string_view text, const std::string& file,
                              const SceneLoadOptions& options) {
    SceneLoadResult result;
    JsonDocument doc;
    if (!doc.parse(text)) {
        result.problems.push_back(SceneProblem{file, doc.errorLine(), doc.error()});
        return result;
    }
    result.parsed = true;
    try {
        SceneLoader(engine, doc, file, options, result).run();
    } catch (const std::exception& e) {
        // Bad content must never take the game down; whatever loaded stays.
        result.problems.push_back(SceneProblem{file, 0, std::string("could not finish loading: ") + e.what()});
    }
    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [](const SceneProblem& a, const SceneProblem& b) { return a.line < b.line; });
    return result;
}

SceneLoadResult loadSceneFile(Engine& engine, const std::string& path, const std::string& label,
                              const SceneLoadOptions& options) {
    // The label is what messages call the file; an empty one falls back to the path.
    const std::string& name = label.empty() ? path : label;
    std::string text, error;
    if (!readFile(path, text, error)) {
        SceneLoadResult result;
        result.problems.push_back(SceneProblem{name, 0, error});
        return result;
    }
    return loadSceneText(engine, text, name, options);
}

// Gives <contentDir>/scenes/<name>.json, or an empty string for a name it refuses. Separators and
// a leading dot are refused so that the name stays a single file inside the scenes folder, and
// callers must test for the empty result.
std::string sceneFilePath(const std::string& contentDir, const std::string& sceneName) {
    if (sceneName.empty() || sceneName.size() > 200 || sceneName.front() == '.') return {};
    for (char c : sceneName)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return {};
    return (fs::path(contentDir) / "scenes" / (sceneName + ".json")).string();
}

std::vector<std::string> readBuildList(const std::string& contentDir, std::vector<SceneProblem>& problems) {
    std::vector<std::string> names;
    std::string path = (fs::path(contentDir) / "scenes" / "build.json").string();
    std::error_code ec;
    // The build list is optional: without the file the result is empty and no problem is reported.
    if (!fs::exists(path, ec)) return names;
    std::string text, error;
    if (!readFile(path, text, error)) {
        problems.push_back({path, 0, error});
        return names;
    }
    JsonDocument doc;
    if (!doc.parse(text)) {
        problems.push_back({path, doc.errorLine(), doc.error()});
        return names;
    }
    const json& root = doc.root();
    auto report = [&](const json& at, std::string message) {
        problems.push_back({path, doc.lineOf(at), std::move(message)});
    };
    // The order of the tests matters: operator[] on a const JSON object requires the member to
    // exist, so contains() has to come first.
    if (!root.is_object() || !root.contains("scenes") || !root["scenes"].is_array()) {
        report(root, "the build list is {\"scenes\": [\"First\", ...]}: scene names in build order");
        return names;
    }
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "scenes") report(it.value(), "unknown member '" + it.key() + "' of the build list");
    for (const json& entry : root["scenes"]) {
        if (!entry.is_string()) {
            report(entry, "a build list entry is a scene name, got " + kindOf(entry));
            continue;
        }
        const std::string& name = entry.get_ref<const std::string&>();
        std::string file = sceneFilePath(contentDir, name);
        if (file.empty()) {
            report(entry, "'" + name + "' is not a scene name (no path separators or leading dot)");
            continue;
        }
        // The first mention keeps its position, and the repeat takes up none.
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            report(entry, "'" + name + "' is listed twice");
            continue;
        }
        if (!fs::is_regular_file(file, ec))
            report(entry, "the build list names '" + name + "' but " + file + " is missing");
        // Kept even when missing, so the positions of the others stay as written.
        names.push_back(name);
    }
    return names;
}

// Connects the engine to the content folder through two callbacks: one says whether a scene of a
// name exists, the other loads it. Both hold their own copy of `contentDir`, because the engine
// calls them after this function has returned.
void installSceneFiles(Engine& engine, const std::string& contentDir) {
    std::vector<SceneProblem> problems;
    engine.setBuildList(readBuildList(contentDir, problems));
    for (auto& p : problems) Log::error(p.text());
    engine.setSceneSource(
        [contentDir](const std::string& name) {
            std::string file = sceneFilePath(contentDir, name);
            std::error_code ec;
            return !file.empty() && fs::is_regular_file(file, ec);
        },
        [contentDir](Engine& e, Scene& scene) {
            std::string file = sceneFilePath(contentDir, scene.name());
            if (file.empty()) return false;
            SceneLoadOptions options;
            // Makes the loader report a file whose declared scene name differs from the name it
            // was requested by.
            options.expectName = scene.name();
            SceneLoadResult result = loadSceneFile(e, file, file, options);
            for (auto& p : result.problems) Log::error(p.text());
            // Content problems are logged but still count as loaded. False means the file could
            // not be read or was not valid JSON.
            return result.parsed;
        });
}

namespace {
std::vector<ContentCheck>& contentChecks() {
    // A static inside the function is constructed on first use, so checks can be added during
    // static initialisation in any order. contentRules works the same way.
    static std::vector<ContentCheck> checks;
    return checks;
}
}  // namespace

void addContentCheck(ContentCheck check) { contentChecks().push_back(std::move(check)); }

namespace {
std::vector<std::pair<std::string, SceneContentRule>>& contentRules() {
    static std::vector<std::pair<std::string, SceneContentRule>> rules;
    return rules;
}
}  // namespace

// A rule set again under the same name replaces the earlier one in place, so repeated registration
// does not run it twice.
void setSceneContentRule(const std::string& name, SceneContentRule rule) {
    auto& rules = contentRules();
    for (auto& [n, r] : rules)
        if (n == name) {
            r = std::move(rule);
            return;
        }
    rules.emplace_back(name, std::move(rule));
}

// Checks the given files, or the whole scenes folder when none are given, and writes the findings
// to `out`. Returns 0 without problems and 1 otherwise, which suits a process exit code.
int checkScenes(const std::string& contentDir, const std::vector<std::string>& files, std::ostream& out) {
    AssetCatalog& catalog = AssetCatalog::global();
    // A folder set earlier is kept, so asset names are then looked up there and not in the
    // argument.
    if (catalog.contentDir().empty()) catalog.setContentDir(contentDir);

    std::vector<SceneProblem> problems;
    struct Target {
        std::string path, sceneName;
    };
    std::vector<Target> targets;
    std::error_code ec;
    if (files.empty()) {
        // Called for the problems it reports; the names are not needed, as the folder itself says
        // which scenes to check.
        readBuildList(contentDir, problems);
        fs::path dir = fs::path(contentDir) / "scenes";
        if (fs::is_directory(dir, ec)) {
            for (auto& entry : fs::directory_iterator(dir, ec)) {
                fs::path p = entry.path();
                // The build list lies in the same folder but is no scene.
                if (p.extension() != ".json" || p.filename() == "build.json" || !entry.is_regular_file(ec)) continue;
                targets.push_back({p.string(), p.stem().string()});
            }
        } else {
            problems.push_back({dir.string(), 0, "no scenes folder"});
        }
        // A directory is listed in no particular order, so sorting keeps the report the same from
        // run to run.
        std::sort(targets.begin(), targets.end(), [](auto& a, auto& b) { return a.path < b.path; });
    } else {
        // An argument may be a path or a scene name. An existing file is taken as it is; otherwise
        // 'Menu' and 'Menu.json' both lead to Menu.json in the scenes folder.
        for (const std::string& f : files) {
            if (fs::is_regular_file(f, ec)) {
                targets.push_back({f, fs::path(f).stem().string()});
                continue;
            }
            std::string name = f.ends_with(".json") ? f.substr(0, f.size() - 5) : f;
            std::string file = sceneFilePath(contentDir, name);
            if (!file.empty() && fs::is_regular_file(file, ec))
                targets.push_back({file, name});
            else
                problems.push_back({f, 0, "no such scene file, nor a scene of that name in " + contentDir + "/scenes"});
        }
    }

    size_t filesWithProblems = 0;
    std::vector<SceneProblem> warnings;
    for (auto& target : targets) {
        // A new engine for each file keeps scenes apart, so a path cannot resolve to an object
        // left over from the file before.
        Engine scratch;
        SceneLoadOptions options;
        options.expectName = target.sceneName == "build" ? std::string() : target.sceneName;
        // Leaves the roots off: fields are filled and validated, but the scene is never brought to
        // life.
        options.activate = false;
        SceneLoadResult result = loadSceneFile(scratch, target.path, target.path, options);
        if (!result.problems.empty()) ++filesWithProblems;
        problems.insert(problems.end(), result.problems.begin(), result.problems.end());
        // The rules work on the JSON and not on the objects. The loader's document is gone by now,
        // so the file is parsed again, and only when there are rules to run.
        if (!result.parsed || contentRules().empty()) continue;
        std::string text, error;
        JsonDocument doc;
        if (!readFile(target.path, text, error) || !doc.parse(text)) continue;
        for (auto& [name, rule] : contentRules()) rule(doc, target.path, warnings);
    }
    // These checks look at the content folder as a whole, so naming single files leaves them out.
    if (files.empty())
        for (const ContentCheck& check : contentChecks()) check(contentDir, problems);
    for (auto& p : problems) out << p.text() << '\n';
    for (auto& w : warnings) out << w.file << ':' << w.line << ": warning: " << w.message << '\n';
    if (problems.empty())
        out << "check: " << targets.size() << " scene file" << (targets.size() == 1 ? "" : "s") << ", no problems\n";
    else
        out << "check: " << problems.size() << " problem" << (problems.size() == 1 ? "" : "s") << " ("
            << filesWithProblems << " of " << targets.size() << " scene files)\n";
    // Warnings from the content rules are printed but do not affect the result.
    return problems.empty() ? 0 : 1;
}

}  // namespace platform
