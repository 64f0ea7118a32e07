#include "platform/ui/Graphic.h"

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace platform {

Canvas* Graphic::canvas() const { return gameObject().getComponentInParent<Canvas>(); }
RectTransform* Graphic::rectTransform() const { return getComponent<RectTransform>(); }

void Graphic::OnEnable() { engine().get<UiSystem>().graphicsChanged(); }

void Graphic::OnDisable() {
    if (auto* ui = engine().find<UiSystem>()) ui->graphicsChanged();
}

void Image::SetNativeSize() {
    auto* rt = rectTransform();
    if (!sprite || !rt) return;
    // Canvas units take 100 per world unit, so a sprite's pixels come out at its pixel size
    // whatever its pixelsPerUnit says about the world.
    rt->sizeDelta = glm::vec2(float(sprite->width), float(sprite->height)) * (100.f / sprite->pixelsPerUnit);
}

}  // namespace platform
