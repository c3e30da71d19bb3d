#include "vehicles/audiodis.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"

RK_COMPONENT(audiodis) {}

void audiodis::onActivated() {
    for (rk::AudioSource* a : gameObject()->scene().findAll<rk::AudioSource>(true)) a->stop();
    if (auto* own = gameObject()->getComponent<rk::AudioSource>()) own->play();
    else rk::skipOnce(*this, "no audio source of its own");
}
