/*
 * Chooses a bowl for each belt by switching the belt's first four children off and one of them on,
 * so nothing is created or destroyed between passes.
 */
#include "minigames/GenerateBowls.h"

#include "platform/core/Engine.h"
#include "platform/registry/schema/Schema.h"

void GenerateBowls::startCycle() {
    auto& random = engine().random();
    for (const platform::Ref<platform::SceneObject>* belt : {&belt1, &belt3, &belt4, &belt5}) {
        // Drawn before the null check, so an unset belt still uses up a random number and does not
        // shift the draws of the others.
        const int colour = random.rangeInclusive(0, 3);
        platform::SceneObject* set = belt->get();
        if (!set) continue;
        for (int i = 0; i < 4; ++i)
            if (platform::Transform* bowl = set->transform().child(i)) bowl->gameObject().setActive(false);
        if (platform::Transform* bowl = set->transform().child(colour)) bowl->gameObject().setActive(true);
    }
}

void GenerateBowls::Register(platform::Registry& registry) {
    using G = GenerateBowls;
    registry.component<G>("GenerateBowls")
        .field("belt1", &G::belt1)
        .field("belt3", &G::belt3)
        .field("belt4", &G::belt4)
        .field("belt5", &G::belt5)
        .method("startCycle", &G::startCycle);
}
