/*
 * Plays the levels' feedback sounds on one audio source and starts their particle effects. Sound
 * methods pick a clip and pass it to play(), which needs the source that Start() looks up. Effect
 * methods pass a handle to start(), and each effect is its own particle system, so effects can
 * overlap where sounds replace one another. P_Hit_Boom is the one effect that is moved before it
 * starts, to the pointer's place in the world.
 */
#include "audio/SoundManager_Own.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"
#include "platform/registry/schema/Schema.h"
#include "platform/render/Camera.h"

platform::Ref<SoundManager_Own> SoundManager_Own::Instance;

void SoundManager_Own::Awake() {
    // The first live manager answers for the scene; a second one only serves its own bindings.
    if (!Instance) Instance = platform::Ref<SoundManager_Own>(this);
}

// Takes the audio source from this same object. Until this has run, Controller is empty, unless
// set from elsewhere, and the sound methods do nothing.
void SoundManager_Own::Start() {
    Controller = platform::Ref<platform::AudioSource>(getComponent<platform::AudioSource>());
}

// The clip is swapped on the shared source before Play, so a new sound takes the place of the last
// one instead of layering over it.
void SoundManager_Own::play(const Clip& clip) {
    platform::AudioSource* channel = Controller.get();
    if (!channel) return;
    channel->clip = clip;
    channel->Play();
}

// Picks one clip at random for each call; the same clip may come up twice in a row.
void SoundManager_Own::playRandom(const std::vector<Clip>& clips) {
    if (clips.empty()) return;
    // The upper bound is left out: three clips give index 0, 1 or 2. An empty list has to return
    // earlier, because it has no valid index.
    int index = engine().random().rangeExclusive(0, static_cast<int>(clips.size()));
    play(clips[static_cast<size_t>(index)]);
}

// An effect that is unassigned or already destroyed is skipped, so a scene needs to fill in only
// the effects it uses.
void SoundManager_Own::start(const Effect& effect) {
    if (platform::ParticleSystem* p = effect.get()) p->Play();
}

// Uses the first clip of the list alone; further entries are not played from here.
void SoundManager_Own::Click_s() {
    if (!clickSound.empty()) play(clickSound.front());
}
void SoundManager_Own::Part_s() { playRandom(particleSounds); }
void SoundManager_Own::Celebration_s() { playRandom(celebrationSounds); }
// Silences whichever sound holds the channel, whatever method started it, and drops the clip so
// the source no longer keeps it alive.
void SoundManager_Own::StopSound() {
    platform::AudioSource* channel = Controller.get();
    if (!channel) return;
    channel->Stop();
    channel->clip.reset();
}
// From here on each sound method is tied to one clip. They share the channel, so light_off called
// during light_on replaces it.
void SoundManager_Own::b_light_on() { play(light_on); }
void SoundManager_Own::b_light_off() { play(light_off); }
void SoundManager_Own::v_o_blower() { play(vo_blowr); }
void SoundManager_Own::v_o_boom() { play(vo_boom); }
void SoundManager_Own::v_o_dust_remover() { play(vo_dust_remover); }
// The method and clip names differ here, as they do for v_o_blower and v_o_spider; scene bindings
// use the method name, clip assignments the field name.
void SoundManager_Own::v_o_dust_paint_brush() { play(vo_paintbrush); }
void SoundManager_Own::v_o_shower() { play(vo_shower); }
void SoundManager_Own::v_o_spider() { play(vo_spider_boom); }
void SoundManager_Own::v_o_spounge() { play(vo_spounge); }
void SoundManager_Own::v_o_viper() { play(vo_viper); }
void SoundManager_Own::v_o_pluck_leaves() { play(vo_pluck_leaves); }
void SoundManager_Own::v_o_put_strawberry() { play(vo_put_strawberry); }

// The effect methods play no sound; a caller that wants both calls a sound method as well.
void SoundManager_Own::superb_part() { start(superb_partticle); }
void SoundManager_Own::P_Gud_1() { start(gud_1); }
void SoundManager_Own::P_Gud_2() { start(gud_2); }
void SoundManager_Own::P_Hit() { start(hit); }
void SoundManager_Own::P_Magic_Wall() { start(magic_wall); }
// Starts part_thread, despite the different method name.
void SoundManager_Own::P_Third() { start(part_thread); }
void SoundManager_Own::P_Star_1() { start(Star_1); }
void SoundManager_Own::P_Star_2() { start(Star_2); }
void SoundManager_Own::P_Complete() { start(complete); }
void SoundManager_Own::P_Fire_Cracker_Boom_Long() { start(fire_cracker_boom_Long); }
void SoundManager_Own::P_Fire_Cracker_Boom() { start(fire_cracker_boom); }
void SoundManager_Own::P_V_FX_Thin_Star() { start(vfx_thin_star); }
void SoundManager_Own::P_V_FX_Thick_Star() { start(vfx_thick_star); }

// Bursts at the pointer: the screen position becomes a world position in pos, the effect moves
// there and then starts.
void SoundManager_Own::P_Hit_Boom() {
    glm::vec2 screen = platform::Input::mousePosition();
    // Without a main camera pos keeps its last value, so the burst appears where the previous one
    // did, or at the origin if there was none.
    if (platform::Camera* cam = platform::Camera::main()) pos = cam->screenToWorldPoint({screen.x, screen.y, 0.f});
    // Moved before it starts, so the first particles come from the new place.
    P_Hit_Boom_S();
    start(hit_boom);
}

// Moves the effect to pos without starting it. The depth is dropped: a pos of (2.5, -1, -10) puts
// it at (2.5, -1, 0).
void SoundManager_Own::P_Hit_Boom_S() {
    if (platform::ParticleSystem* p = hit_boom.get()) p->transform().setPosition({pos.x, pos.y, 0.f});
}

void SoundManager_Own::Register(platform::Registry& registry) {
    using S = SoundManager_Own;
    // The strings are the names that bindings use, odd spellings such as vo_blowr included, so
    // renaming a C++ member does not call for a new string.
    auto b = registry.component<S>("SoundManager_Own");
    b.field("clickSound", &S::clickSound)
        .field("particleSounds", &S::particleSounds)
        .field("celebrationSounds", &S::celebrationSounds)
        .field("light_on", &S::light_on)
        .field("light_off", &S::light_off)
        .field("vo_blowr", &S::vo_blowr)
        .field("vo_boom", &S::vo_boom)
        .field("vo_dust_remover", &S::vo_dust_remover)
        .field("vo_paintbrush", &S::vo_paintbrush)
        .field("vo_shower", &S::vo_shower)
        .field("vo_spider_boom", &S::vo_spider_boom)
        .field("vo_spounge", &S::vo_spounge)
        .field("vo_viper", &S::vo_viper)
        .field("vo_pluck_leaves", &S::vo_pluck_leaves)
        .field("vo_put_strawberry", &S::vo_put_strawberry)
        .field("superb_partticle", &S::superb_partticle)
        .field("gud_1", &S::gud_1)
        .field("gud_2", &S::gud_2)
        .field("hit", &S::hit)
        .field("magic_wall", &S::magic_wall)
        .field("part_thread", &S::part_thread)
        .field("Star_1", &S::Star_1)
        .field("Star_2", &S::Star_2)
        .field("complete", &S::complete)
        .field("fire_cracker_boom_Long", &S::fire_cracker_boom_Long)
        .field("fire_cracker_boom", &S::fire_cracker_boom)
        .field("hit_boom", &S::hit_boom)
        .field("vfx_thin_star", &S::vfx_thin_star)
        .field("vfx_thick_star", &S::vfx_thick_star)
        .member("Controller", &S::Controller)
        .member("pos", &S::pos)
        .inspect("Instance", [](const S&) { return nlohmann::json(static_cast<bool>(S::Instance)); })
        .method("Click_s", &S::Click_s)
        .method("Part_s", &S::Part_s)
        .method("Celebration_s", &S::Celebration_s)
        .method("StopSound", &S::StopSound)
        .method("b_light_on", &S::b_light_on)
        .method("b_light_off", &S::b_light_off)
        .method("v_o_blower", &S::v_o_blower)
        .method("v_o_boom", &S::v_o_boom)
        .method("v_o_dust_remover", &S::v_o_dust_remover)
        .method("v_o_dust_paint_brush", &S::v_o_dust_paint_brush)
        .method("v_o_shower", &S::v_o_shower)
        .method("v_o_spider", &S::v_o_spider)
        .method("v_o_spounge", &S::v_o_spounge)
        .method("v_o_viper", &S::v_o_viper)
        .method("v_o_pluck_leaves", &S::v_o_pluck_leaves)
        .method("v_o_put_strawberry", &S::v_o_put_strawberry)
        .method("superb_part", &S::superb_part)
        .method("P_Gud_1", &S::P_Gud_1)
        .method("P_Gud_2", &S::P_Gud_2)
        .method("P_Hit", &S::P_Hit)
        .method("P_Magic_Wall", &S::P_Magic_Wall)
        .method("P_Third", &S::P_Third)
        .method("P_Star_1", &S::P_Star_1)
        .method("P_Star_2", &S::P_Star_2)
        .method("P_Complete", &S::P_Complete)
        .method("P_Fire_Cracker_Boom_Long", &S::P_Fire_Cracker_Boom_Long)
        .method("P_Fire_Cracker_Boom", &S::P_Fire_Cracker_Boom)
        .method("P_V_FX_Thin_Star", &S::P_V_FX_Thin_Star)
        .method("P_V_FX_Thick_Star", &S::P_V_FX_Thick_Star)
        .method("P_Hit_Boom", &S::P_Hit_Boom)
        .method("P_Hit_Boom_S", &S::P_Hit_Boom_S)
        .onReset([] { S::Instance.reset(); });
}
