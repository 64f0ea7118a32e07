/*
 * Runs button clicks. Both button classes pass their scene bindings to a shared listener list, and
 * the toolkit button also stays registered with the UI system while it is enabled.
 */
#include "platform/ui/Button.h"

#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace platform {

int ClickListeners::addListener(std::function<void()> fn) {
    // Ids are not handed out again, even after removeAllListeners(), so a stale id can't remove a
    // newer listener.
    listeners_.emplace_back(nextId_, std::move(fn));
    return nextId_++;
}

void ClickListeners::removeListener(int id) {
    std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
}

void ClickListeners::invoke(const std::vector<MethodBinding>& bindings) {
    // Copies: a call may rebind the button or destroy it.
    auto calls = bindings;
    auto listeners = listeners_;
    for (const MethodBinding& b : calls) b.invoke();
    for (auto& [id, fn] : listeners)
        if (fn) fn();
}

void Button::click() { listeners_.invoke(onClick); }

void ToolkitButton::click() { listeners_.invoke(onClick); }

void ToolkitButton::OnMouseUpAsButton() {
    if (enabled()) click();
}

void ToolkitButton::OnEnable() { engine().get<UiSystem>().add(*this); }

void ToolkitButton::OnDisable() {
    // find() may return null, and then there is no list to leave.
    if (auto* ui = engine().find<UiSystem>()) ui->remove(*this);
}

}  // namespace platform
