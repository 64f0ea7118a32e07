/*
 * Scrolls by writing the texture offset of the shared material each frame. Start saves the offset
 * found there and OnDisable writes it back, because changes to a shared material outlast this
 * component.
 */
#include "presentation/bgScrollling.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/media/ParticleSystem.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

#include <cmath>
#include <sstream>

void bgScrollling::Start() {
    if (auto* r = getComponent<platform::Renderer>()) savedOffset = r->sharedMaterial().mainTextureOffset();
    for (const char* name : {"collision", "partical1"}) {
        platform::SceneObject* o = engine().find(name);
        auto* p = o ? o->getComponent<platform::ParticleSystem>() : nullptr;
        // An effect that is absent, or has no particle system, is skipped without a warning.
        if (!p) continue;
        p->sortingOrder = 50;
        p->Play();
    }
}

void bgScrollling::Update() {
    double t = engine().time().time * double(speed);
    // Keeps only the fraction, so the offset stays within one cycle: 12.5 s at speed 0.1 is 1.25,
    // giving 0.25. floor rounds down, so a negative speed works too: -1.25 gives 0.75.
    float x = static_cast<float>(t - std::floor(t));
    std::ostringstream text;
    text << "X1 :" << x;
    platform::Log::info(text.str());
    if (auto* r = getComponent<platform::Renderer>()) r->sharedMaterial().setMainTextureOffset({x, 0.f});
}

void bgScrollling::OnDisable() {
    // Only once the scene has started is there an offset to restore.
    if (!started()) return;
    if (auto* r = getComponent<platform::Renderer>()) r->sharedMaterial().setMainTextureOffset(savedOffset);
}

void bgScrollling::Register(platform::Registry& registry) {
    registry.component<bgScrollling>("bgScrollling")
        .field("speed", &bgScrollling::speed)
        .member("savedOffset", &bgScrollling::savedOffset);
}
