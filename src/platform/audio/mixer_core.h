// The mixer's voices and their sync with the game's audio sources. Once a
// frame (main thread) sync() reads every AudioSource on an active object:
// a new play generation restarts its voice from the clip's start (a delayed
// play that came due between frames starts that far in), stop and
// deactivation silence it and its one-shots, pending one-shots become extra
// voices, and volume, pitch, loop and the master volume follow live. A
// non-looping clip that runs out is reported back (clipFinished). The audio
// thread calls render(). The time scale never touches audio.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/mixer_clips.h"

namespace rk {
class AudioSource;
class Engine;
}  // namespace rk

namespace rk::audio {

class MixerCore {
public:
    explicit MixerCore(std::vector<std::string> clipDirs = {});

    void sync(Engine& engine);
    // Mixes `frames` stereo frames (interleaved float) at the output rate.
    void render(float* out, int frames, int outputRate);

    // Observers, for tests and the window's notice line.
    int voiceCount() const;
    float masterGain() const;
    ClipBank& clips() { return clips_; }

private:
    struct Voice {
        std::shared_ptr<const Clip> clip;
        double pos = 0;         // in clip samples
        float gain = 0;         // the source's volume (times the one-shot factor)
        float pitch = 1;
        bool loop = false;
        bool oneShot = false;
        const AudioSource* owner = nullptr;
        uint64_t generation = 0;
        bool finished = false;  // ran out (set by the audio thread)
        float fade = 1;         // ramps to 0 when stopping, then dropped
        bool stopping = false;
    };
    struct SourceState {
        uint64_t generation = 0;
        uint64_t cut = 0;
    };

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::map<const AudioSource*, SourceState> sources_;
    float master_ = 1;
    uint64_t sceneGeneration_ = 0;
    const void* scene_ = nullptr;
    ClipBank clips_;
};

}  // namespace rk::audio
