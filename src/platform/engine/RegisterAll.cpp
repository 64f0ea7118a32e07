/*
 * Passes one registry through the registration function of each engine module in turn, so a single
 * call fills the caller's registry.
 */
#include "platform/engine/RegisterAll.h"

#include "platform/media/Register.h"
#include "platform/physics/Register.h"
#include "platform/registry/loader/Register.h"
#include "platform/render/Register.h"
#include "platform/services/paint/Register.h"
#include "platform/services/rate/Register.h"
#include "platform/tween/Register.h"
#include "platform/ui/Register.h"
#include "platform/registry/schema/Schema.h"

namespace platform {

// Each engine module adds its registration call here as it lands.
void registerEngineComponents(Registry& registry) {
    // Every call gets the same registry by reference; a module without a line here is not
    // registered by this function.
    registerLoaderComponents(registry);
    registerPhysicsComponents(registry);
    registerRenderComponents(registry);
    registerUiComponents(registry);
    registerTweenComponents(registry);
    registerMediaComponents(registry);
    registerPaintComponents(registry);
    registerRateComponents(registry);
}

}  // namespace platform
