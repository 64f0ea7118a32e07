#include "platform/media/Animation.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/media/MediaSystem.h"

namespace platform {

void Animation::Awake() { engine().get<MediaSystem>().add(*this); }

void Animation::OnEnable() {
    if (playAutomatically && clip) Play();
}

void Animation::OnDisable() {
    // Only deactivation stops; a disabled component just holds its pose.
    if (gameObject().activeInHierarchy() || !playing_) return;
    playing_ = false;
    ++playId_;
    if (auto* c = currentClip()) record("stop", *c);
}

bool Animation::Play() {
    if (!clip) return false;
    return playClip(clip);
}

bool Animation::Play(std::string_view name) {
    auto c = GetClip(name);
    if (!c) {
        Log::warning("Animation on '" + this->name() + "': no clip named '" + std::string(name) + "' to play");
        return false;
    }
    return playClip(c);
}

bool Animation::playClip(const std::shared_ptr<AnimationClip>& c) {
    if (playing_ && playback_.clip() == c) return true;
    if (playing_) record("stop", *playback_.clip());
    playback_.start(gameObject(), c, effectiveWrap(wrapMode, c.get()));
    playing_ = true;
    ++playId_;
    record("play", *c);
    return true;
}

void Animation::Stop() {
    if (!playing_) return;
    playing_ = false;
    ++playId_;
    playback_.rewind();
    record("stop", *playback_.clip());
}

void Animation::Stop(std::string_view name) {
    if (IsPlaying(name)) Stop();
}

void Animation::Rewind() {
    if (playing_) playback_.rewind();
}

bool Animation::IsPlaying(std::string_view name) const {
    return playing_ && playback_.clip() && playback_.clip()->name == name;
}

std::shared_ptr<AnimationClip> Animation::GetClip(std::string_view name) const {
    for (auto& c : clips)
        if (c && c->name == name) return c;
    if (clip && clip->name == name) return clip;
    return nullptr;
}

void Animation::AddClip(std::shared_ptr<AnimationClip> c) {
    if (!c) return;
    for (auto& existing : clips)
        if (existing && existing->name == c->name) {
            existing = std::move(c);
            return;
        }
    clips.push_back(std::move(c));
}

int Animation::addEndListener(EndListener listener) {
    int id = nextListenerId_++;
    endListeners_.emplace_back(id, std::move(listener));
    return id;
}

void Animation::removeEndListener(int id) {
    std::erase_if(endListeners_, [id](const auto& l) { return l.first == id; });
}

void Animation::advance(float dt) {
    if (!playing_) return;
    // Held while handlers run: one may play another clip and drop this one.
    std::shared_ptr<AnimationClip> playingClip = playback_.clip();
    auto due = playback_.advance(dt);
    // Settled before any handler runs, so an end event may play the clip again, and one that
    // disables this component does not leave a finished clip marked as playing.
    if (playback_.finished()) playing_ = false;
    const uint64_t id = playId_;
    Ref<Animation> self(this);
    // A curve may have switched the object off, or a handler stopped or replaced the clip.
    auto stillOn = [&] { return self && playId_ == id && !isDestroying() && isActiveAndEnabled(); };
    for (const auto& d : due) {
        if (!stillOn()) return;
        if (d.event) {
            fireAnimationEvent(gameObject(), *playingClip, *d.event);
        } else {
            auto listeners = endListeners_;
            for (auto& [lid, fn] : listeners) {
                if (!stillOn()) return;
                fn(*this, *playingClip);
            }
        }
    }
}

void Animation::record(const char* op, const AnimationClip& c) {
    engine().transcript().record("animation", {{"object", name()}, {"clip", c.name}, {"op", op}});
}

}  // namespace platform
