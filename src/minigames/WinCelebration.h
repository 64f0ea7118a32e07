#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace platform {
class ParticleSystem;
}

// The mini games' win celebration: three particle effects at 0.2, 1.2 and 3 s, then again
// every 5 s, for as long as the game's scene is loaded. Tweens of the named object's local x
// to 0 are the loop's timer, so the loop runs on game time and ends with that object. With
// `guardFirst`, no loop when the first effect is missing; without it the others still play.
// `owner` is the mini-game component; the timer object is looked up in its scene first.
void PlayWinParticles(platform::Component& owner, const std::vector<platform::Ref<platform::ParticleSystem>>& particles,
                      const std::string& timerName, bool guardFirst = true);

// An object by name among the active ones of `self`'s own scene, else of every loaded scene:
// a mini game loaded over a level finds its own "Canvas", never the level's.
platform::SceneObject* findInOwnScene(const platform::Component& self, const std::string& name);
