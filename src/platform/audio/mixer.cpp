/*
 * Connects the mixer core to an SDL device: open() starts SDL's audio thread, which pulls sound
 * through callback() until the destructor closes the device.
 */
#include "platform/audio/mixer.h"

#include <SDL.h>

namespace rk {

Mixer::Mixer(std::vector<std::string> clipDirs) : core_(std::move(clipDirs)) {}

Mixer::~Mixer() {
    // Closing comes first because it ends the callbacks, which use core_. The subsystem is quit
    // only if open() started it.
    if (device_) SDL_CloseAudioDevice(device_);
    if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Mixer::callback(void* self, unsigned char* stream, int len) {
    auto* m = static_cast<Mixer*>(self);
    // A stereo float frame takes 8 bytes, so 8192 bytes ask for 1024 frames.
    m->core_.render(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)), m->rate_);
}

bool Mixer::open(std::string& why) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = std::string("no audio driver: ") + SDL_GetError();
            return false;
        }
        ownsAudio_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = audio::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Mixer::callback;
    want.userdata = this;
    // Only the rate may differ from the request, so callback() can rely on stereo floats; render()
    // resamples to rate_.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        why = std::string("no sound device: ") + SDL_GetError();
        return false;
    }
    rate_ = have.freq;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

}  // namespace rk
