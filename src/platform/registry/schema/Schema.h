#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Color.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// One argument of a bound method: none, an int, float, bool, text or vector. A vector is kept
// as three floats; a method taking a Vector2 reads x and y.
using MethodArg = std::variant<std::monostate, int, float, bool, std::string, glm::vec3>;
// The arguments of one call, in order.
using MethodArgs = std::vector<MethodArg>;
enum class ArgKind { None, Int, Float, Bool, String, Vector };
const char* argKindName(ArgKind kind);
// A bound method takes at most this many arguments.
inline constexpr size_t kMaxMethodArgs = 10;

// What a loader offers while it reads field values.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    // An object by '/'-path; null with `error` set when there is none.
    virtual SceneObject* resolveObject(const std::string& path, std::string& error) = 0;
    virtual std::shared_ptr<Asset> resolveAsset(const std::string& kind, const std::string& name,
                                                std::string& error) = 0;
};

// Maps an object of a copied subtree to its copy; anything outside maps to itself.
using Remap = std::function<SceneObject*(SceneObject*)>;

enum class FieldKind {
    Int,
    Float,
    Bool,
    String,
    Vec2,
    Vec3,
    Vec4,
    Color,
    Enum,
    ObjectRef,
    ComponentRef,
    Asset,
    Array,
    Record,
    Arg  // a bound method's argument: none, or one int, float, bool, text or vector
};

// How one C++ type is read from a scene file, shown for inspection and copied by instantiate.
struct TypeDesc {
    FieldKind kind;
    std::string name;  // "float", "Vector3", the enum, record, component or asset kind
    const TypeDesc* element = nullptr;
    // Returns an error text, empty on success.
    std::function<std::string(void* dst, const nlohmann::json& value, FieldContext& ctx)> read;
    std::function<nlohmann::json(const void* src)> write;
    std::function<void(void* dst, const void* src, const Remap& remap)> copy;
    // Enums, records and component references: the C++ type, to find its registration.
    std::type_index type = std::type_index(typeid(void));
    // Arrays: how many elements, and the address of one (index below count).
    std::function<size_t(const void* src)> count;
    std::function<void*(void* src, size_t index)> at;
};

struct FieldInfo {
    std::string name;
    const TypeDesc* type;
    std::function<void*(void* owner)> address;  // owner: the component or record
};

// A bindable operation. `params` lists its argument kinds in order (empty: it takes none).
struct MethodInfo {
    std::string name;
    std::vector<ArgKind> params;
    bool isStatic = false;
    // Arguments missing from `args` arrive as their type's zero; callers check with argsFit.
    std::function<void(Component* self, const MethodArgs& args)> invoke;

    // The one argument's kind; None for a method without arguments or with several.
    ArgKind arg() const { return params.size() == 1 ? params.front() : ArgKind::None; }
    // A call with no argument (monostate) or one.
    void call(Component* self, const MethodArg& a = {}) const;
    void call(Component* self, const MethodArgs& args) const { invoke(self, args); }
    // "(int, string)": the kinds, for messages.
    std::string signature() const;
};

// A member shown to `expect value` and tests: fields, runtime members, computed values and
// class-wide statics.
struct InspectInfo {
    std::string name;
    bool isStatic = false;
    std::function<nlohmann::json(const Component* self)> read;  // self null for statics
    // Members stored in the component: where, and how to read it, so record paths and
    // selectors can step into arrays and records and follow references. Unset for computed.
    const TypeDesc* type = nullptr;
    std::function<void*(const Component* self)> address;
};

// What a component's own content rule found wrong with the values a scene gave it: the field
// at fault (empty for the component as a whole) and what to do instead.
struct ContentProblem {
    std::string field;
    std::string message;
};

ArgKind argKindOf(const MethodArg& arg);
// Whether a method taking one argument of `expected` accepts `given`: none takes nothing (and
// ignores an argument given), a float takes any number, the others their own kind.
bool argFits(ArgKind expected, const MethodArg& given);
// Whether `given` is exactly what m takes: as many arguments, each of its kind (an int where a
// float goes is fine).
bool argsFit(const MethodInfo& m, const MethodArgs& given);

class Schema {
public:
    // Rules on a component's scene values beyond their types, run once its fields are set.
    using Validator = std::function<void(const Component& self, std::vector<ContentProblem>& out)>;

    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::string baseName;
    std::function<std::unique_ptr<Component>()> factory;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<InspectInfo> inspect;
    std::vector<Validator> validators;

    const FieldInfo* findField(std::string_view n) const;
    const MethodInfo* findMethod(std::string_view n) const;
    const InspectInfo* findInspect(std::string_view n) const;
    // This schema, then its bases.
    std::vector<const Schema*> chain() const;
};

struct RecordSchema {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* findField(std::string_view n) const;
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
};

// Every component type, record type and enumeration the scenes may name. Process-wide:
// schemas are static knowledge; class-wide statics registered here are reset per run.
class Registry {
public:
    static Registry& global();

    template <class T>
    class ComponentBuilder;
    template <class T>
    class RecordBuilder;

    template <class T>
    ComponentBuilder<T> component(std::string name);
    template <class T>
    RecordBuilder<T> record(std::string name);
    template <class E>
    void enumeration(std::string name, std::vector<std::pair<std::string, E>> values);

    const Schema* find(std::string_view name) const;
    const Schema* find(std::type_index type) const;
    const Schema* schemaOf(const Component& c) const;
    const RecordSchema* findRecord(std::type_index type) const;
    const EnumInfo* findEnum(std::type_index type) const;
    std::vector<std::string> componentNames() const;

    // Creates a registered component by type name; null when unknown.
    std::unique_ptr<Component> create(std::string_view typeName) const;
    // Calls a bound method (with its base schemas' methods); returns false when the type has
    // no method of that name.
    bool call(Component& c, std::string_view method, const MethodArg& arg = {}) const;
    // The same with several arguments; false also when they do not fit the method.
    bool call(Component& c, std::string_view method, const MethodArgs& args) const;
    // Finds a method on c's schema chain.
    const MethodInfo* method(const Component& c, std::string_view name) const;
    const FieldInfo* field(const Component& c, std::string_view name) const;
    // A member of c's schema chain; every component also has "enabled".
    const InspectInfo* inspect(const Component& c, std::string_view name) const;
    const InspectInfo* inspectStatic(std::string_view typeName, std::string_view member) const;

    // Restores every registered static to its value at registration and runs reset hooks.
    void resetStatics();
    void onReset(std::function<void()> fn) { resets_.push_back(std::move(fn)); }

    // The schema name for a C++ type, or its demangled name when unregistered.
    std::string nameOf(std::type_index type) const;

private:
    std::unordered_map<std::string, std::unique_ptr<Schema>> byName_;
    std::unordered_map<std::type_index, Schema*> byType_;
    std::unordered_map<std::type_index, std::unique_ptr<RecordSchema>> records_;
    std::unordered_map<std::type_index, std::unique_ptr<EnumInfo>> enums_;
    std::vector<std::function<void()>> resets_;

    Schema& addSchema(std::string name, std::type_index type);
    RecordSchema& addRecord(std::string name, std::type_index type);
    void addEnum(std::type_index type, EnumInfo info);
};

std::string demangle(const char* mangled);

// ---- type descriptions -----------------------------------------------------------------

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Element = T;
};

namespace detail {
const TypeDesc* intDesc();
const TypeDesc* floatDesc();
const TypeDesc* boolDesc();
const TypeDesc* stringDesc();
const TypeDesc* vec2Desc();
const TypeDesc* vec3Desc();
const TypeDesc* vec4Desc();
const TypeDesc* colorDesc();
const TypeDesc* objectRefDesc();
TypeDesc* makeEnumDesc(std::type_index type, size_t size);
TypeDesc* makeComponentRefDesc(std::type_index type, std::function<Component*(SceneObject&)> pick);
TypeDesc* makeAssetDesc(std::string kind);
TypeDesc* makeRecordDesc(std::type_index type);
const TypeDesc* methodArgDesc();
std::string typeMismatch(const char* expected, const nlohmann::json& got);
}  // namespace detail

template <class T>
const TypeDesc* typeDesc();

template <class T>
const TypeDesc* makeVectorDesc() {
    using E = typename IsVector<T>::Element;
    static TypeDesc desc = [] {
        TypeDesc d;
        d.kind = FieldKind::Array;
        d.element = typeDesc<E>();
        d.name = "array of " + d.element->name;
        d.read = [](void* dst, const nlohmann::json& v, FieldContext& ctx) -> std::string {
            if (!v.is_array()) return detail::typeMismatch("an array", v);
            auto& out = *static_cast<T*>(dst);
            out.clear();
            out.resize(v.size());
            const TypeDesc* el = typeDesc<E>();
            for (size_t i = 0; i < v.size(); ++i) {
                std::string err = el->read(&out[i], v[i], ctx);
                if (!err.empty()) return "[" + std::to_string(i) + "]: " + err;
            }
            return {};
        };
        d.write = [](const void* src) {
            nlohmann::json arr = nlohmann::json::array();
            const TypeDesc* el = typeDesc<E>();
            for (auto& e : *static_cast<const T*>(src)) arr.push_back(el->write(&e));
            return arr;
        };
        d.copy = [](void* dst, const void* src, const Remap& remap) {
            auto& out = *static_cast<T*>(dst);
            auto& in = *static_cast<const T*>(src);
            out.clear();
            out.resize(in.size());
            const TypeDesc* el = typeDesc<E>();
            for (size_t i = 0; i < in.size(); ++i) el->copy(&out[i], &in[i], remap);
        };
        d.count = [](const void* src) { return static_cast<const T*>(src)->size(); };
        if constexpr (!std::is_same_v<E, bool>)
            d.at = [](void* src, size_t i) -> void* { return &(*static_cast<T*>(src))[i]; };
        return d;
    }();
    return &desc;
}

template <class T>
const TypeDesc* typeDesc() {
    if constexpr (std::is_same_v<T, int>) {
        return detail::intDesc();
    } else if constexpr (std::is_same_v<T, float>) {
        return detail::floatDesc();
    } else if constexpr (std::is_same_v<T, bool>) {
        return detail::boolDesc();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return detail::stringDesc();
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        return detail::vec2Desc();
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        return detail::vec3Desc();
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
        return detail::vec4Desc();
    } else if constexpr (std::is_same_v<T, Color>) {
        return detail::colorDesc();
    } else if constexpr (std::is_enum_v<T>) {
        static const TypeDesc* d = detail::makeEnumDesc(std::type_index(typeid(T)), sizeof(T));
        return d;
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        if constexpr (std::is_same_v<Target, SceneObject>) {
            return detail::objectRefDesc();
        } else {
            static_assert(std::is_base_of_v<Component, Target>, "Ref fields point at objects or components");
            static const TypeDesc* d = detail::makeComponentRefDesc(
                std::type_index(typeid(Target)), [](SceneObject& o) -> Component* { return o.getComponent<Target>(); });
            return d;
        }
    } else if constexpr (IsVector<T>::value) {
        return makeVectorDesc<T>();
    } else if constexpr (IsSharedPtr<T>::value) {
        using A = typename IsSharedPtr<T>::Element;
        static_assert(std::is_base_of_v<Asset, A>, "shared_ptr fields hold assets");
        static const TypeDesc* d = [] {
            TypeDesc* desc = detail::makeAssetDesc(A::kKind);
            desc->read = [](void* dst, const nlohmann::json& v, FieldContext& ctx) -> std::string {
                auto& out = *static_cast<std::shared_ptr<A>*>(dst);
                if (v.is_null()) {
                    out.reset();
                    return {};
                }
                if (!v.is_string()) return detail::typeMismatch("an asset name", v);
                std::string err;
                auto asset = ctx.resolveAsset(A::kKind, v.get<std::string>(), err);
                if (!asset) return err;
                out = std::dynamic_pointer_cast<A>(asset);
                if (!out) return std::string("'") + v.get<std::string>() + "' is not a " + A::kKind;
                return {};
            };
            desc->write = [](const void* src) -> nlohmann::json {
                auto& p = *static_cast<const std::shared_ptr<A>*>(src);
                return p ? nlohmann::json(p->name) : nlohmann::json(nullptr);
            };
            desc->copy = [](void* dst, const void* src, const Remap&) {
                *static_cast<std::shared_ptr<A>*>(dst) = *static_cast<const std::shared_ptr<A>*>(src);
            };
            return desc;
        }();
        return d;
    } else if constexpr (std::is_same_v<T, MethodArg>) {
        return detail::methodArgDesc();
    } else {
        static_assert(std::is_class_v<T>, "unsupported field type");
        static const TypeDesc* d = detail::makeRecordDesc(std::type_index(typeid(T)));
        return d;
    }
}

template <class R>
std::function<void(void*, const void*, const Remap&)> recordCopier();

// ---- builders --------------------------------------------------------------------------

namespace detail {
template <class T>
struct ArgOf {
    static_assert(sizeof(T) == 0, "bound method arguments are int, float, bool, std::string, glm::vec2 or glm::vec3");
};
template <>
struct ArgOf<int> {
    static constexpr ArgKind kind = ArgKind::Int;
};
template <>
struct ArgOf<float> {
    static constexpr ArgKind kind = ArgKind::Float;
};
template <>
struct ArgOf<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
};
template <>
struct ArgOf<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
};
template <>
struct ArgOf<glm::vec2> {
    static constexpr ArgKind kind = ArgKind::Vector;
};
template <>
struct ArgOf<glm::vec3> {
    static constexpr ArgKind kind = ArgKind::Vector;
};

template <class A>
A argAs(const MethodArg& arg) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&arg)) return *s;
        return {};
    } else if constexpr (std::is_same_v<D, glm::vec3> || std::is_same_v<D, glm::vec2>) {
        if (auto* v = std::get_if<glm::vec3>(&arg)) return D(*v);
        return D(0.f);
    } else {
        if (auto* v = std::get_if<D>(&arg)) return *v;
        if (auto* i = std::get_if<int>(&arg)) return static_cast<D>(*i);
        if (auto* f = std::get_if<float>(&arg)) return static_cast<D>(*f);
        if (auto* b = std::get_if<bool>(&arg)) return static_cast<D>(*b);
        return D{};
    }
}

inline const MethodArg& argAt(const MethodArgs& args, size_t i) {
    static const MethodArg none;
    return i < args.size() ? args[i] : none;
}

// Calls fn with each argument converted to the parameter's type.
template <class... A, class F, size_t... I>
void applyArgs(const MethodArgs& args, F&& fn, std::index_sequence<I...>) {
    fn(argAs<std::decay_t<A>>(argAt(args, I))...);
}

template <class... A>
std::vector<ArgKind> paramKinds() {
    static_assert(sizeof...(A) <= kMaxMethodArgs, "bound methods take at most ten arguments");
    return {ArgOf<std::decay_t<A>>::kind...};
}
}  // namespace detail

template <class T>
class Registry::ComponentBuilder {
public:
    // A builder for a type registered before adds nothing: registration may run again (each
    // test registers), and statics must keep the defaults captured the first time.
    ComponentBuilder(Registry& r, Schema& s, bool fresh) : registry_(r), schema_(s), fresh_(fresh) {}

    // A field set in the scene and copied by instantiate.
    template <class C, class M>
    ComponentBuilder& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        if (!fresh_) return *this;
        schema_.fields.push_back(FieldInfo{name, typeDesc<M>(), [member](void* owner) -> void* {
                                               return &(static_cast<T*>(static_cast<Component*>(owner))->*member);
                                           }});
        inspectMember(name, member);
        return *this;
    }
    // A runtime member shown to inspection but not set from scenes.
    template <class C, class M>
    ComponentBuilder& member(std::string name, M C::*member) {
        if (!fresh_) return *this;
        inspectMember(std::move(name), member);
        return *this;
    }
    // Any value computed from the component, for inspection.
    ComponentBuilder& inspect(std::string name, std::function<nlohmann::json(const T&)> read) {
        if (!fresh_) return *this;
        schema_.inspect.push_back(InspectInfo{
            std::move(name), false, [read](const Component* self) { return read(*static_cast<const T*>(self)); },
            nullptr, nullptr});
        return *this;
    }
    // A class-wide static: inspectable, and reset to its present value before every run.
    template <class M>
    ComponentBuilder& statik(std::string name, M* address) {
        if (!fresh_) return *this;
        M initial = *address;
        registry_.onReset([address, initial] { *address = initial; });
        schema_.inspect.push_back(InspectInfo{std::move(name), true,
                                              [address](const Component*) { return typeDesc<M>()->write(address); },
                                              typeDesc<M>(), [address](const Component*) -> void* { return address; }});
        return *this;
    }

    // A bindable operation: a member function (its result, if any, is dropped) or a static
    // function, with up to ten arguments of int, float, bool, std::string (by value or const
    // reference), glm::vec2 or glm::vec3. Scene bindings and `call` lines pass them in order:
    //
    //     struct Mover : Behaviour {
    //         void MoveBy(std::string target, float x, float y);
    //     };
    //     registry.component<Mover>("Mover").method("MoveBy", &Mover::MoveBy);
    //
    //     scene file:  {"target": "/Canvas/Mover", "method": "MoveBy", "args": ["Star", 2, 0.5]}
    //     script:      call Mover.MoveBy Star 2 0.5
    template <class C, class R, class... A>
    ComponentBuilder& method(std::string name, R (C::*fn)(A...)) {
        static_assert(std::is_base_of_v<C, T>);
        if (!fresh_) return *this;
        schema_.methods.push_back(MethodInfo{
            std::move(name), detail::paramKinds<A...>(), false, [fn](Component* self, const MethodArgs& args) {
                detail::applyArgs<A...>(
                    args, [&](auto&&... v) { (static_cast<T*>(self)->*fn)(std::forward<decltype(v)>(v)...); },
                    std::index_sequence_for<A...>{});
            }});
        return *this;
    }
    template <class R, class... A>
    ComponentBuilder& method(std::string name, R (*fn)(A...)) {
        if (!fresh_) return *this;
        schema_.methods.push_back(MethodInfo{
            std::move(name), detail::paramKinds<A...>(), true, [fn](Component*, const MethodArgs& args) {
                detail::applyArgs<A...>(
                    args, [&](auto&&... v) { fn(std::forward<decltype(v)>(v)...); }, std::index_sequence_for<A...>{});
            }});
        return *this;
    }
    // A method with a body given here (adapters, renamed operations); arguments as for
    // method(), named as template arguments:
    //     .action("Click", [](Button& b) { b.click(); })
    //     .action<float, float>("SetSize", [](Panel& p, float w, float h) { p.resize({w, h}); })
    template <class... A>
    ComponentBuilder& action(std::string name, std::type_identity_t<std::function<void(T&, A...)>> fn) {
        if (!fresh_) return *this;
        schema_.methods.push_back(MethodInfo{
            std::move(name), detail::paramKinds<A...>(), false, [fn](Component* self, const MethodArgs& args) {
                detail::applyArgs<A...>(
                    args, [&](auto&&... v) { fn(*static_cast<T*>(self), std::forward<decltype(v)>(v)...); },
                    std::index_sequence_for<A...>{});
            }});
        return *this;
    }
    // Run before every run (each Engine), for statics that statik() cannot hold (handles).
    ComponentBuilder& onReset(std::function<void()> fn) {
        if (fresh_) registry_.onReset(std::move(fn));
        return *this;
    }
    // A class-wide value computed when read (a single instance's members, a constant).
    ComponentBuilder& staticValue(std::string name, std::function<nlohmann::json()> read) {
        if (!fresh_) return *this;
        schema_.inspect.push_back(
            InspectInfo{std::move(name), true, [read](const Component*) { return read(); }, nullptr, nullptr});
        return *this;
    }
    // A content rule that scene loading and `check` report, at the field's line.
    ComponentBuilder& validate(std::function<void(const T&, std::vector<ContentProblem>&)> rule) {
        if (!fresh_) return *this;
        schema_.validators.push_back([rule](const Component& self, std::vector<ContentProblem>& out) {
            rule(static_cast<const T&>(self), out);
        });
        return *this;
    }
    template <class B>
    ComponentBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        if (!fresh_) return *this;
        schema_.baseName = registry_.nameOf(std::type_index(typeid(B)));
        return *this;
    }

private:
    template <class C, class M>
    void inspectMember(std::string name, M C::*member) {
        schema_.inspect.push_back(InspectInfo{
            std::move(name), false,
            [member](const Component* self) { return typeDesc<M>()->write(&(static_cast<const T*>(self)->*member)); },
            typeDesc<M>(),
            [member](const Component* self) -> void* {
                return const_cast<M*>(&(static_cast<const T*>(self)->*member));
            }});
    }
    Registry& registry_;
    Schema& schema_;
    bool fresh_;
};

template <class T>
class Registry::RecordBuilder {
public:
    RecordBuilder(RecordSchema& s, bool fresh) : schema_(s), fresh_(fresh) {}
    template <class M>
    RecordBuilder& field(std::string name, M T::*member) {
        if (!fresh_) return *this;
        schema_.fields.push_back(FieldInfo{
            name, typeDesc<M>(), [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); }});
        return *this;
    }

private:
    RecordSchema& schema_;
    bool fresh_;
};

template <class T>
Registry::ComponentBuilder<T> Registry::component(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    bool fresh = find(name) == nullptr;
    Schema& s = addSchema(std::move(name), std::type_index(typeid(T)));
    if (!fresh) return ComponentBuilder<T>(*this, s, false);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        s.factory = [] { return std::unique_ptr<Component>(new T()); };
    }
    return ComponentBuilder<T>(*this, s, true);
}

template <class T>
Registry::RecordBuilder<T> Registry::record(std::string name) {
    bool fresh = findRecord(std::type_index(typeid(T))) == nullptr;
    RecordSchema& s = addRecord(std::move(name), std::type_index(typeid(T)));
    return RecordBuilder<T>(s, fresh);
}

template <class E>
void Registry::enumeration(std::string name, std::vector<std::pair<std::string, E>> values) {
    static_assert(std::is_enum_v<E>);
    EnumInfo info;
    info.name = std::move(name);
    for (auto& [n, v] : values) info.values.emplace_back(n, static_cast<int>(v));
    addEnum(std::type_index(typeid(E)), std::move(info));
}

// Reads a bound method's argument (a number, true/false, a string, [x, y] or [x, y, z], or
// null); returns an error text, empty on success.
std::string readMethodArg(const nlohmann::json& value, MethodArg& out);
nlohmann::json writeMethodArg(const MethodArg& arg);
nlohmann::json writeMethodArgs(const MethodArgs& args);

// Copies every scene-set field of `src` into `dst` (same type), remapping references.
void copyFields(const Schema& schema, Component& dst, const Component& src, const Remap& remap);

}  // namespace platform
