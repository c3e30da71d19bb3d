/*
 * Keeps a source's play state as start times and counters on the real-time clock; no sound is made
 * here. The mixer polls this state, and a changed counter tells it to restart or cut voices. No
 * timer fires for a delayed play: play(), stop() and the state getters call settle() first, which
 * starts one that has come due.
 */
#include "platform/audio/audio_source.h"

#include "platform/core/engine.h"
#include "platform/scene/registry.h"

namespace rk {

namespace {
constexpr double kReferenceRate = 44100.0;
}

bool AudioSource::audible() const {
    // Not working(): a sibling's activation may play this source before the
    // source's own activation comes in the same wave.
    return enabled() && gameObject() && gameObject()->activeInScene();
}

double AudioSource::now() const { return gameObject() ? engine().realTime() : 0.0; }

void AudioSource::record(AudioCall::Kind k, const std::string& clipName, float value) {
    calls_.push_back({k, clipName, value, now()});
}

// The start is set to the due time, not to the moment it is noticed. Due at 2.000 s and noticed at
// 2.016 s, playStart_ is 2.000, so the mixer can skip the 0.016 s already missed.
void AudioSource::settle() const {
    if (delayedStart_ < 0 || now() < delayedStart_) return;
    playing_ = true;
    playStart_ = delayedStart_;
    delayedStart_ = -1;
    ++generation_;
}

void AudioSource::play() {
    settle();
    record(AudioCall::Kind::Play, clip.name, 0);
    if (!audible()) return;
    playing_ = true;
    playStart_ = now();
    delayedStart_ = -1;
    ++generation_;
}

void AudioSource::stop() {
    settle();
    record(AudioCall::Kind::Stop, clip.name, 0);
    // generation_ stays as it is: the mixer silences the clip because playStartedAt() turns -1,
    // and the one-shots because cutGeneration_ moved.
    playing_ = false;
    playStart_ = -1;
    delayedStart_ = -1;
    pendingOneShots.clear();
    ++cutGeneration_;
}

void AudioSource::playOneShot(const AudioClip& c, float volumeScale) {
    record(AudioCall::Kind::OneShot, c.name, volumeScale);
    if (!audible() || c.empty()) return;
    pendingOneShots.push_back({c, volumeScale});
}

void AudioSource::playDelayed(unsigned samples) {
    settle();
    record(AudioCall::Kind::PlayDelayed, clip.name, float(samples));
    if (!audible()) return;
    // 22050 samples mean a start 0.5 s from now. playing_ is left alone, so the current sound runs
    // on until settle() replaces it.
    delayedStart_ = now() + double(samples) / kReferenceRate;
}

bool AudioSource::isPlaying() const {
    settle();
    return playing_ || delayedStart_ >= 0;
}

double AudioSource::playStartedAt() const {
    settle();
    return playing_ ? playStart_ : -1;
}

double AudioSource::delayedStartAt() const {
    settle();
    return delayedStart_;
}

uint64_t AudioSource::playGeneration() const {
    settle();
    return generation_;
}

void AudioSource::clipFinished(uint64_t generation) {
    settle();
    // The report comes a frame or more late. If the clip was restarted meanwhile, the older
    // generation must not end the new play.
    if (generation != generation_ || loop) return;
    playing_ = false;
    playStart_ = -1;
}

void AudioSource::onActivated() {
    if (playOnActivate) play();
}

void AudioSource::onDeactivated() {
    playing_ = false;
    playStart_ = -1;
    delayedStart_ = -1;
    pendingOneShots.clear();
    ++cutGeneration_;
}

}  // namespace rk

using namespace rk;

RK_COMPONENT_AS(AudioSource, AudioSource, "AudioSource") {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("loop", &AudioSource::loop);
    t.field("playOnActivate", &AudioSource::playOnActivate);
    t.field("spatialBlend", &AudioSource::spatialBlend);
    t.op("play", &AudioSource::play);
    t.op("stop", &AudioSource::stop);
    t.op("playDelayed", &AudioSource::playDelayedSamples);
    t.op("setVolume", &AudioSource::setVolume);
    t.op("setPitch", &AudioSource::setPitch);
}
