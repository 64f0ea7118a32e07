/*
 * Turns text such as `Kitchen._char[1].pizza` into a MemberPath and follows it through live
 * objects by way of the registry's schemas. Parsing looks at the shape alone, checkMember() then
 * settles whether the type and member exist, and the walk checks each step against what it meets,
 * since array lengths are known only then. readMember() walks a JSON copy of the value, while
 * memberTarget() walks typed addresses inside the component, because it needs the reference itself
 * and not its printed form. A failed walk returns an empty result with the reason in `error`.
 */
#include "platform/backend/headless/Members.h"

#include "platform/backend/headless/Selector.h"
#include "platform/core/Engine.h"
#include "platform/registry/schema/Schema.h"

#include <cctype>
#include <charconv>
#include <functional>

namespace platform::headless {

namespace {

using json = nlohmann::json;

json vec(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }

// What every object shows of itself, under the type names scripts use for them.
struct ObjectMember {
    const char* type;
    const char* name;
    std::function<json(SceneObject&)> read;
};

// The table is built on the first call and lives until exit, so the pointers objectMember() hands
// out stay valid. The order here is also the order in which memberNamesOf() lists the names.
const std::vector<ObjectMember>& objectMembers() {
    static const std::vector<ObjectMember> members = {
        {"Transform", "position", [](SceneObject& o) { return vec(o.transform().position()); }},
        {"Transform", "localPosition", [](SceneObject& o) { return vec(o.transform().localPosition()); }},
        {"Transform", "eulerAngles", [](SceneObject& o) { return vec(o.transform().eulerAngles()); }},
        {"Transform", "localEulerAngles", [](SceneObject& o) { return vec(o.transform().localEulerAngles()); }},
        {"Transform", "localScale", [](SceneObject& o) { return vec(o.transform().localScale()); }},
        {"Transform", "lossyScale", [](SceneObject& o) { return vec(o.transform().lossyScale()); }},
        {"Transform", "siblingIndex", [](SceneObject& o) { return json(o.transform().siblingIndex()); }},
        {"Transform", "childCount", [](SceneObject& o) { return json(o.transform().childCount()); }},
        {"Transform", "parent",
         [](SceneObject& o) {
             // A root object has no parent and reads as JSON null, so a script can tell it from an
             // object whose parent has a path.
             Transform* p = o.transform().parent();
             return p ? json(p->gameObject().path()) : json(nullptr);
         }},
        {"GameObject", "name", [](SceneObject& o) { return json(o.name()); }},
        {"GameObject", "tag", [](SceneObject& o) { return json(o.tag()); }},
        {"GameObject", "layer", [](SceneObject& o) { return json(o.layer()); }},
        {"GameObject", "activeSelf", [](SceneObject& o) { return json(o.activeSelf()); }},
        {"GameObject", "activeInHierarchy", [](SceneObject& o) { return json(o.activeInHierarchy()); }},
        {"GameObject", "path", [](SceneObject& o) { return json(o.path()); }},
    };
    return members;
}

bool isObjectType(std::string_view type) { return type == "Transform" || type == "GameObject"; }

const ObjectMember* objectMember(std::string_view type, std::string_view name) {
    for (auto& m : objectMembers())
        if (type == m.type && name == m.name) return &m;
    return nullptr;
}

// ASCII-style names only: a letter or underscore first, then letters, digits and underscores. The
// casts to unsigned char matter because the cctype functions are undefined for negative char
// values, which bytes of UTF-8 text can be.
bool isIdentifier(std::string_view s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// Asks each schema of the chain in turn and stops at the first that knows the name, so the chain's
// order decides between two members of the same name.
const InspectInfo* findInspect(const Schema& schema, std::string_view name) {
    for (const Schema* k : schema.chain())
        if (const InspectInfo* i = k->findInspect(name)) return i;
    return nullptr;
}

std::string indexText(int i) { return "[" + std::to_string(i) + "]"; }

// The words read after "is" in the step errors, as in "Book.pages is a record, not an array".
// Integers and floats share the default case.
std::string jsonKind(const json& v) {
    switch (v.type()) {
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "a record";
        case json::value_t::string:
            return "a string";
        case json::value_t::boolean:
            return "a bool";
        case json::value_t::null:
            return "null";
        default:
            return "a number";
    }
}

// The element an index names in an array of n, counting from the end when negative.
bool pickIndex(int index, size_t n, size_t& out) {
    // Worked in long long because adding a negative index to an unsigned size would wrap. With n =
    // 3, -1 gives 2 and -3 gives 0, while -4 gives -1 and is refused; an empty array refuses any
    // index.
    long long i = index < 0 ? static_cast<long long>(n) + index : index;
    if (i < 0 || i >= static_cast<long long>(n)) return false;
    out = static_cast<size_t>(i);
    return true;
}

std::string fieldNames(const RecordSchema& r) {
    std::string names;
    for (auto& f : r.fields) names += (names.empty() ? "" : ", ") + f.name;
    return names;
}

}  // namespace

// Splits at the first dot for the type, then takes one name and its run of indexes per turn of the
// loop. `Book.pages[-1].items[0]` gives type Book, member pages and the steps [-1], items, [0]. On
// failure `out` holds the part read so far, so use it only after a true result.
bool parseMemberPath(std::string_view text, MemberPath& out, std::string& error) {
    out = MemberPath{};
    out.text = std::string(text);
    size_t dot = text.find('.');
    if (dot == std::string_view::npos || !isIdentifier(text.substr(0, dot))) {
        error = "'" + out.text + "' is not Type.member";
        return false;
    }
    out.type = std::string(text.substr(0, dot));
    std::string_view rest = text.substr(dot + 1);
    bool first = true;
    // The `first` test lets the loop run once on an empty rest, so that `Book.` reaches the error
    // for a missing member instead of passing with none.
    while (!rest.empty() || first) {
        // The dot before the member was removed with the type, so only later turns have one to
        // drop. In `A..b` the second dot is therefore still there, the name comes out empty and
        // the path is refused.
        if (!first && rest.front() == '.') rest.remove_prefix(1);
        size_t end = 0;
        while (end < rest.size() && rest[end] != '.' && rest[end] != '[') ++end;
        std::string_view name = rest.substr(0, end);
        if (!first || !name.empty()) {
            if (!isIdentifier(name)) {
                error = "'" + out.text + "': '" + std::string(name) + "' is not a member name";
                return false;
            }
        }
        if (first) {
            if (name.empty()) {
                error = "'" + out.text + "' is not Type.member";
                return false;
            }
            out.member = std::string(name);
        } else {
            out.steps.push_back(MemberPath::Step{std::string(name), 0});
        }
        first = false;
        rest.remove_prefix(end);
        while (!rest.empty() && rest.front() == '[') {
            size_t close = rest.find(']');
            // Without a closing bracket this is an empty piece, which keeps the substr count valid
            // and leads to the error below.
            std::string_view digits = rest.substr(1, close == std::string_view::npos ? 0 : close - 1);
            int index = 0;
            // from_chars takes a minus sign but no plus sign or leading space, and reports a
            // number too large for int. Stopping short of the end, as in `[1x]`, is caught by
            // comparing the end pointer.
            auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            if (close == std::string_view::npos || digits.empty() || ec != std::errc() ||
                p != digits.data() + digits.size()) {
                error = "'" + out.text + "': '" +
                        std::string(rest.substr(0, close == std::string_view::npos ? rest.size() : close + 1)) +
                        "' is not an index like [0] or [-1]";
                return false;
            }
            out.steps.push_back(MemberPath::Step{"", index});
            rest.remove_prefix(close + 1);
        }
        // Only a dot may follow the indexes, so `a[0]b` stops here.
        if (!rest.empty() && rest.front() != '.') {
            error = "'" + out.text + "': unexpected '" + std::string(rest) + "'";
            return false;
        }
        // At this point the rest is empty or starts with a dot, so a length of one means a lone
        // trailing dot. Caught here, it gets a clearer message than an empty member name would.
        if (rest.size() == 1) {
            error = "'" + out.text + "' ends with '.'";
            return false;
        }
    }
    return true;
}

bool looksLikeMemberPath(std::string_view text) {
    MemberPath p;
    std::string ignored;
    return parseMemberPath(text, p, ignored);
}

// An unknown type gives an empty list. Names repeated along the schema chain are repeated in the
// result too, which is harmless for hints.
std::vector<std::string> memberNamesOf(const std::string& type) {
    std::vector<std::string> out;
    if (isObjectType(type)) {
        for (auto& m : objectMembers())
            if (type == m.type) out.push_back(m.name);
        return out;
    }
    if (const Schema* s = Registry::global().find(type)) {
        for (const Schema* k : s->chain())
            for (auto& i : k->inspect) out.push_back(i.name);
        // Appended by hand because checkMember() accepts `enabled` for component types whether or
        // not a schema lists it.
        out.push_back("enabled");
    }
    return out;
}

// The two object types are tested first because their members come from the table above, not from
// the registry. The same two names are added to the candidates for a mistyped type, so that a near
// miss such as `Transfrm` can be matched to them.
bool checkMember(const MemberPath& path, std::string& error) {
    if (isObjectType(path.type)) {
        if (objectMember(path.type, path.member)) return true;
        error = path.type + " has no member '" + path.member + "'" + nearText(path.member, memberNamesOf(path.type));
        return false;
    }
    const Schema* s = Registry::global().find(path.type);
    if (!s) {
        std::vector<std::string> types = Registry::global().componentNames();
        types.push_back("Transform");
        types.push_back("GameObject");
        error = "no component type '" + path.type + "'" + nearText(path.type, types);
        return false;
    }
    if (findInspect(*s, path.member) || path.member == "enabled") return true;
    error = path.type + " has no member '" + path.member + "'" + nearText(path.member, memberNamesOf(path.type));
    return false;
}

// Does not tell an unknown member from an instance member: both give false. Use checkMember() when
// that difference matters.
bool isStaticMember(const MemberPath& path) {
    return Registry::global().inspectStatic(path.type, path.member) != nullptr;
}

Component* memberOwner(Engine& engine, SceneObject* object, const std::string& type, std::string& error) {
    if (!object) {
        Component* c = firstLive(engine, type);
        if (!c) error = whyNoLive(engine, type);
        return c;
    }
    // Components on their way out are skipped, so a path does not read from one that is being
    // destroyed while a second of the same type is still there.
    for (auto& c : object->components())
        if (!c->isDestroying() && isOfType(*c, type)) return c.get();
    error = "'" + object->path() + "' has no " + type;
    return nullptr;
}

// Gets the member's whole value first, from the object table, a static or a component, and then
// narrows it one step at a time. `where` grows with the walk, so an error names the exact prefix
// that was reached.
std::optional<nlohmann::json> readMember(Engine& engine, SceneObject* object, const MemberPath& path,
                                         std::string& error) {
    json value;
    if (isObjectType(path.type)) {
        const ObjectMember* m = objectMember(path.type, path.member);
        if (!m) {
            error = path.type + " has no member '" + path.member + "'";
            return std::nullopt;
        }
        // Unlike component members, these have no first live instance to fall back on, so an
        // object must be given.
        if (!object) {
            error = path.type + "." + path.member + " is the state of one object: name it, as in `" + path.type +
                    "` after a selector";
            return std::nullopt;
        }
        // The static look-up is tried only when no object was named. With an object the read goes
        // through its component, which fails if the object has none of that type, even for a
        // class-wide member.
        value = m->read(*object);
    } else if (const InspectInfo* st = object ? nullptr : Registry::global().inspectStatic(path.type, path.member)) {
        value = st->read(nullptr);
    } else {
        Component* c = memberOwner(engine, object, path.type, error);
        if (!c) return std::nullopt;
        // Looked up from the component found, not from the type's name, so the instance has its
        // say in which member is read.
        const InspectInfo* member = Registry::global().inspect(*c, path.member);
        if (!member) {
            error = path.type + " has no member '" + path.member + "'";
            return std::nullopt;
        }
        value = member->read(c);
    }
    std::string where = path.type + "." + path.member;
    for (auto& st : path.steps) {
        if (st.name.empty()) {
            if (!value.is_array()) {
                error = where + " is " + jsonKind(value) + ", not an array: drop " + indexText(st.index);
                return std::nullopt;
            }
            size_t i = 0;
            if (!pickIndex(st.index, value.size(), i)) {
                error = where + indexText(st.index) + ": the array has " + std::to_string(value.size()) + " element(s)";
                return std::nullopt;
            }
            // The element lives inside the value about to be replaced, so it is copied out before
            // the assignment. The record step below does the same.
            json next = value[i];
            value = std::move(next);
            where += indexText(st.index);
        } else {
            if (!value.is_object()) {
                error = where + " is " + jsonKind(value) + ", not a record with fields";
                return std::nullopt;
            }
            auto it = value.find(st.name);
            if (it == value.end()) {
                std::vector<std::string> names;
                // Lists the fields the value really has at this moment, since at this stage only
                // the JSON is known and not its schema.
                for (auto& [k, v] : value.items()) names.push_back(k);
                std::string list;
                for (auto& n : names) list += (list.empty() ? "" : ", ") + n;
                error = where + " has no field '" + st.name + "' (fields: " + list + ")";
                return std::nullopt;
            }
            json next = *it;
            value = std::move(next);
            where += "." + st.name;
        }
    }
    return value;
}

// Keeps a pair while walking, the type description and the address it describes, and both must
// move together at each step. The final address is read as a reference, so a mismatch between the
// two would read memory as the wrong type.
SceneObject* memberTarget(Engine& engine, SceneObject* object, const MemberPath& path, std::string& error) {
    std::string what = path.type + "." + path.member;
    Component* c = memberOwner(engine, object, path.type, error);
    if (!c) return nullptr;
    const Registry& registry = Registry::global();
    const InspectInfo* member = registry.inspect(*c, path.member);
    // Both tables are asked, and the field wins where both know the name. A member that is only
    // inspected can still serve if it offers an address.
    const FieldInfo* field = registry.field(*c, path.member);
    if (!member && !field) {
        std::vector<std::string> names;
        if (const Schema* schema = registry.schemaOf(*c))
            for (const Schema* k : schema->chain())
                for (auto& f : k->fields) names.push_back(f.name);
        error = path.type + " has no field '" + path.member + "'" + nearText(path.member, names);
        return nullptr;
    }
    const TypeDesc* type = field ? field->type : member->type;
    void* at = field ? field->address(c) : (member->address ? member->address(c) : nullptr);
    // A member worked out by a function has no storage to point into, so there is no reference to
    // follow.
    if (!type || !at) {
        error = what + " is computed, not a reference to an object";
        return nullptr;
    }
    for (auto& st : path.steps) {
        if (st.name.empty()) {
            // Told apart from the other non-arrays so that the message can say the path is right
            // once the index is dropped.
            if (type->kind == FieldKind::ObjectRef || type->kind == FieldKind::ComponentRef) {
                error = what + " is a single reference, not an array: drop " + indexText(st.index);
                return nullptr;
            }
            if (type->kind != FieldKind::Array || !type->count || !type->at) {
                error = what + " is a " + type->name + ", not an array: drop " + indexText(st.index);
                return nullptr;
            }
            size_t n = type->count(at), i = 0;
            if (!pickIndex(st.index, n, i)) {
                error = what + indexText(st.index) + ": the array has " + std::to_string(n) + " element(s)";
                return nullptr;
            }
            // The address is taken from the array before `type` is replaced, because the accessor
            // belongs to the array's type and not to the element's.
            at = type->at(at, i);
            type = type->element;
            what += indexText(st.index);
        } else {
            // Anything but a record leaves this null and shares the error with a record type the
            // registry does not know.
            const RecordSchema* r = type->kind == FieldKind::Record ? registry.findRecord(type->type) : nullptr;
            if (!r) {
                error = what + " is a " + type->name + ", not a record with fields";
                return nullptr;
            }
            const FieldInfo* f = r->findField(st.name);
            if (!f) {
                error = what + " has no field '" + st.name + "' (fields: " + fieldNames(*r) + ")";
                return nullptr;
            }
            // The field's address is computed from the record's own address, so nested records and
            // arrays are reached in place without copying.
            at = f->address(at);
            type = f->type;
            what += "." + st.name;
        }
    }
    if (type->kind == FieldKind::ObjectRef || type->kind == FieldKind::ComponentRef) {
        // Every Ref<T> is the same (index, generation) pair, whatever T is.
        SceneObject* o = nullptr;
        if (type->kind == FieldKind::ObjectRef) {
            // A reference to an object is the target itself, while one to a component leads to the
            // object that carries it.
            o = static_cast<const Ref<SceneObject>*>(at)->get();
        } else if (Component* comp = static_cast<const Ref<Component>*>(at)->get()) {
            o = &comp->gameObject();
        }
        // An object being destroyed counts as gone although the reference still resolves, so
        // callers do not act on it in its last frame.
        if (!o || o->isDestroying()) error = what + " refers to nothing (it is null or was destroyed)";
        return o && !o->isDestroying() ? o : nullptr;
    }
    // Stopping one step early at an array of references is singled out, with its current length,
    // because adding an index is all that is needed. Other kinds fall through to the general
    // message.
    if (type->kind == FieldKind::Array && type->count && type->element &&
        (type->element->kind == FieldKind::ObjectRef || type->element->kind == FieldKind::ComponentRef)) {
        error = what + " is an array of " + std::to_string(type->count(at)) + ": add an index like [0]";
        return nullptr;
    }
    error = what + " is a " + type->name + ", not a reference to an object";
    return nullptr;
}

}  // namespace platform::headless
