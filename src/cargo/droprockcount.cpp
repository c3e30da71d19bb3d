#include "cargo/droprockcount.h"

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"
#include "state/shared_data.h"

RK_COMPONENT(droprockcount) {
    t.field("dropcount", &droprockcount::dropcount);
    t.field("objective", &droprockcount::objective);
    t.field("new_level", &droprockcount::new_level);
    t.field("cur_level", &droprockcount::cur_level);
    t.field("obj", &droprockcount::obj);
    t.state("count", [](const droprockcount& c) { return c.counted(); });
}

void droprockcount::onCollisionEnter(const rk::Collision& collision) {
    rk::GameObject* other = collision.gameObject;
    if (other && (other->compareTag("droprock") || other->compareTag("Bajri"))) {
        count += 1;
        engine().log.write(std::to_string(count));
    }
    if (count == 1) {
        if (auto* sound = gameObject()->getComponent<rk::AudioSource>()) {
            sound->play();
            sound->playDelayed(kReplayDelaySamples);
        } else {
            rk::skipOnce(*this, "no audio source for the landing sound");
        }
    }
    if (count >= dropcount) startRoutine(Example());
}

rk::Routine droprockcount::Example() {
    co_await rk::WaitSeconds{2};
    // Each of the three may be left unset; the stage is requested regardless.
    if (new_level) new_level->setActive(true);
    if (cur_level) cur_level->setActive(false);
    if (obj) obj->setActive(false);
    Shared_Data_info::Shared_Data::objective_changer = objective;
}
