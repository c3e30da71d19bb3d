#include "play/objective_changer.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/missing_ref.h"
#include "platform/scene/registry.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;

namespace {

// Compares list lengths only; a null entry inside a long enough list passes here and is caught by
// show at run time. The limits are the highest index used plus one: stage 4 uses Vehicles[8], so a
// list of 8 is reported as needing 9.
std::vector<std::string> shortLists(const Objective_Changer& c) {
    std::vector<std::string> problems;
    auto need = [&](const char* name, const std::vector<rk::GameObject*>& list, int n) {
        if (int(list.size()) < n)
            problems.push_back(std::string(name) + ": has " + std::to_string(list.size()) + " entries, the stage table needs " +
                               std::to_string(n));
    };
    need("Cams", c.Cams, Objective_Changer::kCamsNeeded);
    need("Vehicles", c.Vehicles, Objective_Changer::kVehiclesNeeded);
    need("Canvas", c.Canvas, Objective_Changer::kCanvasNeeded);
    need("Objective", c.Objective, Objective_Changer::kObjectiveNeeded);
    return problems;
}

}  // namespace

RK_COMPONENT(Objective_Changer) {
    t.field("Cams", &Objective_Changer::Cams);
    t.field("Vehicles", &Objective_Changer::Vehicles);
    t.field("Canvas", &Objective_Changer::Canvas);
    t.field("Objective", &Objective_Changer::Objective);
    t.op("disable_all", &Objective_Changer::disable_all);
    t.validate([](const rk::Component* c) { return shortLists(*static_cast<const Objective_Changer*>(c)); });
}

void Objective_Changer::show(std::vector<rk::GameObject*>& list, const char* listName, int index) {
    if (rk::GameObject* o = rk::refEntry(*this, list, index, listName)) o->setActive(true);
}

// This panel stays on until something switches it off, which the first nonzero request does
// through disable_all.
void Objective_Changer::onStart() { show(Canvas, "Canvas", 10); }

void Objective_Changer::onPhysicsStep() {
    const int request = Shared_Data::objective_changer;
    if (request == 0) return;
    // Clearing comes before the row because stages share objects: stages 7 and 8 both use
    // Vehicles[3], which must end up on.
    disable_all();
    switch (request) {
        case 2: objective_2(); break;
        case 3: objective_3(); break;
        case 4: objective_4(); break;
        case 5: objective_5(); break;
        case 6: objective_6(); break;
        case 7: objective_7(); break;
        case 8: objective_8(); break;
        case 9: objective_9(); break;
        case 10: objective_10(); break;
        case 11: objective_11(); break;
        case -1: level_complete(); break;
        default: break;  // no stage row: everything stays off
    }
    // Unknown numbers are cleared too. If the request stayed set, every step would run disable_all
    // and the row again, undoing whatever was switched since.
    Shared_Data::objective_changer = 0;
}

// Also bound as a scene operation. It leaves the shared request alone, so a pending stage still
// applies at the next step.
void Objective_Changer::disable_all() {
    for (auto* list : {&Cams, &Vehicles, &Canvas, &Objective})
        for (auto* o : *list)
            if (o) o->setActive(false);
}

// The stage table: what each stage switches on, in order, after
// disable_all has switched everything off.
void Objective_Changer::objective_2() { showRow({{kCams, 1}, {kVehicles, 0}, {kCanvas, 3}, {kObjective, 1}}); }
void Objective_Changer::objective_3() { showRow({{kCams, 0}, {kVehicles, 7}, {kCanvas, 2}, {kObjective, 2}}); }
void Objective_Changer::objective_4() { showRow({{kCams, 1}, {kVehicles, 8}, {kCanvas, 9}, {kObjective, 3}}); }
void Objective_Changer::objective_5() { showRow({{kCams, 0}, {kVehicles, 7}, {kCanvas, 2}, {kObjective, 4}}); }
void Objective_Changer::objective_6() { showRow({{kCams, 1}, {kVehicles, 8}, {kCanvas, 9}, {kObjective, 5}}); }
void Objective_Changer::objective_7() { showRow({{kCams, 0}, {kVehicles, 3}, {kCanvas, 0}, {kObjective, 6}}); }
// Same row as stage 7. The Objective index is therefore not simply the stage minus one: stage 8
// uses 6 and stage 10 uses 8.
void Objective_Changer::objective_8() { showRow({{kCams, 0}, {kVehicles, 3}, {kCanvas, 0}, {kObjective, 6}}); }
void Objective_Changer::objective_9() { showRow({{kCams, 0}, {kVehicles, 3}, {kCanvas, 0}}); }
void Objective_Changer::objective_10() { showRow({{kCams, 0}, {kVehicles, 7}, {kCanvas, 2}, {kObjective, 8}}); }
// Canvas appears twice because show never switches anything off: panels 10 and 0 are both on
// afterwards.
void Objective_Changer::objective_11() {
    showRow({{kCanvas, 10}, {kCams, 0}, {kVehicles, 3}, {kCanvas, 0}, {kObjective, 10}});
}
void Objective_Changer::level_complete() { showRow({{kCams, 1}, {kCanvas, 7}}); }

void Objective_Changer::showRow(std::initializer_list<Entry> row) {
    for (const Entry& e : row) {
        switch (e.list) {
            case kCams: show(Cams, "Cams", e.index); break;
            case kVehicles: show(Vehicles, "Vehicles", e.index); break;
            case kCanvas: show(Canvas, "Canvas", e.index); break;
            case kObjective: show(Objective, "Objective", e.index); break;
        }
    }
}
