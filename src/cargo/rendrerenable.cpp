#include "cargo/rendrerenable.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;

namespace {
[[maybe_unused]] const bool registeredReset = [] {
    rk::Engine::registerStaticReset(&rendrerenable::resetStatics);
    return true;
}();
}  // namespace

RK_COMPONENT(rendrerenable) {
    t.field("count", &rendrerenable::count);
    t.field("level_chk", &rendrerenable::level_chk);
    t.field("enable", &rendrerenable::enable);
    t.field("disable", &rendrerenable::disable);
    t.field("disable1", &rendrerenable::disable1);
    t.validate([](const rk::Component* c) {
        auto* r = static_cast<const rendrerenable*>(c);
        std::vector<std::string> problems;
        rk::requireWhen(problems, r->level_chk, r->enable, "enable", "level_chk is set");
        rk::requireWhen(problems, r->level_chk, r->disable, "disable", "level_chk is set");
        return problems;
    });
    t.state("e", [](const rendrerenable&) { return rendrerenable::placements(); });
    t.state("e_check", [](const rendrerenable& c) { return c.used() ? 1 : 0; });
}

void rendrerenable::onStart() {
    // Only the first spot to start after the level-end component raised the
    // flag resets the shared count.
    if (Shared_Data::drop_count == 1) e = 0;
    Shared_Data::drop_count = 0;
}

void rendrerenable::onTriggerEnter(const rk::ContactOther& other) {
    if (!other.gameObject || !other.gameObject->compareTag("rend") || e_check != 0) return;
    auto* mesh = gameObject()->getComponent<rk::Renderer>();
    if (!mesh) {
        rk::skipOnce(*this, "no renderer of its own");
        return;
    }
    if (level_chk) {
        bool ok = rk::refSet(*this, enable, "enable");
        ok &= rk::refSet(*this, disable, "disable");
        if (!ok) return;
    }
    e_check = 1;
    mesh->setEnabled(true);
    if (disable1) disable1->setActive(false);
    // The counted body is spent: a beam set just off a spot's centre stays on
    // the magnet, and carried on to the next spot it must not count again
    // (one beam would otherwise fill every spot).
    other.gameObject->setActive(false);
    engine().log.write("count : " + std::to_string(e));
    if (e >= count) {
        if (level_chk) {
            enable->setActive(true);
            disable->setActive(false);
        } else {
            Shared_Data::objective_changer = -1;
        }
    }
    e += 1;
}
