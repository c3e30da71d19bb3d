#include "platform/audio/mixer_core.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace rk::audio {

namespace {
// Ramps that keep starts and stops free of clicks (per output sample).
constexpr float kFadeStep = 1.0f / 256.0f;
}

MixerCore::MixerCore(std::vector<std::string> clipDirs) : clips_(std::move(clipDirs)) {}

int MixerCore::voiceCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    // Voices fading out are left out; one that ran out still counts until the next sync().
    for (auto& v : voices_)
        if (!v.stopping) ++n;
    return n;
}

float MixerCore::masterGain() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return master_;
}

void MixerCore::sync(Engine& engine) {
    Scene* scene = engine.scene();
    std::vector<AudioSource*> live;
    if (scene) live = scene->findAll<AudioSource>(true);
    const double now = engine.realTime();
    // Clips are made (synthesised or read) before the audio thread is held
    // up; the bank belongs to this thread alone.
    for (AudioSource* src : live) {
        if (!src->clip.empty()) clips_.get(src->clip.name);
        for (auto& [clip, scale] : src->pendingOneShots) clips_.get(clip.name);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    master_ = engine.masterVolume();

    // A new scene frees every source: forget them all (an address may come
    // back as a different source).
    if (scene != scene_ || engine.sceneGeneration() != sceneGeneration_) {
        scene_ = scene;
        sceneGeneration_ = engine.sceneGeneration();
        for (auto& v : voices_) v.stopping = true, v.owner = nullptr;
        sources_.clear();
    }

    // Finished clips go back to their sources before anything restarts.
    for (auto& v : voices_) {
        if (!v.finished || !v.owner) continue;
        if (!v.oneShot)
            for (auto* s : live)
                if (s == v.owner) const_cast<AudioSource*>(s)->clipFinished(v.generation);
        v.owner = v.oneShot ? v.owner : nullptr;
        v.stopping = true;
    }

    std::set<const AudioSource*> seen;
    for (AudioSource* src : live) {
        if (!src->enabled()) continue;
        seen.insert(src);
        SourceState& st = sources_[src];
        const uint64_t gen = src->playGeneration();
        const double started = src->playStartedAt();
        const bool playing = started >= 0 && !src->clip.empty();

        if (src->oneShotCutGeneration() != st.cut) {
            st.cut = src->oneShotCutGeneration();
            for (auto& v : voices_)
                if (v.owner == src && v.oneShot) v.stopping = true;
        }
        Voice* main = nullptr;
        for (auto& v : voices_)
            if (v.owner == src && !v.oneShot && !v.stopping) main = &v;
        if (playing && (gen != st.generation || !main)) {
            if (main && gen != st.generation) main->stopping = true;
            if (gen != st.generation || !main) {
                Voice v;
                v.clip = clips_.get(src->clip.name);
                v.owner = src;
                v.generation = gen;
                // A start that fell between frames begins that far in.
                v.pos = std::clamp(now - started, 0.0, 0.1) * double(kRate) * std::max(0.0f, src->pitch);
                v.fade = 0;
                voices_.push_back(v);
                main = &voices_.back();
            }
        } else if (!playing && main) {
            main->stopping = true;
            main = nullptr;
        }
        st.generation = gen;
        for (auto& v : voices_) {
            if (v.owner != src || v.stopping) continue;
            v.pitch = std::max(0.0f, src->pitch);
            if (!v.oneShot) {
                v.gain = std::clamp(src->volume, 0.0f, 1.0f);
                v.loop = src->loop;
            }
        }
        for (auto& [clip, scale] : src->pendingOneShots) {
            Voice v;
            v.clip = clips_.get(clip.name);
            v.owner = src;
            v.oneShot = true;
            v.gain = std::clamp(src->volume, 0.0f, 1.0f) * std::max(0.0f, scale);
            v.pitch = std::max(0.0f, src->pitch);
            voices_.push_back(v);
        }
        src->pendingOneShots.clear();
    }
    // Sources that went inactive, were disabled or are gone fall silent.
    for (auto& v : voices_)
        if (v.owner && !seen.count(v.owner)) v.stopping = true, v.owner = nullptr;
    for (auto it = sources_.begin(); it != sources_.end();)
        it = seen.count(it->first) ? std::next(it) : sources_.erase(it);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return v.stopping && v.fade <= 0; }),
                  voices_.end());
}

void MixerCore::render(float* out, int frames, int outputRate) {
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    // Clip samples per output frame at pitch 1: 0.91875 for a 48000 Hz device.
    const double step = double(kRate) / double(outputRate > 0 ? outputRate : kRate);
    for (auto& v : voices_) {
        const auto& s = v.clip ? v.clip->samples : std::vector<float>();
        if (s.empty() || v.finished) {
            v.finished = true;
            v.fade = v.stopping ? 0 : v.fade;
            continue;
        }
        if (v.pitch <= 0.0f) {  // pitch 0 is silent; the voice waits where it is
            // Nothing is heard at pitch 0, so a stopping voice needs no ramp and can be dropped at
            // once.
            if (v.stopping) v.fade = 0;
            continue;
        }
        const double n = double(s.size());
        const double inc = step * double(v.pitch);
        for (int i = 0; i < frames; ++i) {
            // A full fade takes 256 frames, about 5.8 ms at 44100 Hz, and may run across several
            // calls.
            if (v.stopping) {
                v.fade -= kFadeStep;
                if (v.fade <= 0) {
                    v.fade = 0;
                    break;
                }
            } else if (v.fade < 1) {
                v.fade = std::min(1.0f, v.fade + kFadeStep);
            }
            if (v.pos >= n) {
                // fmod keeps the fraction, so the loop stays in step: with 41895 samples, 41895.6
                // becomes 0.6.
                if (v.loop && !v.oneShot) v.pos = std::fmod(v.pos, n);
                else {
                    v.finished = true;
                    break;
                }
            }
            const size_t i0 = size_t(v.pos);
            // Position 10.25 blends 75% of sample 10 with 25% of sample 11. The last sample blends
            // with the first in a loop and with itself otherwise, which keeps the index in range.
            const size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.loop ? 0 : i0);
            const float f = float(v.pos - double(i0));
            const float x = (s[i0] + (s[i1] - s[i0]) * f) * v.gain * v.fade * master_;
            out[2 * i] += x;
            out[2 * i + 1] += x;
            v.pos += inc;
        }
    }
    // A soft limit instead of hard clipping when many voices pile up.
    for (int i = 0; i < frames * 2; ++i) {
        // Up to 0.8 the mix is unchanged; above that tanh bends it towards 1, so 1.2 comes out as
        // about 0.99. Value and slope both match at 0.8, so the bend adds no step.
        const float x = out[i];
        out[i] = std::fabs(x) < 0.8f ? x : std::copysign(0.8f + 0.2f * std::tanh((std::fabs(x) - 0.8f) / 0.2f), x);
    }
}

}  // namespace rk::audio
