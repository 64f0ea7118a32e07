#pragma once

#include <cstdint>
#include <type_traits>

namespace platform {

class Entity;

// Process-wide table of live objects and components. A handle is (index, generation); index 0
// is null. Releasing a slot bumps its generation, so every older handle to it reads as null.
class HandleTable {
public:
    static uint32_t allocate(Entity* e, uint32_t& generationOut);
    static void release(uint32_t index);
    static Entity* resolve(uint32_t index, uint32_t generation);
    static uint32_t liveCount();
};

// Base of everything a Ref can point to: scene objects and components.
class Entity {
public:
    Entity();
    virtual ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    uint32_t handleIndex() const { return index_; }
    uint32_t handleGeneration() const { return generation_; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

// A checked, non-owning handle. Reads as null once the target is destroyed; never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {  // NOLINT(google-explicit-constructor): handles stand in for pointers
        if (p) {
            const Entity* e = p;
            index_ = e->handleIndex();
            generation_ = e->handleGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : index_(other.rawIndex()), generation_(other.rawGeneration()) {}

    T* get() const {
        if (index_ == 0) return nullptr;
        Entity* e = HandleTable::resolve(index_, generation_);
        return e ? static_cast<T*>(e) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // A handle of a derived type, or null when the target is not one.
    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    void reset() { index_ = generation_ = 0; }
    bool isNullHandle() const { return index_ == 0; }
    uint32_t rawIndex() const { return index_; }
    uint32_t rawGeneration() const { return generation_; }

    friend bool operator==(const Ref& a, const Ref& b) {
        // Two stale handles compare equal to null, like the engines game code expects.
        return a.get() == b.get();
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace platform
