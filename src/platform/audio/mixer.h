// The window's sound: an SDL audio device fed by the mixer core. Without a
// sound device (no driver, ALSA without hardware, SDL_AUDIODRIVER=dummy)
// the game runs silent and nothing fails.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer_core.h"

namespace rk {

class Engine;

class Mixer {
public:
    explicit Mixer(std::vector<std::string> clipDirs = {});
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens the default device; false (silent) when there is none, with
    // the reason in `why`.
    bool open(std::string& why);
    bool audible() const { return device_ != 0; }
    int outputRate() const { return rate_; }
    // Once a frame, after the engine's frame.
    void update(Engine& engine) { core_.sync(engine); }
    audio::MixerCore& core() { return core_; }

private:
    static void callback(void* self, unsigned char* stream, int len);
    audio::MixerCore core_;
    unsigned device_ = 0;
    int rate_ = 0;
    bool ownsAudio_ = false;
};

}  // namespace rk
