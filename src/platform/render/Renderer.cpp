#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace platform {

void Renderer::OnEnable() { engine().get<RenderSystem>().add(*this); }

void Renderer::OnDisable() {
    // A renderer switched off starts unseen: enabling it again reports it visible afresh.
    visible_ = false;
    if (auto* rs = engine().find<RenderSystem>()) rs->remove(*this);
}

}  // namespace platform
