/*
 * An object carrying this behaviour destroys itself on the first Update that finds
 * BurgerDrag::done set.
 */
#include "minigames/DestroyObjects.h"

#include "minigames/BurgerDrag.h"
#include "platform/core/Engine.h"
#include "platform/registry/schema/Schema.h"

void DestroyObjects::Update() {
    if (BurgerDrag::done) engine().destroy(&gameObject());
}

void DestroyObjects::Register(platform::Registry& registry) { registry.component<DestroyObjects>("DestroyObjects"); }
