/*
 * Keeps the run-time registry of component, record and enum types, and converts their fields
 * between JSON and C++ memory. Registration fills one shared Registry; later lookups go by name or
 * by C++ type and walk from a schema to its bases, so a derived member hides a base member of the
 * same name. Each field points to a type descriptor whose read, write and copy functions work on
 * raw memory, and record descriptors call those of their own fields. Readers return an empty
 * string on success and a message otherwise. Enum and record descriptors look their type up when
 * used, so it must be registered by then, not when the descriptor is made.
 */
#include "platform/registry/schema/Schema.h"

#include <cxxabi.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

namespace platform {

const char* argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "none";
        case ArgKind::Int:
            return "int";
        case ArgKind::Float:
            return "float";
        case ArgKind::Bool:
            return "bool";
        case ArgKind::String:
            return "string";
        case ArgKind::Vector:
            return "vector";
    }
    // Reached when the value matches no enumerator, for instance after a cast from a number.
    return "none";
}

// The cases follow the order of the alternatives in the MethodArg variant, so reordering them
// there means changing the numbers here. Index 0, the empty argument, falls to the default.
ArgKind argKindOf(const MethodArg& arg) {
    switch (arg.index()) {
        case 1:
            return ArgKind::Int;
        case 2:
            return ArgKind::Float;
        case 3:
            return ArgKind::Bool;
        case 4:
            return ArgKind::String;
        case 5:
            return ArgKind::Vector;
        default:
            return ArgKind::None;
    }
}

// The lenient test for a single argument, suited to events: an extra argument is accepted and an
// int passes for a float, but a float does not pass for an int, and a missing argument fails
// wherever one is expected.
bool argFits(ArgKind expected, const MethodArg& given) {
    ArgKind got = argKindOf(given);
    if (expected == got) return true;
    // A method without argument ignores one given (events send theirs to every listener).
    if (expected == ArgKind::None) return true;
    // An int is accepted for a float parameter; the reverse would lose the fraction.
    return expected == ArgKind::Float && got == ArgKind::Int;
}

// The strict test for a whole argument list: the count must match exactly, so unlike argFits it
// refuses an argument given to a method that takes none. Two empty lists fit.
bool argsFit(const MethodInfo& m, const MethodArgs& given) {
    if (given.size() != m.params.size()) return false;
    for (size_t i = 0; i < given.size(); ++i) {
        ArgKind got = argKindOf(given[i]);
        if (got != m.params[i] && !(m.params[i] == ArgKind::Float && got == ArgKind::Int)) return false;
    }
    return true;
}

// Turns the single-argument form into the list that invoke takes. An empty argument becomes an
// empty list, not a list holding one empty value, so a method without parameters sees no
// arguments.
void MethodInfo::call(Component* self, const MethodArg& a) const {
    if (a.index() == 0)
        invoke(self, {});
    else
        invoke(self, {a});
}

// Parameter kinds in brackets: an int and a string give "(int, string)", no parameters give "()".
std::string MethodInfo::signature() const {
    std::string out = "(";
    for (size_t i = 0; i < params.size(); ++i) out += (i ? ", " : "") + std::string(argKindName(params[i]));
    return out + ")";
}

// Readable type name without its enclosing scope: the mangled form of platform::Color gives
// "Color". A name that cannot be demangled is used as it is.
std::string demangle(const char* mangled) {
    int status = 0;
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string result = (status == 0 && out) ? out : mangled;
    // __cxa_demangle allocates its result with malloc, so it has to be released with free, and
    // only after the text was copied into result. Freeing null is harmless.
    std::free(out);
    auto pos = result.rfind("::");
    return pos == std::string::npos ? result : result.substr(pos + 2);
}

// Searches this schema's own fields and not those of its bases; Registry::field adds the walk over
// the chain. The pointer refers to the stored entry, so it must not outlive a change to the list.
const FieldInfo* Schema::findField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
const MethodInfo* Schema::findMethod(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}
const InspectInfo* Schema::findInspect(std::string_view n) const {
    for (auto& i : inspect)
        if (i.name == n) return &i;
    return nullptr;
}
// This schema first, then its bases from nearest to farthest. The lookups below depend on that
// order, since they take the first match. Bases are found by name at each call, so a base may be
// registered after the class derived from it.
std::vector<const Schema*> Schema::chain() const {
    std::vector<const Schema*> out{this};
    const Schema* s = this;
    while (!s->baseName.empty()) {
        s = Registry::global().find(s->baseName);
        // Ends the walk at a base that is not registered, and at one already in the list, which
        // would otherwise loop forever if base names formed a circle.
        if (!s || std::find(out.begin(), out.end(), s) != out.end()) break;
        out.push_back(s);
    }
    return out;
}

const FieldInfo* RecordSchema::findField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// Created at the first call, so registrations that run during static initialisation find it ready
// whatever the order of the source files.
Registry& Registry::global() {
    static Registry r;
    return r;
}

// The name decides whether a schema exists already. When it does, the type passed is ignored and
// gets no entry of its own in byType_.
Schema& Registry::addSchema(std::string name, std::type_index type) {
    auto it = byName_.find(name);
    // Registering twice (tests, several entry points) keeps the first schema.
    if (it != byName_.end()) return *it->second;
    auto s = std::make_unique<Schema>();
    s->name = name;
    s->type = type;
    Schema& ref = *s;
    // byName_ owns the schema and byType_ holds a plain pointer to it, so the pointer has to be
    // taken before s is moved away. The schema itself stays at the same address when either map
    // grows, which keeps the returned reference valid.
    byType_[type] = s.get();
    byName_[name] = std::move(s);
    return ref;
}

// Records are keyed by C++ type, not by name as schemas are. A second registration returns the
// first record and drops the new name.
RecordSchema& Registry::addRecord(std::string name, std::type_index type) {
    auto it = records_.find(type);
    if (it != records_.end()) return *it->second;
    auto s = std::make_unique<RecordSchema>();
    s->name = std::move(name);
    RecordSchema& ref = *s;
    records_[type] = std::move(s);
    return ref;
}

// The first registration of an enum type wins; a later one is ignored, even if its values differ.
void Registry::addEnum(std::type_index type, EnumInfo info) {
    if (enums_.count(type)) return;
    enums_[type] = std::make_unique<EnumInfo>(std::move(info));
}

const Schema* Registry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second.get();
}
const Schema* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}
// typeid looks at the object's real class, not at the static type of the reference. The match is
// exact: a class derived from a registered one but not registered itself has no schema.
const Schema* Registry::schemaOf(const Component& c) const { return find(std::type_index(typeid(c))); }
const RecordSchema* Registry::findRecord(std::type_index type) const {
    auto it = records_.find(type);
    return it == records_.end() ? nullptr : it->second.get();
}
const EnumInfo* Registry::findEnum(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : it->second.get();
}

// Sorted so that the result does not depend on the order in which the map yields its entries.
std::vector<std::string> Registry::componentNames() const {
    std::vector<std::string> out;
    for (auto& [n, s] : byName_) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
}

// Gives null for an unknown name and for a schema that has no factory, so the caller has to test
// the result.
std::unique_ptr<Component> Registry::create(std::string_view typeName) const {
    const Schema* s = find(typeName);
    if (!s || !s->factory) return nullptr;
    return s->factory();
}

// Nearest class first, so a method registered again in a derived class is found before the base's.
// Null means an unregistered component or an unknown name.
const MethodInfo* Registry::method(const Component& c, std::string_view name) const {
    const Schema* s = schemaOf(c);
    if (!s) return nullptr;
    for (const Schema* k : s->chain())
        if (auto* m = k->findMethod(name)) return m;
    return nullptr;
}

const FieldInfo* Registry::field(const Component& c, std::string_view name) const {
    const Schema* s = schemaOf(c);
    if (!s) return nullptr;
    for (const Schema* k : s->chain())
        if (auto* f = k->findField(name)) return f;
    return nullptr;
}

// The registered entries are searched before the built-in "enabled", so a class can supply its
// own. A component without a schema gets null even for "enabled".
const InspectInfo* Registry::inspect(const Component& c, std::string_view name) const {
    const Schema* s = schemaOf(c);
    if (!s) return nullptr;
    for (const Schema* k : s->chain())
        if (auto* i = k->findInspect(name)) return i;
    // Every component can be switched on and off, so every one shows whether it is.
    static const InspectInfo enabled{
        "enabled", false, [](const Component* self) { return nlohmann::json(self->enabled()); }, nullptr, nullptr};
    // The entry is a static, so the pointer handed out stays valid after the call.
    return name == "enabled" ? &enabled : nullptr;
}

// Works from a type name because static members need no component. An instance member of the same
// name in a derived class is passed over, and the search goes on to the bases.
const InspectInfo* Registry::inspectStatic(std::string_view typeName, std::string_view member) const {
    const Schema* s = find(typeName);
    if (!s) return nullptr;
    for (const Schema* k : s->chain())
        if (auto* i = k->findInspect(member); i && i->isStatic) return i;
    return nullptr;
}

// False means that no such method was found. The argument is passed on without a comparison with
// the parameters; argFits is the separate test for that.
bool Registry::call(Component& c, std::string_view name, const MethodArg& arg) const {
    const MethodInfo* m = method(c, name);
    if (!m) return false;
    m->call(&c, arg);
    return true;
}

// Checks the list before the call, so false can mean either an unknown method or arguments that do
// not fit, and in both cases nothing has run.
bool Registry::call(Component& c, std::string_view name, const MethodArgs& args) const {
    const MethodInfo* m = method(c, name);
    if (!m || !argsFit(*m, args)) return false;
    m->invoke(&c, args);
    return true;
}

void Registry::resetStatics() {
    for (auto& r : resets_) r();
}

// Schemas are tried before records and enums, so messages use the registered name where there is
// one and the demangled C++ name otherwise.
std::string Registry::nameOf(std::type_index type) const {
    if (auto* s = find(type)) return s->name;
    if (auto* r = findRecord(type)) return r->name;
    if (auto* e = findEnum(type)) return e->name;
    return demangle(type.name());
}

// Copies the registered fields of the schema and its bases; members that were not registered keep
// their value in dst. Both components must be of the schema's class, because the field addresses
// are worked out from it. The const_cast is needed as address takes a non-const pointer; src is
// only read.
void copyFields(const Schema& schema, Component& dst, const Component& src, const Remap& remap) {
    for (const Schema* s : schema.chain())
        for (auto& f : s->fields) f.type->copy(f.address(&dst), f.address(const_cast<Component*>(&src)), remap);
}

// ---- descriptions of the built-in types ------------------------------------------------

std::string readMethodArg(const nlohmann::json& v, MethodArg& out) {
    // The order of the tests matters: is_number is true for integers too, so the integer test
    // comes first. That makes 3 an int and 3.0 a float. An array of two numbers gets z = 0, so [1,
    // 2] becomes (1, 2, 0). On an error out is left as it was.
    if (v.is_null())
        out = std::monostate{};
    else if (v.is_boolean())
        out = v.get<bool>();
    else if (v.is_number_integer()) {
        // Read at 64 bits so that the range can be checked before narrowing: 2147483648 is refused
        // and does not wrap to a negative int.
        auto n = v.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) return "integer out of range: " + v.dump();
        out = static_cast<int>(n);
    } else if (v.is_number())
        out = v.get<float>();
    else if (v.is_string())
        out = v.get<std::string>();
    else if (v.is_array() && (v.size() == 2 || v.size() == 3) &&
             std::all_of(v.begin(), v.end(), [](const nlohmann::json& x) { return x.is_number(); }))
        out = glm::vec3(v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.f);
    else
        return detail::typeMismatch("an argument (a number, true/false, a string, [x, y], [x, y, z] or null)", v);
    return {};
}

// The inverse of readMethodArg, except that a vector is written with three numbers: [1, 2] read in
// comes out as [1, 2, 0].
nlohmann::json writeMethodArg(const MethodArg& a) {
    return std::visit(
        [](const auto& x) -> nlohmann::json {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<X, glm::vec3>)
                return nlohmann::json::array({x.x, x.y, x.z});
            else
                return x;
        },
        a);
}

nlohmann::json writeMethodArgs(const MethodArgs& args) {
    nlohmann::json out = nlohmann::json::array();
    for (auto& a : args) out.push_back(writeMethodArg(a));
    return out;
}

namespace detail {

// Adds the JSON kind and the value itself to the message, as in: expected a number, got string
// "abc".
std::string typeMismatch(const char* expected, const nlohmann::json& got) {
    std::string kind = got.type_name();
    return std::string("expected ") + expected + ", got " + kind + " " + got.dump();
}

namespace {
// Wraps typed read and write functions into a descriptor that works on void pointers, so the
// memory passed in must really hold a T. The context and the remap are ignored, which suits values
// that hold no reference to an object; those need a descriptor of their own.
template <class T>
TypeDesc plainDesc(FieldKind kind, std::string name, std::function<std::string(T&, const nlohmann::json&)> read,
                   std::function<nlohmann::json(const T&)> write) {
    TypeDesc d;
    d.kind = kind;
    d.name = std::move(name);
    d.read = [read](void* dst, const nlohmann::json& v, FieldContext&) { return read(*static_cast<T*>(dst), v); };
    d.write = [write](const void* src) { return write(*static_cast<const T*>(src)); };
    d.copy = [](void* dst, const void* src, const Remap&) { *static_cast<T*>(dst) = *static_cast<const T*>(src); };
    return d;
}

// Fills n floats that lie one after another in memory, starting at out. An array must have exactly
// n numbers, while an object sets just the members it names and the others keep their value: {"z":
// 90} changes out[2] alone.
std::string readFloats(const nlohmann::json& v, float* out, size_t n, const char* what) {
    const char* keys[] = {"x", "y", "z", "w"};
    if (v.is_array()) {
        if (v.size() != n)
            return std::string("expected ") + what + " of " + std::to_string(n) + " numbers, got " + v.dump();
        for (size_t i = 0; i < n; ++i) {
            if (!v[i].is_number()) return typeMismatch("a number", v[i]);
            out[i] = v[i].get<float>();
        }
        return {};
    }
    if (v.is_object()) {
        for (auto& [k, val] : v.items()) {
            // Finds the position of the key among the first n names. With n = 3, "w" is not
            // reached, so i ends at 3 and the key is reported as unknown.
            size_t i = 0;
            while (i < n && k != keys[i]) ++i;
            if (i == n) return "unknown component '" + k + "' of " + what;
            if (!val.is_number()) return typeMismatch("a number", val);
            out[i] = val.get<float>();
        }
        return {};
    }
    return typeMismatch(what, v);
}

nlohmann::json writeFloats(const float* in, size_t n) {
    nlohmann::json arr = nlohmann::json::array();
    for (size_t i = 0; i < n; ++i) arr.push_back(in[i]);
    return arr;
}
}  // namespace

const TypeDesc* intDesc() {
    static TypeDesc d = plainDesc<int>(
        FieldKind::Int, "int",
        [](int& out, const nlohmann::json& v) -> std::string {
            if (v.is_number_integer()) {
                auto n = v.get<int64_t>();
                if (n < INT32_MIN || n > INT32_MAX) return "integer out of range: " + v.dump();
                out = static_cast<int>(n);
                return {};
            }
            // A float without a fraction is accepted, so 3.0 gives 3 while 3.5 is refused: cast to
            // an integer and back it becomes 3, which differs. NaN fails the range comparisons and
            // is refused as well.
            if (v.is_number_float()) {
                double d = v.get<double>();
                // Range first: converting an out-of-range double to an integer is undefined.
                if (d >= INT32_MIN && d <= INT32_MAX && d == static_cast<double>(static_cast<int64_t>(d))) {
                    out = static_cast<int>(d);
                    return {};
                }
            }
            return typeMismatch("an integer", v);
        },
        [](const int& v) { return nlohmann::json(v); });
    return &d;
}

const TypeDesc* floatDesc() {
    static TypeDesc d = plainDesc<float>(
        FieldKind::Float, "float",
        [](float& out, const nlohmann::json& v) -> std::string {
            // Accepts integers too, so a float field can be written as 2 as well as 2.0.
            if (!v.is_number()) return typeMismatch("a number", v);
            out = v.get<float>();
            return {};
        },
        [](const float& v) { return nlohmann::json(v); });
    return &d;
}

const TypeDesc* boolDesc() {
    static TypeDesc d = plainDesc<bool>(
        FieldKind::Bool, "bool",
        [](bool& out, const nlohmann::json& v) -> std::string {
            if (!v.is_boolean()) return typeMismatch("true or false", v);
            out = v.get<bool>();
            return {};
        },
        [](const bool& v) { return nlohmann::json(v); });
    return &d;
}

const TypeDesc* stringDesc() {
    static TypeDesc d = plainDesc<std::string>(
        FieldKind::String, "string",
        [](std::string& out, const nlohmann::json& v) -> std::string {
            if (!v.is_string()) return typeMismatch("a string", v);
            out = v.get<std::string>();
            return {};
        },
        [](const std::string& v) { return nlohmann::json(v); });
    return &d;
}

// Passing the address of x works because glm keeps the members of a vector next to each other; the
// Vector3 and Vector4 descriptors rely on the same layout.
const TypeDesc* vec2Desc() {
    static TypeDesc d = plainDesc<glm::vec2>(
        FieldKind::Vec2, "Vector2",
        [](glm::vec2& out, const nlohmann::json& v) { return readFloats(v, &out.x, 2, "a Vector2"); },
        [](const glm::vec2& v) { return writeFloats(&v.x, 2); });
    return &d;
}

const TypeDesc* vec3Desc() {
    static TypeDesc d = plainDesc<glm::vec3>(
        FieldKind::Vec3, "Vector3",
        [](glm::vec3& out, const nlohmann::json& v) { return readFloats(v, &out.x, 3, "a Vector3"); },
        [](const glm::vec3& v) { return writeFloats(&v.x, 3); });
    return &d;
}

const TypeDesc* vec4Desc() {
    static TypeDesc d = plainDesc<glm::vec4>(
        FieldKind::Vec4, "Vector4",
        [](glm::vec4& out, const nlohmann::json& v) { return readFloats(v, &out.x, 4, "a Vector4"); },
        [](const glm::vec4& v) { return writeFloats(&v.x, 4); });
    return &d;
}

const TypeDesc* colorDesc() {
    static TypeDesc d = plainDesc<Color>(
        FieldKind::Color, "Color",
        [](Color& out, const nlohmann::json& v) -> std::string {
            // "#rrggbb" or "#rrggbbaa", or [r, g, b(, a)] in 0..1.
            if (v.is_string()) {
                std::string s = v.get<std::string>();
                if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
                    // The fourth value starts at 255, so a colour without an alpha part is opaque.
                    unsigned vals[4] = {0, 0, 0, 255};
                    // Two digits per channel after the '#': length 7 gives 3 channels, length 9
                    // gives 4.
                    size_t count = (s.size() - 1) / 2;
                    for (size_t i = 0; i < count; ++i) {
                        // Cuts out one pair of digits as a string of its own. For "#ff8800" the
                        // pairs are ff, 88 and 00, which give 255, 136 and 0, and after the
                        // division 1, about 0.533 and 0.
                        char buf[3] = {s[1 + i * 2], s[2 + i * 2], 0};
                        char* end = nullptr;
                        vals[i] = static_cast<unsigned>(std::strtoul(buf, &end, 16));
                        // strtoul stops at the first character that is not a hex digit, so
                        // anything but the terminator at end means a bad pair. The values are
                        // still in vals, so out keeps its old colour.
                        if (*end != 0) return "bad colour '" + s + "'";
                    }
                    out = {vals[0] / 255.f, vals[1] / 255.f, vals[2] / 255.f, vals[3] / 255.f};
                    return {};
                }
                return "bad colour '" + s + "': write \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]";
            }
            if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
                // Alpha is 1 unless a fourth number replaces it. Numbers are taken as given,
                // without clamping to 0..1.
                float c[4] = {1, 1, 1, 1};
                for (size_t i = 0; i < v.size(); ++i) {
                    if (!v[i].is_number()) return typeMismatch("a number", v[i]);
                    c[i] = v[i].get<float>();
                }
                out = {c[0], c[1], c[2], c[3]};
                return {};
            }
            return typeMismatch("a colour", v);
        },
        [](const Color& c) {
            // Written as four numbers whatever form was read, so "#rrggbb" text does not come back
            // as text.
            return nlohmann::json::array({c.r, c.g, c.b, c.a});
        });
    return &d;
}

const TypeDesc* objectRefDesc() {
    // Built by hand and not with plainDesc, since reading needs the context to resolve a path and
    // copying needs the remap.
    static TypeDesc d = [] {
        TypeDesc t;
        t.kind = FieldKind::ObjectRef;
        t.name = "object";
        t.read = [](void* dst, const nlohmann::json& v, FieldContext& ctx) -> std::string {
            auto& out = *static_cast<Ref<SceneObject>*>(dst);
            if (v.is_null()) {
                out.reset();
                return {};
            }
            if (!v.is_string()) return typeMismatch("an object path", v);
            std::string err;
            // The path is resolved at once, so the object named has to exist already. On failure
            // the resolver's message is returned and the reference keeps its previous value.
            SceneObject* o = ctx.resolveObject(v.get<std::string>(), err);
            if (!o) return err;
            out = Ref<SceneObject>(o);
            return {};
        };
        t.write = [](const void* src) -> nlohmann::json {
            auto* o = static_cast<const Ref<SceneObject>*>(src)->get();
            return o ? nlohmann::json(o->path()) : nlohmann::json(nullptr);
        };
        // The copy must point to whatever remap gives for the original target, so that references
        // within a copied group lead to the copies. An empty reference stays empty and is not
        // passed to remap.
        t.copy = [](void* dst, const void* src, const Remap& remap) {
            auto* o = static_cast<const Ref<SceneObject>*>(src)->get();
            *static_cast<Ref<SceneObject>*>(dst) = Ref<SceneObject>(o ? remap(o) : nullptr);
        };
        return t;
    }();
    return &d;
}

// The field is handled as raw memory of the given size: 1 and 2 bytes have their own case, and any
// other size is treated as 4 bytes. Each call allocates a new descriptor that nothing here
// deletes.
TypeDesc* makeEnumDesc(std::type_index type, size_t size) {
    auto* d = new TypeDesc();
    d->kind = FieldKind::Enum;
    d->name = "enum";
    d->type = type;
    auto store = [size](void* dst, int v) {
        if (size == 1)
            *static_cast<int8_t*>(dst) = static_cast<int8_t>(v);
        else if (size == 2)
            *static_cast<int16_t*>(dst) = static_cast<int16_t>(v);
        else
            *static_cast<int32_t*>(dst) = v;
    };
    // Loads through signed types, so a negative value keeps its sign: a stored byte of all ones
    // comes back as -1 and matches an enum value of -1.
    auto load = [size](const void* src) -> int {
        if (size == 1) return *static_cast<const int8_t*>(src);
        if (size == 2) return *static_cast<const int16_t*>(src);
        return *static_cast<const int32_t*>(src);
    };
    d->read = [type, store](void* dst, const nlohmann::json& v, FieldContext&) -> std::string {
        const EnumInfo* info = Registry::global().findEnum(type);
        if (!info) return "enumeration " + demangle(type.name()) + " is not registered";
        if (v.is_string()) {
            for (auto& [n, val] : info->values)
                if (n == v.get<std::string>()) {
                    store(dst, val);
                    return {};
                }
            std::string names;
            for (auto& [n, val] : info->values) names += (names.empty() ? "" : ", ") + n;
            return "'" + v.get<std::string>() + "' is not a value of " + info->name + " (one of: " + names + ")";
        }
        // A number is accepted besides a name, but it must equal one of the registered values.
        if (v.is_number_integer()) {
            int n = v.get<int>();
            for (auto& [name, val] : info->values)
                if (val == n) {
                    store(dst, val);
                    return {};
                }
            return std::to_string(n) + " is not a value of " + info->name;
        }
        return typeMismatch("an enumeration value name", v);
    };
    d->write = [type, load](const void* src) -> nlohmann::json {
        int v = load(src);
        if (const EnumInfo* info = Registry::global().findEnum(type))
            for (auto& [n, val] : info->values)
                if (val == v) return n;
        // A value without a registered name, or of an unregistered enum, is written as its number.
        return v;
    };
    d->copy = [size](void* dst, const void* src, const Remap&) { std::memcpy(dst, src, size); };
    return d;
}

// The field is stored as a Ref<Component> whatever its declared type, so pick is what ensures that
// the component has the type wanted. The type itself serves for the descriptor and for error
// messages.
TypeDesc* makeComponentRefDesc(std::type_index type, std::function<Component*(SceneObject&)> pick) {
    auto* d = new TypeDesc();
    d->kind = FieldKind::ComponentRef;
    d->name = "component";
    d->type = type;
    d->read = [type, pick](void* dst, const nlohmann::json& v, FieldContext& ctx) -> std::string {
        auto& out = *static_cast<Ref<Component>*>(dst);
        if (v.is_null()) {
            out.reset();
            return {};
        }
        if (!v.is_string()) return typeMismatch("an object path", v);
        std::string err;
        SceneObject* o = ctx.resolveObject(v.get<std::string>(), err);
        if (!o) return err;
        // The path names just the object; pick then chooses the component on it. Null means that
        // the object has none that fits, and the field is left unchanged.
        Component* c = pick(*o);
        if (!c) return "object '" + v.get<std::string>() + "' has no " + Registry::global().nameOf(type);
        out = Ref<Component>(c);
        return {};
    };
    // Writes the path of the object that holds the component, the same form that read accepts.
    d->write = [](const void* src) -> nlohmann::json {
        auto* c = static_cast<const Ref<Component>*>(src)->get();
        return c ? nlohmann::json(c->gameObject().path()) : nlohmann::json(nullptr);
    };
    d->copy = [pick](void* dst, const void* src, const Remap& remap) {
        auto* c = static_cast<const Ref<Component>*>(src)->get();
        auto& out = *static_cast<Ref<Component>*>(dst);
        if (!c) {
            out.reset();
            return;
        }
        SceneObject* mapped = remap(&c->gameObject());
        // remap returned the same object, so the target lies outside what is being copied and the
        // reference goes on pointing to the original component.
        if (mapped == &c->gameObject()) {
            out = Ref<Component>(c);
            return;
        }
        // The same component's place among the copy's components.
        auto& srcList = c->gameObject().components();
        // Matching by position tells two components of the same type apart: a target at index 2 of
        // the source leads to index 2 of the copy. This relies on both lists having the same
        // order.
        auto& dstList = mapped->components();
        for (size_t i = 0; i < srcList.size() && i < dstList.size(); ++i)
            if (srcList[i].get() == c) {
                out = Ref<Component>(dstList[i].get());
                return;
            }
        // Reached when the copy's list is too short to have that position; the choice then falls
        // back to the type.
        out = Ref<Component>(pick(*mapped));
    };
    return d;
}

// Sets just the kind and the name. Whoever receives the descriptor has to fill in read, write and
// copy before a field uses it.
TypeDesc* makeAssetDesc(std::string kind) {
    auto* d = new TypeDesc();
    d->kind = FieldKind::Asset;
    d->name = std::move(kind);
    return d;
}

// Handles a nested record by calling the descriptor of each of its fields, so records can contain
// records, references or enums to any depth.
TypeDesc* makeRecordDesc(std::type_index type) {
    auto* d = new TypeDesc();
    d->kind = FieldKind::Record;
    d->name = "record";
    d->type = type;
    d->read = [type](void* dst, const nlohmann::json& v, FieldContext& ctx) -> std::string {
        const RecordSchema* r = Registry::global().findRecord(type);
        if (!r) return "record type " + demangle(type.name()) + " is not registered";
        if (!v.is_object()) return typeMismatch(("a " + r->name + " object").c_str(), v);
        // Goes over the keys given, not over the fields, so a field missing from the JSON keeps
        // its value and a misspelt key is reported with the list of valid names.
        for (auto& [k, val] : v.items()) {
            const FieldInfo* f = r->findField(k);
            if (!f) {
                std::string names;
                for (auto& fi : r->fields) names += (names.empty() ? "" : ", ") + fi.name;
                return r->name + " has no field '" + k + "' (fields: " + names + ")";
            }
            std::string err = f->type->read(f->address(dst), val, ctx);
            // Puts the key before the message, and each level adds its own, so an error two
            // records deep reads "outer: inner: expected a number, ...".
            if (!err.empty()) return k + ": " + err;
        }
        return {};
    };
    d->write = [type](const void* src) -> nlohmann::json {
        nlohmann::json o = nlohmann::json::object();
        if (const RecordSchema* r = Registry::global().findRecord(type))
            for (auto& f : r->fields) o[f.name] = f.type->write(f.address(const_cast<void*>(src)));
        return o;
    };
    // Copies field by field and not as one block, so that references inside the record go through
    // remap too.
    d->copy = [type](void* dst, const void* src, const Remap& remap) {
        if (const RecordSchema* r = Registry::global().findRecord(type))
            for (auto& f : r->fields) f.type->copy(f.address(dst), f.address(const_cast<void*>(src)), remap);
    };
    return d;
}

// Adapts readMethodArg, which takes the JSON first, to the order of parameters that plainDesc
// expects.
const TypeDesc* methodArgDesc() {
    static TypeDesc d = plainDesc<MethodArg>(
        FieldKind::Arg, "argument", [](MethodArg& out, const nlohmann::json& v) { return readMethodArg(v, out); },
        [](const MethodArg& a) { return writeMethodArg(a); });
    return &d;
}

}  // namespace detail
}  // namespace platform
