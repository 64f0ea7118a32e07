/*
 * Declares a component with one sound channel and a set of particle effects, each started by its
 * own method without arguments so that a scene can bind it by name. The clips and effects are data
 * to be assigned; an effect left empty makes its method do nothing.
 */
#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace platform {
class Registry;
class AudioSource;
class AudioClip;
class ParticleSystem;
}  // namespace platform

// The levels' one channel for feedback sounds, and the starter of their particle effects.
class SoundManager_Own : public platform::Behaviour {
public:
    using Clip = std::shared_ptr<platform::AudioClip>;
    using Effect = platform::Ref<platform::ParticleSystem>;

    // Set by the first manager to awake and emptied by the registry's reset; check it before use.
    static platform::Ref<SoundManager_Own> Instance;

    // Only the first entry is played.
    std::vector<Clip> clickSound;
    // One entry of this list, or of celebrationSounds, is picked at random per call.
    std::vector<Clip> particleSounds;
    std::vector<Clip> celebrationSounds;
    // Overwritten in Start() with the audio source of the same object.
    platform::Ref<platform::AudioSource> Controller;
    Clip light_on, light_off;
    Clip vo_blowr, vo_boom, vo_dust_remover, vo_paintbrush, vo_shower, vo_spider_boom, vo_spounge, vo_viper,
        vo_pluck_leaves, vo_put_strawberry;
    Effect superb_partticle, gud_1, gud_2, hit, magic_wall, part_thread, Star_1, Star_2, complete,
        fire_cracker_boom_Long, fire_cracker_boom, hit_boom, vfx_thin_star, vfx_thick_star;
    // The last pointer position in world space, kept between bursts; its z is ignored when the
    // effect is placed.
    glm::vec3 pos{0.f};

    void Awake() override;
    void Start() override;

    void Click_s();
    void Part_s();
    void Celebration_s();
    void StopSound();
    void b_light_on();
    void b_light_off();
    void v_o_blower();
    void v_o_boom();
    void v_o_dust_remover();
    void v_o_dust_paint_brush();
    void v_o_shower();
    void v_o_spider();
    void v_o_spounge();
    void v_o_viper();
    void v_o_pluck_leaves();
    void v_o_put_strawberry();

    void superb_part();
    void P_Gud_1();
    void P_Gud_2();
    void P_Hit();
    void P_Magic_Wall();
    void P_Third();
    void P_Star_1();
    void P_Star_2();
    void P_Complete();
    void P_Fire_Cracker_Boom_Long();
    void P_Fire_Cracker_Boom();
    void P_V_FX_Thin_Star();
    void P_V_FX_Thick_Star();
    void P_Hit_Boom();
    // Only places the effect at pos; P_Hit_Boom also starts it.
    void P_Hit_Boom_S();

    static void Register(platform::Registry& registry);

private:
    void play(const Clip& clip);
    void playRandom(const std::vector<Clip>& clips);
    static void start(const Effect& effect);
};
