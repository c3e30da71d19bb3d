#include "cargo/crashsound.h"

#include "platform/audio/audio_source.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"

namespace {
constexpr int kSilentBodies = 3;
constexpr unsigned kOneSecond = 44100;  // samples at the 44.1 kHz reference rate
}  // namespace

void crashsound::onTriggerEnter(const rk::ContactOther&) {
    ++e;
    if (e <= kSilentBodies) return;
    auto* source = obj().getComponent<rk::AudioSource>();
    if (!source) {
        rk::skipOnce(*this, "no audio source of its own");
        return;
    }
    // Heard at once, and once more from the start a second later.
    source->play();
    source->playDelayed(kOneSecond);
}

RK_COMPONENT(crashsound) {
    t.field("e", &crashsound::e);
    t.validate([](const rk::Component* c) {
        std::vector<std::string> problems;
        if (!c->gameObject() || !c->gameObject()->getComponent<rk::AudioSource>())
            problems.push_back("needs an audio source on its object for the crash sound");
        return problems;
    });
}
