#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;
class Scene;
class SceneObject;
class Component;
class Collider2D;
class Collider;
struct Collision2D;

// Position, rotation and scale of a scene object, and its place in the hierarchy. Rotations
// are quaternions; Euler angles are in degrees and read back normalised to [0, 360).
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& gameObject() const { return owner_; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Keeps the world position, rotation and scale unless worldPositionStays is false.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    Transform& root();
    // Finds a descendant by a '/'-separated path of child names ("Panel/Button").
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& other) const;

    // Local space.
    const glm::vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        touch();
    }
    const glm::quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& q) {
        localRotation_ = q;
        touch();
    }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        touch();
    }
    // Both at once, with one change notification (physics writes every body back each step).
    void setLocalPose(const glm::vec3& p, const glm::quat& q) {
        localPosition_ = p;
        localRotation_ = q;
        touch();
    }
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    // World space.
    glm::vec3 position() const;
    void setPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;

    // Rotates by Euler angles (degrees) in local space, as engines' Rotate(x, y, z) does.
    void rotate(const glm::vec3& degrees);
    void translate(const glm::vec3& delta) { setPosition(position() + delta); }

    // Bumped on every change of this transform or an ancestor's; physics compares it to tell
    // code-driven moves from its own.
    uint64_t version() const { return version_; }

private:
    friend class SceneObject;
    friend class Engine;
    void touch();
    void detachFromParent();

    SceneObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    uint64_t version_ = 0;
};

glm::quat quatFromEulerDegrees(const glm::vec3& degrees);
glm::vec3 eulerDegreesFromQuat(const glm::quat& q);

// An object of a scene: a name, a tag, an active flag, a transform and components.
class SceneObject final : public Entity {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject() override;

    Engine& engine() const { return engine_; }
    Ref<SceneObject> ref() { return Ref<SceneObject>(this); }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    // The '/'-path from the scene root, for messages and the runner.
    std::string path() const;

    // Marked by Destroy; swept at the end of the frame. A marked object gets no callbacks.
    bool isDestroying() const { return destroying_; }
    // Rises with every object made in the process: a scene's file objects come before the
    // copies made while it runs, in the order each was made.
    uint64_t serial() const { return serial_; }

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    // Adds an already-made component (the scene loader's factories use this).
    Component* addComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first, this object first; includeInactive as engines' GetComponentInChildren.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (auto* t = child->gameObject().template getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().template getComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class Component;

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject().template collectInChildren<T>(out, includeInactive);
    }

    Component* attach(std::unique_ptr<Component> component);
    // Recomputes activeInHierarchy below this object and runs the enable/disable callbacks.
    void refreshActive();
    bool parentActive() const;

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    // False while a loader is still building the object; nothing is awake until it is placed.
    bool placed_ = false;
    bool destroying_ = false;
    // Part of the set the engine is tearing down right now.
    bool tearingDown_ = false;
    Transform transform_;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    size_t engineSlot_ = 0;
    uint64_t serial_ = 0;
};

// A component of a scene object. Everything the engine calls is a virtual here; game
// behaviours override what they need. Disabling a component stops its per-frame callbacks
// but not its routines; deactivating its object stops both.
class Component : public Entity {
public:
    Component();
    ~Component() override;

    SceneObject& gameObject() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    Engine& engine() const { return object_->engine(); }
    const std::string& name() const { return object_->name(); }
    const std::string& tag() const { return object_->tag(); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy() && !destroying_; }
    bool isDestroying() const { return destroying_ || (object_ && object_->isDestroying()); }
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

    // The registered type name ("Image", "MainMenu"), or the C++ type when unregistered.
    std::string typeName() const;

    template <class T>
    T* getComponent() const {
        return object_->getComponent<T>();
    }

    // Delayed calls and routines owned by this component.
    void invoke(std::string_view method, float seconds);
    void invokeRepeating(std::string_view method, float seconds, float rate);
    void cancelInvoke(std::string_view method);
    void cancelInvoke();
    bool isInvoking(std::string_view method) const;
    bool isInvoking() const;
    RoutineId startCoroutine(Routine routine);
    void stopCoroutine(RoutineId id);
    void stopAllCoroutines();

    // Lifecycle.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Physics (2D bodies and triggers, 3D trigger volumes).
    virtual void OnCollisionEnter2D(const Collision2D& /*c*/) {}
    virtual void OnCollisionStay2D(const Collision2D& /*c*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*c*/) {}
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}

    // Pointer on the collider of this object.
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseUpAsButton() {}

    // Rendering visibility.
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

private:
    friend class SceneObject;
    friend class Engine;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    // OnEnable has run and OnDisable has not; the component is in the update list.
    bool live_ = false;
    bool destroying_ = false;
    bool startQueued_ = false;
    size_t updateSlot_ = 0;
};

// Game components derive from Behaviour; the name says what engine code expects of them.
class Behaviour : public Component {};

}  // namespace platform
