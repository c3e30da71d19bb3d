// Audio sources as the game drives them. The state and every call are kept
// here; the window's mixer plays from it, headless runs read it back.
#pragma once

#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"

namespace rk {

struct AudioCall {
    enum class Kind { Play, Stop, OneShot, PlayDelayed };
    Kind kind;
    std::string clip;
    float value = 0;  // volume factor for one-shots, samples for delayed play
    double realTime = 0;
};

class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1;    // 0..1
    float pitch = 1;     // >= 0; 0 is silent
    bool loop = false;
    bool playOnActivate = false;
    float spatialBlend = 0;

    // Restarts the clip from its start.
    void play();
    void stop();
    // Mixes an extra voice without touching the clip or the current sound.
    void playOneShot(const AudioClip& c, float volumeScale = 1);
    // Restarts the clip from its start after samples / 44100 s of real time.
    void playDelayed(unsigned samples);
    bool isPlaying() const;

    void setVolume(float v) { volume = v < 0 ? 0 : (v > 1 ? 1 : v); }
    void setPitch(float p) { pitch = p < 0 ? 0 : p; }

    const std::vector<AudioCall>& calls() const { return calls_; }
    // For the mixer: when the current play began (real time), or < 0.
    double playStartedAt() const { return playStart_; }
    double delayedStartAt() const { return delayedStart_; }
    uint64_t playGeneration() const { return generation_; }
    std::vector<std::pair<AudioClip, float>> pendingOneShots;  // the mixer takes them

    void onActivated() override;
    void onDeactivated() override;

private:
    std::vector<AudioCall> calls_;
    double playStart_ = -1;
    double delayedStart_ = -1;
    uint64_t generation_ = 0;
};

}  // namespace rk
