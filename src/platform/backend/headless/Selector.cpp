/*
 * Turns the text by which a script line names an object into a Selector, and a Selector into
 * objects of the running scenes. Parsing needs only the text; resolve and resolveAll then find the
 * base object or objects and walk the child steps down from there. The walks over the scenes take
 * their objects from objectsInSceneOrder, which is why indexes and the choice among equal names
 * follow scene order. A miss comes back as a message, often with near names added. Two pieces of
 * file-wide state shape this: the cached object order, held while a SceneOrderCache lives, and the
 * counter that turns the near-name hints off.
 */
#include "platform/backend/headless/Selector.h"

#include "platform/core/Engine.h"
#include "platform/registry/loader/MethodBinding.h"
#include "platform/registry/schema/Schema.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

namespace platform::headless {

namespace {

bool isIdentifier(std::string_view s) {
    // The casts matter: isalpha and isalnum are undefined for a negative char, which a byte of
    // non-ASCII text can be.
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// "[12]" -> 12, "[-1]" -> -1; false when the text is not a bracketed whole number.
bool parseIndex(std::string_view s, int& out) {
    // Three characters is the least an index can have, so "[]" fails here, and the size test comes
    // first because front() and back() need a non-empty text.
    if (s.size() < 3 || s.front() != '[' || s.back() != ']') return false;
    std::string_view digits = s.substr(1, s.size() - 2);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    // from_chars stops at the first character it can't use, so the end must be checked as well:
    // "[1x]" reads 1 but ends early and is refused. A number too large for int fails through ec.
    return ec == std::errc() && end == digits.data() + digits.size();
}

// Splits "base[3]" into "base" and 3; hasIndex stays false without brackets.
bool splitIndex(std::string_view s, std::string_view& head, int& index, bool& hasIndex, std::string& error) {
    size_t open = s.find('[');
    // Without a bracket, open is npos and substr takes the whole text, so head is right in both
    // cases.
    head = s.substr(0, open);
    index = 0;
    hasIndex = false;
    if (open == std::string_view::npos) return true;
    // Everything from the first bracket on must be one index: for "a[1][2]" the text tested is
    // "[1][2]", whose inside "1][2" is no number, so it is an error.
    if (!parseIndex(s.substr(open), index)) {
        error = "'" + std::string(s.substr(open)) + "' is not an index like [0] or [-1]";
        return false;
    }
    hasIndex = true;
    return true;
}

// The element an index names among n, counting from the end when negative.
bool pick(int index, size_t n, size_t& out) {
    // With n = 3, -1 gives 2 and -3 gives 0, while -4 gives -1 and is refused below. An empty list
    // refuses every index. The sum is done in long long so that a large n and a negative index mix
    // without unsigned wraparound.
    long long i = index < 0 ? static_cast<long long>(n) + index : index;
    if (i < 0 || i >= static_cast<long long>(n)) return false;
    out = static_cast<size_t>(i);
    return true;
}

std::string indexText(int i) { return "[" + std::to_string(i) + "]"; }

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Levenshtein distance with a single row kept: after round i, row[j] is the distance between the
// first i characters of a and the first j of b. "bal" to "ball" gives 1. The time grows with the
// product of both lengths, which is why nearMatches limits them.
size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // row[j] still holds the previous round's value here; it is saved because the next
            // column needs it as its diagonal after this one is overwritten.
            size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

bool usable(const SceneObject& o) { return !o.isDestroying(); }

std::vector<SceneObject*> allObjects(Engine& engine) { return objectsInSceneOrder(engine); }

// The first active candidate, else the first one.
SceneObject* preferActive(const std::vector<SceneObject*>& candidates) {
    for (SceneObject* o : candidates)
        if (o->activeInHierarchy()) return o;
    // The candidates come in scene order, so with none active the earliest wins. Null stands for
    // an empty list, and callers go on to build their error from it.
    return candidates.empty() ? nullptr : candidates.front();
}

std::vector<std::string> objectNames(Engine& engine) {
    std::set<std::string> names;
    for (SceneObject* o : allObjects(engine)) names.insert(o->name());
    return {names.begin(), names.end()};
}

// Lists at most max items: nine names with the default give eight quoted ones followed by ", ...".
std::string quoteList(const std::vector<std::string>& items, size_t max = 8) {
    std::string out;
    for (size_t i = 0; i < items.size() && i < max; ++i) out += (i ? ", '" : "'") + items[i] + "'";
    if (items.size() > max) out += ", ...";
    return out;
}

Resolved fail(std::string error) { return Resolved{nullptr, std::move(error)}; }

std::vector<SceneObject*> named(Engine& engine, const std::string& name) {
    std::vector<SceneObject*> found;
    for (SceneObject* o : allObjects(engine))
        if (o->name() == name) found.push_back(o);
    return found;
}

Resolved byName(Engine& engine, const std::string& name) {
    if (SceneObject* o = preferActive(named(engine, name))) return {o, {}};
    // Collecting the names walks the whole scene again, so it is skipped while hints are quiet;
    // nearText would return nothing then anyway.
    return fail("no object named '" + name + "'" + (hintsWanted() ? nearText(name, objectNames(engine)) : ""));
}

Resolved byNameAt(Engine& engine, const Selector& s) {
    std::vector<SceneObject*> found = named(engine, s.name);
    size_t i = 0;
    // The count includes inactive objects, unlike the choice byName makes. It also goes before the
    // literal name: with two objects named Ball, "Ball[1]" is the second of them even if another
    // object is called "Ball[1]".
    if (pick(s.index, found.size(), i)) return {found[i], {}};
    // An object may carry brackets in its own name.
    if (SceneObject* o = preferActive(named(engine, s.text))) return {o, {}};
    if (found.empty())
        return fail("no object named '" + s.name + "'" + (hintsWanted() ? nearText(s.name, objectNames(engine)) : ""));
    return fail(s.name + indexText(s.index) + ": only " + std::to_string(found.size()) + " object(s) are named '" +
                s.name + "'");
}

Resolved byPathRoot(Engine& engine, const std::string& root) {
    std::vector<SceneObject*> found;
    std::vector<std::string> roots;
    for (SceneObject* o : allObjects(engine)) {
        // Only objects without a parent can start a path, so the hints are drawn from those names
        // as well.
        if (o->transform().parent()) continue;
        roots.push_back(o->name());
        if (o->name() == root) found.push_back(o);
    }
    if (SceneObject* o = preferActive(found)) return {o, {}};
    return fail("no scene root named '" + root + "'" + nearText(root, roots));
}

Resolved byTag(Engine& engine, const std::string& tag, int index) {
    std::vector<SceneObject*> found;
    std::set<std::string> tags;
    for (SceneObject* o : allObjects(engine)) {
        tags.insert(o->tag());
        if (o->tag() == tag) found.push_back(o);
    }
    size_t i = 0;
    // A selector without brackets arrives with index 0, so "#Enemy" takes the first tagged object
    // in scene order, whether active or not.
    if (pick(index, found.size(), i)) return {found[i], {}};
    if (found.empty()) return fail("no object is tagged '" + tag + "'" + nearText(tag, {tags.begin(), tags.end()}));
    return fail("#" + tag + indexText(index) + ": only " + std::to_string(found.size()) + " object(s) are tagged '" +
                tag + "'");
}

std::string unknownType(const std::string& type) {
    return "no component type '" + type + "'" + nearText(type, Registry::global().componentNames());
}

bool typeKnown(const std::string& type) { return Registry::global().find(type) != nullptr; }

std::vector<SceneObject*> carrying(Engine& engine, const std::string& type) {
    std::vector<SceneObject*> found;
    for (SceneObject* o : allObjects(engine))
        for (auto& c : o->components())
            if (!c->isDestroying() && isOfType(*c, type)) {
                found.push_back(o);
                // One matching component is enough. Going on would list an object twice when it
                // carries two, and @Type[i] counts objects, not components.
                break;
            }
    return found;
}

Resolved byType(Engine& engine, const Selector& s) {
    std::vector<SceneObject*> found = carrying(engine, s.name);
    if (!s.hasIndex) {
        if (SceneObject* o = preferActive(found)) return {o, {}};
    } else {
        size_t i = 0;
        if (pick(s.index, found.size(), i)) return {found[i], {}};
    }
    // Asked only after the search has missed, since isOfType can also match a component that has
    // no schema, by its own type name.
    if (!typeKnown(s.name)) return fail(unknownType(s.name));
    if (found.empty()) return fail("no object has a " + s.name);
    // Reached only with an index: without one, a list that isn't empty has already given an object
    // above.
    return fail("@" + s.name + indexText(s.index) + ": only " + std::to_string(found.size()) + " object(s) have a " +
                s.name);
}

}  // namespace

// Call this only after firstLive has returned null. It doesn't test for activity itself but
// reports the objects carrying the type as inactive ones, which holds only because no live one was
// found.
std::string whyNoLive(Engine& engine, const std::string& type) {
    if (!typeKnown(type)) return unknownType(type);
    std::vector<std::string> inactive;
    for (SceneObject* o : allObjects(engine))
        for (auto& c : o->components())
            if (isOfType(*c, type)) {
                inactive.push_back(o->path());
                break;
            }
    if (inactive.empty()) return "no live " + type + " in the loaded scenes";
    return "no live " + type + ": only on inactive objects (" + quoteList(inactive) + ")";
}

namespace {

// The click bindings of a button, each as the component its call would reach.
struct Binding {
    std::string method;
    Component* receiver = nullptr;  // the target's first component with that method
};

Binding bindingTo(SceneObject* target, const std::string& method) {
    Binding b{method, nullptr};
    // A binding without a target keeps a null receiver, as does one whose target has no such
    // method. Users of the list must test receiver before following it.
    if (!target) return b;
    for (auto& c : target->components())
        if (!c->isDestroying() && Registry::global().method(*c, method)) {
            b.receiver = c.get();
            break;
        }
    return b;
}

std::vector<Binding> bindingsOf(Engine& engine, Component& button) {
    std::vector<Binding> out;
    const FieldInfo* field = Registry::global().field(button, "onClick");
    // A component with no registered onClick field simply has no bindings; this is not an error.
    if (!field) return out;
    const TypeDesc* type = field->type;
    // The registered element type must be exactly MethodBinding before the field's memory is read
    // as a vector of them. The cast below rests on this test alone.
    if (type->kind == FieldKind::Array && type->element &&
        type->element->type == std::type_index(typeid(MethodBinding))) {
        for (auto& b : *static_cast<const std::vector<MethodBinding>*>(field->address(&button)))
            out.push_back(bindingTo(b.target.get(), b.method));
        return out;
    }
    // Another shape of binding list: read it through its description.
    nlohmann::json list = type->write(field->address(&button));
    if (!list.is_array()) return out;
    for (auto& b : list) {
        // Entries that don't name a method as text are passed over, so one odd entry doesn't hide
        // the others. A target that is missing or not text stays null and leaves the binding
        // without a receiver.
        if (!b.is_object() || !b.contains("method") || !b["method"].is_string()) continue;
        SceneObject* target = nullptr;
        if (b.contains("target") && b["target"].is_string()) target = engine.findPath(b["target"].get<std::string>());
        out.push_back(bindingTo(target, b["method"].get<std::string>()));
    }
    return out;
}

bool isButton(const Component& c) { return isOfType(c, "Button") || isOfType(c, "ToolkitButton"); }

Resolved byControl(Engine& engine, const std::string& type, const std::string& method) {
    std::vector<SceneObject*> found;
    std::set<std::string> calls;
    for (SceneObject* o : allObjects(engine))
        for (auto& c : o->components()) {
            if (c->isDestroying() || !isButton(*c)) continue;
            for (auto& b : bindingsOf(engine, *c)) {
                if (!b.receiver) continue;
                // The hints show the receiver's own type name, while the match below goes through
                // isOfType. So control:Base.Method also finds a button bound to a type derived
                // from Base.
                calls.insert(b.receiver->typeName() + "." + b.method);
                if (b.method == method && isOfType(*b.receiver, type) &&
                    std::find(found.begin(), found.end(), o) == found.end())
                    found.push_back(o);
            }
        }
    if (SceneObject* o = preferActive(found)) return {o, {}};
    std::string want = type + "." + method;
    return fail("no control is bound to " + want + nearText(want, {calls.begin(), calls.end()}));
}

Resolved byField(Engine& engine, const Selector& s) {
    std::string error;
    SceneObject* o = memberTarget(engine, nullptr, s.path, error);
    return o ? Resolved{o, {}} : fail(error);
}

Resolved step(SceneObject* from, const Selector::Step& st) {
    Transform& t = from->transform();
    // An empty name marks a step by index; parseSelector refuses empty segments, so a named step
    // can't look like one.
    if (st.name.empty()) {
        size_t i = 0;
        // With three children, [-1] becomes i = 2, the last one. An index outside the range gives
        // an error that states the count.
        if (pick(st.index, static_cast<size_t>(t.childCount()), i))
            return {&t.child(static_cast<int>(i))->gameObject(), {}};
        return fail("'" + from->path() + "' has " + std::to_string(t.childCount()) + " child(ren), no " +
                    indexText(st.index));
    }
    std::vector<SceneObject*> found;
    std::vector<std::string> names;
    for (Transform* c : t.children()) {
        SceneObject& o = c->gameObject();
        if (!usable(o)) continue;
        names.push_back(o.name());
        if (o.name() == st.name) found.push_back(&o);
    }
    // Siblings may share a name; an active one is preferred, as for base objects.
    if (SceneObject* o = preferActive(found)) return {o, {}};
    std::string msg = "'" + from->path() + "' has no child '" + st.name + "'";
    // When nothing is near, the message lists the children there are. That is also the case while
    // hints are quiet, because nearMatches then returns nothing.
    std::vector<std::string> near = nearMatches(st.name, names);
    if (!near.empty())
        msg += " (near: " + quoteList(near) + ")";
    else if (!names.empty())
        msg += " (children: " + quoteList(names) + ")";
    return fail(msg);
}

}  // namespace

bool parseSelector(std::string_view text, Selector& out, std::string& error) {
    // Resetting out first keeps steps or an index of an earlier parse from leaking in. After a
    // failure out may be partly filled, so use it only when this returns true. For example
    // "@Enemy[1]/Gun/[-1]" becomes base Type with name Enemy and index 1, then a step to Gun, then
    // a step to its last child.
    out = Selector{};
    out.text = std::string(text);
    if (text.empty()) {
        error = "empty selector";
        return false;
    }
    // The base runs to the first '/', except that a path starts with one.
    std::string_view rest = text;
    std::string_view base;
    if (rest.front() == '/') {
        rest.remove_prefix(1);
        size_t slash = rest.find('/');
        base = rest.substr(0, slash);
        // From here on rest is either empty or begins with '/', and the step loop at the end
        // relies on that when it drops one character per turn.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        if (base.empty()) {
            error = "'" + out.text + "' names no scene root after '/'";
            return false;
        }
        out.base = Selector::Base::Path;
        out.name = std::string(base);
    } else {
        constexpr std::string_view kControl = "control:";
        size_t slash = rest.find('/');
        // base can't be empty here: the text isn't, and its first character is no slash. The
        // front() and back() calls below need this.
        base = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        if (base.substr(0, kControl.size()) == kControl) {
            std::string_view call = base.substr(kControl.size());
            // The split is at the first dot and both halves must be identifiers, so
            // "control:A.B.C" fails on "B.C", and so does an index after the method.
            size_t dot = call.find('.');
            if (dot == std::string_view::npos || !isIdentifier(call.substr(0, dot)) ||
                !isIdentifier(call.substr(dot + 1))) {
                error = "'" + std::string(base) + "' should be control:Type.Method";
                return false;
            }
            out.base = Selector::Base::Control;
            out.name = std::string(call.substr(0, dot));
            out.member = std::string(call.substr(dot + 1));
        } else if (base.front() == '@') {
            std::string_view type;
            if (!splitIndex(base.substr(1), type, out.index, out.hasIndex, error)) return false;
            if (!isIdentifier(type)) {
                error = "'" + std::string(base) + "' should be @Type, a component type name";
                return false;
            }
            out.base = Selector::Base::Type;
            out.name = std::string(type);
        } else if (base.front() == '#') {
            std::string_view tag;
            if (!splitIndex(base.substr(1), tag, out.index, out.hasIndex, error)) return false;
            // A tag may hold any character except '/' and '[', which end it; unlike a type it need
            // not be an identifier.
            if (tag.empty()) {
                error = "'" + std::string(base) + "' names no tag after '#'";
                return false;
            }
            out.base = Selector::Base::Tag;
            out.name = std::string(tag);
        } else {
            // Any other text is valid at least as a plain name. The two attempts below may narrow
            // it, and when they fail the name stands, so their messages are dropped.
            out.base = Selector::Base::Name;
            out.name = std::string(base);
            // Type.field[i].sub...; resolve() falls back to the name when Type is no type.
            std::string ignored;
            if (base.find('.') != std::string_view::npos && parseMemberPath(base, out.path, ignored)) {
                out.base = Selector::Base::Field;
                out.name = out.path.type;
                out.member = out.path.member;
            } else if (base.back() == ']') {
                // Name[i]; a name whose brackets hold no index stays a name.
                std::string_view head;
                int index = 0;
                bool has = false;
                // The head must not be empty, so a bare "[3]" remains an object name.
                if (splitIndex(base, head, index, has, ignored) && has && !head.empty()) {
                    out.name = std::string(head);
                    out.index = index;
                    out.hasIndex = true;
                }
            }
        }
    }
    while (!rest.empty()) {
        rest.remove_prefix(1);  // the '/'
        size_t slash = rest.find('/');
        std::string_view seg = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        // Catches both "A//B" and a slash at the end: "A/" leaves a rest of "/", whose segment is
        // empty.
        if (seg.empty()) {
            error = "'" + out.text + "' has an empty step between slashes";
            return false;
        }
        Selector::Step st;
        // A segment that opens with a bracket must be an index; "[x]" is refused rather than tried
        // as a child's name.
        if (seg.front() == '[') {
            if (!parseIndex(seg, st.index)) {
                error = "'" + std::string(seg) + "' is not a child index like [0] or [-1]";
                return false;
            }
        } else {
            st.name = std::string(seg);
        }
        out.steps.push_back(std::move(st));
    }
    return true;
}

Resolved resolve(Engine& engine, const Selector& s) {
    Resolved r;
    switch (s.base) {
        case Selector::Base::Name:
            r = s.hasIndex ? byNameAt(engine, s) : byName(engine, s.name);
            break;
        case Selector::Base::Path:
            r = byPathRoot(engine, s.name);
            break;
        case Selector::Base::Tag:
            r = byTag(engine, s.name, s.index);
            break;
        case Selector::Base::Type:
            r = byType(engine, s);
            break;
        case Selector::Base::Control:
            r = byControl(engine, s.name, s.member);
            break;
        case Selector::Base::Field: {
            // "Ball.Red" may be an object's name rather than a type and field.
            if (!typeKnown(s.name)) {
                r = byName(engine, s.path.text);
                if (!r.object) r.error += "; and no component type '" + s.name + "' either";
            } else {
                r = byField(engine, s);
            }
            break;
        }
    }
    for (auto& st : s.steps) {
        // The first miss ends the walk, so the error kept is the one about the step that failed.
        if (!r.object) break;
        r = step(r.object, st);
    }
    // Adds the whole selector when the message doesn't already contain it. A failed "Ball" is
    // quoted in its own error, while a miss on the last step of "Ball/Gun/Tip" gets the full text
    // in front.
    if (!r.object && !r.error.empty() && s.text.size() && r.error.find(s.text) == std::string::npos)
        r.error = "'" + s.text + "': " + r.error;
    return r;
}

bool isOfType(const Component& c, std::string_view typeName) {
    if (const Schema* s = Registry::global().schemaOf(c)) {
        // The bases walked in place, without building the chain: a wait asks this of every
        // component each frame. The depth bound stops a cycle of base names.
        for (int depth = 0; s && depth < 32; ++depth) {
            if (s->name == typeName) return true;
            if (s->baseName.empty()) return false;
            // A base name that isn't registered gives null here, which ends the loop with false.
            s = Registry::global().find(std::string_view(s->baseName));
        }
        return false;
    }
    // Without a schema there are no bases to follow, so only the exact type name matches.
    return c.typeName() == typeName;
}

namespace {
// engine is null when no cache is in force. epoch is the engine's change count at the last call,
// up to which objects is known to hold. The pointers own nothing.
struct OrderCache {
    Engine* engine = nullptr;
    bool valid = false;
    uint64_t epoch = 0;
    std::vector<SceneObject*> objects;
};
OrderCache orderCache;

// Declared ahead because objectsInSceneOrder calls it before its definition.
std::vector<SceneObject*> buildSceneOrder(Engine& engine);
}  // namespace

SceneOrderCache::SceneOrderCache(Engine& engine) {
    // There is one slot for the whole program part: a second SceneOrderCache takes it over, and
    // the end of either one empties it. Keep one alive at a time.
    orderCache = OrderCache{};
    orderCache.engine = &engine;
}
SceneOrderCache::~SceneOrderCache() { orderCache = OrderCache{}; }

std::vector<SceneObject*> objectsInSceneOrder(Engine& engine) {
    // Without a cache, or for another engine than the cached one, the list is built afresh on each
    // call.
    if (orderCache.engine != &engine) return buildSceneOrder(engine);
    if (!orderCache.valid ||
        (orderCache.epoch != engine.changeEpoch() && !engine.movedSince(orderCache.epoch, [](const SceneObject&) {}))) {
        orderCache.objects = buildSceneOrder(engine);
        orderCache.valid = true;
    }
    // Moved forward even when the list was kept, so the next call asks only about changes made
    // since this one.
    orderCache.epoch = engine.changeEpoch();
    // Marked for destruction since the list was built, without the hierarchy changing yet.
    std::vector<SceneObject*> out;
    // Callers get their own copy, so what they do to it can't disturb the cached list.
    out.reserve(orderCache.objects.size());
    for (SceneObject* o : orderCache.objects)
        if (usable(*o)) out.push_back(o);
    return out;
}

namespace {
std::vector<SceneObject*> buildSceneOrder(Engine& engine) {
    std::vector<SceneObject*> out;
    // Scenes in load order; objects kept across loads after them all.
    const std::vector<Scene*> scenes = engine.loadedScenes();
    std::vector<std::pair<size_t, uint64_t>> keys;
    engine.forEachObject([&](SceneObject& o) {
        if (!usable(o)) return;
        // An object whose scene isn't among the loaded ones gets the index scenes.size(): with two
        // scenes loaded the keys start with 0 or 1, and kept objects with 2, which puts them last.
        auto it = std::find(scenes.begin(), scenes.end(), o.scene());
        out.push_back(&o);
        keys.emplace_back(static_cast<size_t>(it - scenes.begin()), o.serial());
    });
    // Depth first is scene order already unless copies were reparented or objects kept
    // across loads; a wait asks every frame, so the sort runs only when it would change something.
    if (std::is_sorted(keys.begin(), keys.end())) return out;
    // Positions are sorted instead of the objects, since the keys sit in a parallel list. Keys
    // (0,5), (2,1), (0,7) give the order 0, 2, 1.
    std::vector<size_t> order(out.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<SceneObject*> sorted;
    sorted.reserve(out.size());
    for (size_t i : order) sorted.push_back(out[i]);
    return sorted;
}
}  // namespace

Component* firstLive(Engine& engine, std::string_view typeName) {
    for (SceneObject* o : objectsInSceneOrder(engine)) {
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (!c->isDestroying() && isOfType(*c, typeName)) return c.get();
    }
    return nullptr;
}

std::vector<SceneObject*> resolveAll(Engine& engine, const Selector& s, std::string& error) {
    std::vector<SceneObject*> bases;
    // hasIndex tells a written [0] from the default: "#Enemy[0]" is one object, while "#Enemy"
    // means all tagged ones here, although resolve would take just the first.
    bool single = s.hasIndex || s.base == Selector::Base::Path || s.base == Selector::Base::Field;
    if (single) {
        Resolved r = resolve(engine, s);
        // A plain miss returns an empty list with error untouched, because finding nothing may be
        // just what the script line expects.
        if (r.object) return {r.object};
        // A misspelt type is a mistake in the script, not an absence.
        if (s.base == Selector::Base::Type && !typeKnown(s.name)) error = unknownType(s.name);
        return {};
    }
    switch (s.base) {
        case Selector::Base::Name:
            bases = named(engine, s.name);
            break;
        case Selector::Base::Tag:
            for (SceneObject* o : allObjects(engine))
                if (o->tag() == s.name) bases.push_back(o);
            break;
        case Selector::Base::Type:
            if (!typeKnown(s.name)) {
                error = unknownType(s.name);
                return {};
            }
            bases = carrying(engine, s.name);
            break;
        case Selector::Base::Control: {
            // Every control bound to the call, not only the one a tap would choose.
            for (SceneObject* o : allObjects(engine))
                for (auto& c : o->components()) {
                    if (c->isDestroying() || !isButton(*c)) continue;
                    bool hit = false;
                    for (auto& b : bindingsOf(engine, *c))
                        hit = hit || (b.receiver && b.method == s.member && isOfType(*b.receiver, s.name));
                    // An object with two matching buttons must count once.
                    if (hit && std::find(bases.begin(), bases.end(), o) == bases.end()) bases.push_back(o);
                }
            break;
        }
        default:
            break;
    }
    std::vector<SceneObject*> out;
    for (SceneObject* o : bases) {
        Resolved r{o, {}};
        for (auto& st : s.steps) {
            // A base lacking the child drops out silently: if two of three Enemy objects have a
            // Gun, "Enemy/Gun" gives two results.
            if (!r.object) break;
            r = step(r.object, st);
        }
        if (r.object && std::find(out.begin(), out.end(), r.object) == out.end()) out.push_back(r.object);
    }
    return out;
}

namespace {
// A counter rather than a flag, so QuietHints can nest: with two alive, the end of one leaves 1
// and hints stay off until the other ends too.
int quietHints = 0;
}

QuietHints::QuietHints() { ++quietHints; }
QuietHints::~QuietHints() { --quietHints; }
bool hintsWanted() { return quietHints == 0; }

std::vector<std::string> nearMatches(std::string_view word, const std::vector<std::string>& candidates) {
    if (!hintsWanted()) return {};
    // Nothing is near a very long word, and measuring it would take long.
    if (word.size() > 200) return {};
    std::string w = lower(word);
    // Short words may differ by two edits, longer ones by a third of their length: 4 letters allow
    // 2, 12 letters allow 4.
    size_t limit = std::max<size_t>(2, w.size() / 3);
    std::vector<std::pair<size_t, std::string>> scored;
    for (auto& c : candidates) {
        if (c.size() > 1000) continue;
        std::string lc = lower(c);
        // The word itself is no hint. One that differs only in case is kept, with distance 0, and
        // so sorts to the front.
        if (lc == w && c == word) continue;
        size_t d = editDistance(w, lc);
        // Containment counts both ways, but a candidate inside the word needs at least three
        // characters, or one-letter names would match almost anything.
        bool contains =
            !w.empty() && (lc.find(w) != std::string::npos || (lc.size() >= 3 && w.find(lc) != std::string::npos));
        // A containing match is capped at the limit so that its extra length doesn't push it down:
        // "Gun" against "MachineGun" is 7 edits but scores 2.
        if (d <= limit || contains) scored.emplace_back(contains ? std::min(d, limit) : d, c);
    }
    std::sort(scored.begin(), scored.end());
    // Sorting by score and then name puts equal entries side by side, which unique needs. Doing
    // this before the cut to five keeps repeated names from using up places.
    scored.erase(std::unique(scored.begin(), scored.end()), scored.end());
    std::vector<std::string> out;
    for (size_t i = 0; i < scored.size() && out.size() < 5; ++i) out.push_back(scored[i].second);
    return out;
}

std::string nearText(std::string_view word, const std::vector<std::string>& candidates) {
    auto near = nearMatches(word, candidates);
    if (near.empty()) return {};
    // The leading space lets callers append the result directly, whether or not there are matches.
    return " (near: " + quoteList(near) + ")";
}

}  // namespace platform::headless
