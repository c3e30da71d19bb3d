#include "vehicles/shift_controller.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"

namespace {
// The names must keep the order of the arrays in vehicle() and canvas(), since one index picks
// both the reference and the name reported for it.
constexpr const char* kVehicleNames[] = {"vehicle1", "vehicle2", "vehicle3", "vehicle4", "vehicle5", "vehicle6"};
constexpr const char* kCanvasNames[] = {"canvas1", "canvas2", "canvas3", "canvas4", "canvas5", "canvas6"};

[[maybe_unused]] const bool registeredReset = [] {
    rk::Engine::registerStaticReset(&shift_controller::resetStatics);
    return true;
}();
}  // namespace

RK_COMPONENT(shift_controller) {
    t.field("vehicle1", &shift_controller::vehicle1).required();
    t.field("vehicle2", &shift_controller::vehicle2).required();
    t.field("vehicle3", &shift_controller::vehicle3).required();
    t.field("vehicle4", &shift_controller::vehicle4).required();
    t.field("vehicle5", &shift_controller::vehicle5).required();
    t.field("vehicle6", &shift_controller::vehicle6).required();
    t.field("canvas1", &shift_controller::canvas1).required();
    t.field("canvas2", &shift_controller::canvas2).required();
    t.field("canvas3", &shift_controller::canvas3).required();
    t.field("canvas4", &shift_controller::canvas4).required();
    t.field("canvas5", &shift_controller::canvas5).required();
    t.field("canvas6", &shift_controller::canvas6).required();
    t.field("maincamera", &shift_controller::maincamera).required();
    t.op("update_new", &shift_controller::update_new);
    t.op("disable_all", &shift_controller::disable_all);
    t.state("e", [](const shift_controller&) { return shift_controller::next(); });
}

// The index is not checked: it must lie in 0 to kVehicles - 1, where 0 means vehicle1.
rk::GameObject* shift_controller::vehicle(int i) const {
    rk::GameObject* const all[] = {vehicle1, vehicle2, vehicle3, vehicle4, vehicle5, vehicle6};
    return all[i];
}

rk::GameObject* shift_controller::canvas(int i) const {
    rk::GameObject* const all[] = {canvas1, canvas2, canvas3, canvas4, canvas5, canvas6};
    return all[i];
}

bool shift_controller::refsPresent() {
    bool ok = true;
    for (int i = 0; i < kVehicles; ++i) ok &= rk::refSet(*this, vehicle(i), kVehicleNames[i]);
    for (int i = 0; i < kVehicles; ++i) ok &= rk::refSet(*this, canvas(i), kCanvasNames[i]);
    ok &= rk::refSet(*this, maincamera, "maincamera");
    return ok;
}

void shift_controller::disable_all() {
    if (!refsPresent()) return;
    for (int i = 0; i < kVehicles; ++i) vehicle(i)->setActive(false);
    for (int i = 0; i < kVehicles; ++i) canvas(i)->setActive(false);
}

void shift_controller::update_new() {
    // Checked here too, because disable_all returns without telling its caller and the lines below
    // dereference the references.
    if (!refsPresent()) return;
    disable_all();
    maincamera->setActive(e != 5);
    vehicle(e)->setActive(true);
    canvas(e)->setActive(true);
    // Moves on only after the pair is shown. From 5 it goes to 6 and wraps to 0, so the following
    // press shows vehicle1 and turns the main camera back on.
    e += 1;
    if (e == kVehicles) e = 0;
}
