#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/registry/loader/MethodBinding.h"

#include <functional>
#include <utility>
#include <vector>

namespace platform {

class Graphic;

// Calls set in the scene (`onClick` bindings) plus listeners added by code. The input system
// calls click() when a press on the button, or on a graphic inside it, is released over it
// while the button is usable.
class ClickListeners {
public:
    int addListener(std::function<void()> fn);
    void removeListener(int id);
    // Removes the listeners added by code only; scene bindings stay, as in engines.
    void removeAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    // Scene bindings in order, then listeners in the order added.
    void invoke(const std::vector<MethodBinding>& bindings);

private:
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextId_ = 1;
};

class Button : public Component {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    std::vector<MethodBinding> onClick;

    int addListener(std::function<void()> fn) { return listeners_.addListener(std::move(fn)); }
    void removeListener(int id) { listeners_.removeListener(id); }
    void removeAllListeners() { listeners_.removeAllListeners(); }
    int listenerCount() const { return listeners_.listenerCount(); }

    // Interactable, enabled and on an active object.
    bool isInteractable() const { return interactable && isActiveAndEnabled(); }
    // Runs the bindings and listeners (no usability check: input checks before calling).
    void click();

private:
    ClickListeners listeners_;
};

// The sprite toolkit's button: clicks when a press on its object (through its collider, or its
// sprite's bounds when it has no collider) is released over it, while the component is enabled.
// `onClick` binds target methods like a Button's.
class ToolkitButton : public Component {
public:
    std::vector<MethodBinding> onClick;

    int addListener(std::function<void()> fn) { return listeners_.addListener(std::move(fn)); }
    void removeListener(int id) { listeners_.removeListener(id); }
    void removeAllListeners() { listeners_.removeAllListeners(); }
    void click();

    void OnMouseUpAsButton() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    ClickListeners listeners_;
};

}  // namespace platform
