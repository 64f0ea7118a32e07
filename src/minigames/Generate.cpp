/*
 * Feeds the burger game through a chain of delayed calls: StartGamePlay makes the first Spawn, and
 * a Spawn books the next until one finds the shared done flag set.
 */
#include "minigames/Generate.h"

#include "minigames/BurgerDrag.h"
#include "platform/core/Engine.h"
#include "platform/registry/loader/Instantiate.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Renderer.h"

void Generate::Start() {
    if (popUp) popUp->setActive(true);
}

void Generate::StartGamePlay() {
    // Cleared before Spawn, which would otherwise return at once on a flag left from an earlier
    // round and never start the chain.
    BurgerDrag::done = false;
    if (popUp) popUp->setActive(false);
    Spawn();
}

void Generate::Spawn() {
    if (BurgerDrag::done) return;
    auto& random = engine().random();
    const platform::Ref<platform::SceneObject>* kinds[5] = {&cheese, &cucumber, &leaf, &patty, &top};
    // The draw runs from 1 to 5 and the array from 0, so a 4 picks kinds[3], the patty.
    const int kind = random.rangeInclusive(1, 5);
    const float x = random.rangeFloat(kMinX, kMaxX);
    // A rising order draws newer pieces over older ones.
    ++sortingOrder;
    if (platform::SceneObject* original = kinds[kind - 1]->get()) {
        platform::SceneObject* copy =
            platform::instantiate(*original, glm::vec3(x, kSpawnHeight, 0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
        if (copy) {
            // Made in the game's own scene, not the one under it: leaving the game takes
            // every piece still falling with it.
            engine().moveObjectToScene(copy, gameObject().scene());
            // The rules tell a top bun by this name.
            copy->setName(original->name() + "(Clone)");
            if (auto* sprite = copy->getComponent<platform::Renderer>()) sprite->sortingOrder = sortingOrder;
            copy->setActive(true);
        }
    }
    // Booked outside the null checks, so an unset ingredient costs one turn without ending the
    // chain.
    invoke("Spawn", kInterval);
}

void Generate::Register(platform::Registry& registry) {
    using G = Generate;
    registry.component<G>("Generate")
        .field("cheese", &G::cheese)
        .field("cucumber", &G::cucumber)
        .field("leaf", &G::leaf)
        .field("patty", &G::patty)
        .field("top", &G::top)
        .field("sortingOrder", &G::sortingOrder)
        .field("popUp", &G::popUp)
        .method("StartGamePlay", &G::StartGamePlay)
        .method("Spawn", &G::Spawn);
}
