/*
 * Turns tagged collisions into lost health, with the static e as a countdown that blocks further
 * hits until the physics steps have brought it to zero. Both e and Shared_Data::health are shared,
 * so a hit on one instance also shields the others. The last point lost leads to explode(), which
 * starts a short routine of its own.
 */
#include "cargo/explosionhelicop.h"

#include "machines/helicopter_controller.h"
#include "machines/missing_ref.h"
#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;

namespace {
constexpr const char* kType = "explosionhelicop";
constexpr int kCoolDownSteps = 200;

// Registered during static initialisation, because the countdown is static and would otherwise
// carry over from one instance to the next.
[[maybe_unused]] const bool registered = [] {
    rk::Engine::registerStaticReset(&explosionhelicop::resetStatics);
    return true;
}();
}  // namespace

void explosionhelicop::onCollisionEnter(const rk::Collision& collision) {
    engine().log.write(kCollisionLine);
    // The log line above comes before this filter, so ignored collisions are written too.
    if (e != 0 || !collision.gameObject || !collision.gameObject->compareTag("exp")) return;
    Shared_Data::health -= 1;
    // Set before the health test, so the hit that explodes the helicopter starts the countdown as
    // well.
    e = kCoolDownSteps;
    // From a health of 3, counted hits leave 2, then 1; the third leaves 0 and goes on to the
    // explosion.
    if (Shared_Data::health > 0) return;
    explode();
    // Keeps health from staying negative: a counted hit at 0 gives -1, which is put back to 0
    // here.
    Shared_Data::health = 0;
}

void explosionhelicop::explode() {
    using rk_game::present;
    if (present(*this, obj1, kType, "obj1")) obj1->setActive(true);
    // Without lift the helicopter falls.
    if (auto* flight = obj().getComponent<HelicopterController>()) flight->EffectiveHeight = 0;
    else rk_game::reportMissing(*this, kType, "HelicopterController on its object");
    if (present(*this, obj2, kType, "obj2")) obj2->setActive(true);
    startRoutine(WaitAndPrint(1.0f));
    // Detached from its parent, so it no longer moves with the helicopter.
    if (present(*this, obj3, kType, "obj3")) obj3->setParent(nullptr, true);
}

// With two instances stepping, the 200 runs out after 100 physics steps.
void explosionhelicop::onPhysicsStep() {
    // Every working instance takes one off the shared cool-down.
    if (e >= 1) --e;
}

rk::Routine explosionhelicop::WaitAndPrint(float waitTime) {
    co_await rk::WaitSeconds{waitTime};
    // Shown again in case something hid it meanwhile.
    if (rk_game::present(*this, obj2, kType, "obj2")) obj2->setActive(true);
}

RK_COMPONENT(explosionhelicop) {
    t.field("obj1", &explosionhelicop::obj1).required();
    t.field("obj2", &explosionhelicop::obj2).required();
    t.field("obj3", &explosionhelicop::obj3).required();
    t.validate([](const rk::Component* c) {
        std::vector<std::string> problems;
        if (!c->gameObject() || !c->gameObject()->getComponent<HelicopterController>())
            problems.push_back("needs a HelicopterController on its object");
        return problems;
    });
}
