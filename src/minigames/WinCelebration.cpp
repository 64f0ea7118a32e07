/*
 * Runs the win effects as a chain of tween callbacks that calls itself again. No state is kept
 * outside the callbacks: they carry copies of the handles, the effect list and the timer's name
 * from pass to pass.
 */
#include "minigames/WinCelebration.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/media/ParticleSystem.h"
#include "platform/tween/Tween.h"

#include <functional>

using platform::ParticleSystem;
using platform::Ref;
using platform::SceneObject;

namespace {
using Effects = std::vector<Ref<ParticleSystem>>;

void playEffect(const Effects& effects, size_t index) {
    // A short list or an empty handle skips that effect but not the waiting around it.
    if (index < effects.size())
        if (ParticleSystem* effect = effects[index].get()) effect->Play();
}

// One pass of 5 s; its last tween starts the next.
void celebrate(Ref<platform::Component> owner, Effects effects, std::string timerName, bool guardFirst) {
    platform::Component* self = owner.get();
    // Checked on every pass, so the loop ends once the owner is gone.
    if (!self || effects.empty() || (guardFirst && !effects.front())) return;
    SceneObject* timer = findInOwnScene(*self, timerName);
    if (!timer) {
        platform::Log::warning("PlayWinParticles: no object '" + timerName + "' to time the celebration");
        return;
    }
    Ref<SceneObject> clock(timer);
    auto wait = [clock](float seconds, std::function<void()> then) {
        platform::tween::localMoveX(clock, 0.f, seconds).onComplete(std::move(then));
    };
    // Waits are relative to the previous step: 0.2 + 1 + 1.8 + 2 = 5 s a pass. Captures are by
    // value because the callbacks run after this call has returned.
    wait(0.2f, [=] {
        playEffect(effects, 0);
        wait(1.f, [=] {
            playEffect(effects, 1);
            wait(1.8f, [=] {
                playEffect(effects, 2);
                wait(2.f, [=] { celebrate(owner, effects, timerName, guardFirst); });
            });
        });
    });
}
}  // namespace

SceneObject* findInOwnScene(const platform::Component& self, const std::string& name) {
    // The own scene goes first, since another loaded scene may hold an object of the same name.
    if (platform::Scene* scene = self.gameObject().scene())
        if (SceneObject* found = scene->find(name)) return found;
    return self.engine().find(name);
}

void PlayWinParticles(platform::Component& owner, const Effects& particles, const std::string& timerName,
                      bool guardFirst) {
    celebrate(Ref<platform::Component>(&owner), particles, timerName, guardFirst);
}
