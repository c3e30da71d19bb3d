// Audio sources as the game drives them. The state and every call are kept
// here; the window's mixer plays from it, headless runs read it back.
#pragma once

#include <cstdint>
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

// Headless runs know no clip lengths: a play of a non-looping clip counts as
// playing until stop(), deactivation or a restart; the window's mixer ends it
// earlier through clipFinished(). Audio runs on real time, never scaled time.
class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1;    // 0..1
    float pitch = 1;     // >= 0; 0 is silent
    bool loop = false;
    bool playOnActivate = false;
    float spatialBlend = 0;

    // Restarts the clip from its start (and drops a pending delayed play).
    // Calls on a source whose object is inactive or that is disabled are
    // recorded but make no sound.
    void play();
    // Stops the clip, a pending delayed play and the one-shots.
    void stop();
    // Mixes an extra voice without touching the clip or the current sound.
    void playOneShot(const AudioClip& c, float volumeScale = 1);
    // Restarts the clip from its start after samples / 44100 s of real time,
    // whatever the output rate; what plays meanwhile continues. Counts as
    // playing from the call.
    void playDelayed(unsigned samples);
    // The same for action lists (negative counts as 0).
    void playDelayedSamples(int samples) { playDelayed(samples < 0 ? 0u : unsigned(samples)); }
    bool isPlaying() const;

    void setVolume(float v) { volume = v < 0 ? 0 : (v > 1 ? 1 : v); }
    void setPitch(float p) { pitch = p < 0 ? 0 : p; }

    // Every call the game made, in order, with the real time of the call.
    const std::vector<AudioCall>& calls() const { return calls_; }
    // For the mixer: when the current play began (real time), or < 0.
    double playStartedAt() const;
    // When a pending delayed play starts (real time), or < 0.
    double delayedStartAt() const;
    // Bumped at every (re)start of the clip; the mixer restarts its voice.
    uint64_t playGeneration() const;
    // Bumped whenever the one-shot voices must fall silent (stop, deactivation).
    uint64_t oneShotCutGeneration() const { return cutGeneration_; }
    std::vector<std::pair<AudioClip, float>> pendingOneShots;  // the mixer takes them
    // The mixer reports that a non-looping clip of that generation ran out.
    void clipFinished(uint64_t generation);

    void onActivated() override;
    void onDeactivated() override;

private:
    bool audible() const;
    double now() const;
    void record(AudioCall::Kind k, const std::string& clipName, float value);
    // Starts a delayed play that has come due.
    void settle() const;

    std::vector<AudioCall> calls_;
    mutable bool playing_ = false;
    mutable double playStart_ = -1;
    mutable double delayedStart_ = -1;
    mutable uint64_t generation_ = 0;
    uint64_t cutGeneration_ = 0;
};

}  // namespace rk
