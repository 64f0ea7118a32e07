/*
 * Describes the media components to a registry under string names, with their fields, callable
 * actions and read-only inspected values. It also adds the loaders that fill an asset catalog with
 * audio clips, animation clips and animator controllers from the content folder. Fields are bound
 * straight to members, while the lambdas adapt a call's arguments or work out a value on demand.
 * Component schemas go into the registry passed in, but the loaders go into the one global
 * catalog.
 */
#include "platform/media/Register.h"

#include "platform/core/Asset.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"
#include "platform/registry/schema/Schema.h"

namespace platform {

// Each loader asks the catalog for its content folder when it runs, not when it is added, so the
// folder may be set after this call.
void addMediaAssetLoaders(AssetCatalog& catalog) {
    catalog.addLoader(AudioClip::kKind, [](AssetCatalog& c) {
        // An empty content folder loads nothing; without the check the path would start at the
        // file system root.
        if (!c.contentDir().empty()) loadAudioClips(c, c.contentDir() + "/assets/sounds.json");
    });
    catalog.addLoader(AnimationClip::kKind, [](AssetCatalog& c) {
        if (!c.contentDir().empty()) loadAnimationClips(c, c.contentDir() + "/assets/animations");
    });
    catalog.addLoader(AnimatorController::kKind, [](AssetCatalog& c) {
        if (!c.contentDir().empty()) loadAnimatorControllers(c, c.contentDir() + "/assets/animations/controllers");
    });
}

void registerMediaComponents(Registry& registry) {
    // Shared by all calls: a second registry still gets its schemas below, but the global catalog
    // does not get the same loaders twice.
    static bool loadersAdded = false;
    if (!loadersAdded) {
        loadersAdded = true;
        addMediaAssetLoaders(AssetCatalog::global());
    }

    // These strings stand for the enum values in Animation's wrapMode field, which is registered
    // further down.
    registry.enumeration<WrapMode>("WrapMode", {{"Default", WrapMode::Default},
                                                {"Once", WrapMode::Once},
                                                {"Loop", WrapMode::Loop},
                                                {"PingPong", WrapMode::PingPong},
                                                {"ClampForever", WrapMode::ClampForever}});

    // These methods are bound as plain member pointers, unlike the wrapped actions of the
    // components below.
    registry.component<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("mute", &AudioSource::mute)
        .field("priority", &AudioSource::priority)
        .method("Play", &AudioSource::Play)
        .method("Stop", &AudioSource::Stop)
        .method("Pause", &AudioSource::Pause)
        .method("UnPause", &AudioSource::UnPause)
        .inspect("isPlaying", [](const AudioSource& a) { return a.isPlaying(); });

    // Play, Stop and Clear are wrapped because a member pointer would lose their default argument.
    // Called this way they use withChildren = true and so reach the particle systems below the
    // object too. The isAlive value also looks below, while isPlaying and particleCount describe
    // this system alone, so a parent can show isPlaying false and isAlive true.
    registry.component<ParticleSystem>("ParticleSystem")
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("loop", &ParticleSystem::loop)
        .field("duration", &ParticleSystem::duration)
        .field("startColor", &ParticleSystem::startColor)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("sortingOrder", &ParticleSystem::sortingOrder)
        .field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .field("randomSeed", &ParticleSystem::randomSeed)
        .action("Play", [](ParticleSystem& p) { p.Play(); })
        .action("Stop", [](ParticleSystem& p) { p.Stop(); })
        .action("Clear", [](ParticleSystem& p) { p.Clear(); })
        .inspect("isPlaying", [](const ParticleSystem& p) { return p.isPlaying(); })
        .inspect("isAlive", [](const ParticleSystem& p) { return p.isAlive(); })
        .inspect("particleCount", [](const ParticleSystem& p) { return p.particleCount(); });

    registry.component<Animation>("Animation")
        .field("clip", &Animation::clip)
        .field("clips", &Animation::clips)
        .field("playAutomatically", &Animation::playAutomatically)
        .field("wrapMode", &Animation::wrapMode)
        .action("Play", [](Animation& a) { a.Play(); })
        .action("Stop", [](Animation& a) { a.Stop(); })
        .inspect("isPlaying", [](const Animation& a) { return a.isPlaying(); })
        .inspect("playing", [](const Animation& a) -> nlohmann::json {
            // Names the clip only while one is playing, and gives null otherwise. Both branches
            // are built as json because the conditional operator needs a common type.
            return a.isPlaying() && a.currentClip() ? nlohmann::json(a.currentClip()->name) : nlohmann::json(nullptr);
        });

    // The template arguments spell out the parameter types of each action, in call order. SetBool,
    // for example, takes a name and then a bool, which the lambda passes on to the animator. The
    // isPlaying value needs both an enabled component and a current state, so an animator that has
    // not entered a state reports false.
    registry.component<Animator>("Animator")
        .field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("unscaledTime", &Animator::unscaledTime)
        .action<std::string, bool>("SetBool", [](Animator& a, std::string n, bool v) { a.SetBool(n, v); })
        .action<std::string, int>("SetInteger", [](Animator& a, std::string n, int v) { a.SetInteger(n, v); })
        .action<std::string, float>("SetFloat", [](Animator& a, std::string n, float v) { a.SetFloat(n, v); })
        .action<std::string>("SetTrigger", [](Animator& a, std::string n) { a.SetTrigger(n); })
        .action<std::string>("Play", [](Animator& a, std::string n) { a.Play(n); })
        .inspect("state", [](const Animator& a) { return a.currentStateName(); })
        .inspect("normalizedTime", [](const Animator& a) { return a.normalizedTime(); })
        .inspect("isPlaying", [](const Animator& a) { return a.enabled() && !a.currentStateName().empty(); })
        // The current state's clip by name; null in a state without one.
        .inspect("clip",
                 [](const Animator& a) -> nlohmann::json {
                     std::string state = a.currentStateName();
                     // Without a controller there are no states to search, and an empty name means
                     // no state is current.
                     if (!a.controller || state.empty()) return nullptr;
                     // The state is looked up by name in the controller. A match without a clip
                     // does not end the loop, but falls through to the null below unless a later
                     // state of the same name has one.
                     for (auto& s : a.controller->states)
                         if (s.name == state && s.clip) return s.clip->name;
                     return nullptr;
                 })
        // Every parameter by name: bools and triggers as true/false, ints as ints.
        .inspect("parameters", [](const Animator& a) {
            // Starts as an empty object, so an animator without a controller shows {} rather than
            // null.
            nlohmann::json out = nlohmann::json::object();
            if (!a.controller) return out;
            using Type = AnimatorController::Parameter::Type;
            // The declared type picks the getter, which keeps the JSON type right: an int
            // parameter at 3 shows as 3, and a trigger as true or false. Types other than Bool,
            // Trigger and Int are read as floats, so a newly added type would need its own branch
            // here.
            for (auto& p : a.controller->parameters) {
                if (p.type == Type::Bool || p.type == Type::Trigger)
                    out[p.name] = a.GetBool(p.name);
                else if (p.type == Type::Int)
                    out[p.name] = a.GetInteger(p.name);
                else
                    out[p.name] = a.GetFloat(p.name);
            }
            return out;
        });
}

}  // namespace platform
