/*
 * Stops every audio source the scene search returns first and plays its own last; in the other
 * order its own could be silenced too.
 */
#include "vehicles/audiodis.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "play/ref_guard.h"

RK_COMPONENT(audiodis) {}

void audiodis::onActivated() {
    for (rk::AudioSource* a : gameObject()->scene().findAll<rk::AudioSource>(true)) a->stop();
    if (auto* own = gameObject()->getComponent<rk::AudioSource>()) own->play();
    else ref_guard::missing(*this, "audiodis", "no audio source of its own");
}
