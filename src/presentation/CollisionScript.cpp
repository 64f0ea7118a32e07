/*
 * Handles an object entering the trigger: logs both names, destroys the object, then starts the
 * particle systems tied to its name. The name is the only link, matched exactly against crack1 to
 * crack11. An object with another name is destroyed too, but starts no effect.
 */
#include "presentation/CollisionScript.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider2D.h"
#include "platform/registry/schema/Schema.h"

#include <string>

// Finds the effect by object name at the moment of the call. A missing object, or one without a
// particle system, is skipped silently, and a system already playing runs on instead of being
// restarted.
void CollisionScript::startEffect(const char* name) {
    platform::SceneObject* o = engine().find(name);
    if (!o) return;
    if (auto* p = o->getComponent<platform::ParticleSystem>())
        if (!p->isPlaying()) p->Play();
}

void CollisionScript::OnTriggerEnter2D(platform::Collider2D* other) {
    if (!other) return;
    platform::SceneObject& entering = other->gameObject();
    // A copy, so the name stays usable for the comparisons below after the object has been handed
    // to destroy.
    std::string name = entering.name();
    platform::Log::info("Trigger " + gameObject().name());
    platform::Log::info("Trigger " + name);
    engine().destroy(&entering);
    if (name == "crack1") {
        platform::Log::info("crack1*******");
        startEffect("crackParticle1");
        startEffect("crackParticle2");
    } else if (name == "crack2") {
        // Particle numbers run on from branch to branch (crack2 starts 3, 4 and 5, crack3 starts
        // 6), so they can't be worked out from the crack number.
        startEffect("crackParticle3");
        platform::Log::info("crack2");
        startEffect("crackParticle4");
        startEffect("crackParticle5");
    } else if (name == "crack3") {
        startEffect("crackParticle6");
    } else if (name == "crack4") {
        startEffect("crackParticle7");
        startEffect("crackParticle8");
    } else if (name == "crack5") {
        startEffect("crackParticle9");
    } else if (name == "crack6") {
        startEffect("crackParticle10");
        startEffect("crackParticle11");
        startEffect("crackParticle12");
    } else if (name == "crack7") {
        startEffect("crackParticle13");
        startEffect("crackParticle14");
    } else if (name == "crack8") {
        startEffect("crackParticle15");
    } else if (name == "crack9") {
        startEffect("crackParticle16");
    } else if (name == "crack10") {
        startEffect("crackParticle17");
        startEffect("crackParticle18");
    } else if (name == "crack11") {
        startEffect("crackParticle19");
        startEffect("crackParticle20");
    }
}

void CollisionScript::Register(platform::Registry& registry) { registry.component<CollisionScript>("CollisionScript"); }
