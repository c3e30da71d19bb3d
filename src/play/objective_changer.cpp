#include "play/objective_changer.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/scene/registry.h"
#include "state/shared_data.h"

using Shared_Data_info::Shared_Data;

namespace {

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
    if (index < int(list.size()) && list[index]) {
        list[index]->setActive(true);
        return;
    }
    engine().logOnce("Objective_Changer:" + obj().path() + ":" + listName + ":" + std::to_string(index),
                     "Objective_Changer on " + obj().path() + ": " + listName + " has no entry " +
                         std::to_string(index) + "; skipped");
}

void Objective_Changer::onStart() { show(Canvas, "Canvas", 10); }

void Objective_Changer::onPhysicsStep() {
    const int request = Shared_Data::objective_changer;
    if (request == 0) return;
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
    Shared_Data::objective_changer = 0;
}

void Objective_Changer::disable_all() {
    for (auto* list : {&Cams, &Vehicles, &Canvas, &Objective})
        for (auto* o : *list)
            if (o) o->setActive(false);
}

void Objective_Changer::objective_2() {
    show(Cams, "Cams", 1);
    show(Vehicles, "Vehicles", 0);
    show(Canvas, "Canvas", 3);
    show(Objective, "Objective", 1);
}

void Objective_Changer::objective_3() {
    show(Cams, "Cams", 0);
    show(Vehicles, "Vehicles", 7);
    show(Canvas, "Canvas", 2);
    show(Objective, "Objective", 2);
}

void Objective_Changer::objective_4() {
    show(Cams, "Cams", 1);
    show(Vehicles, "Vehicles", 8);
    show(Canvas, "Canvas", 9);
    show(Objective, "Objective", 3);
}

void Objective_Changer::objective_5() {
    show(Cams, "Cams", 0);
    show(Vehicles, "Vehicles", 7);
    show(Canvas, "Canvas", 2);
    show(Objective, "Objective", 4);
}

void Objective_Changer::objective_6() {
    show(Cams, "Cams", 1);
    show(Vehicles, "Vehicles", 8);
    show(Canvas, "Canvas", 9);
    show(Objective, "Objective", 5);
}

void Objective_Changer::objective_7() {
    show(Cams, "Cams", 0);
    show(Vehicles, "Vehicles", 3);
    show(Canvas, "Canvas", 0);
    show(Objective, "Objective", 6);
}

void Objective_Changer::objective_8() {
    show(Cams, "Cams", 0);
    show(Vehicles, "Vehicles", 3);
    show(Canvas, "Canvas", 0);
    show(Objective, "Objective", 6);
}

void Objective_Changer::objective_9() {
    show(Cams, "Cams", 0);
    show(Vehicles, "Vehicles", 3);
    show(Canvas, "Canvas", 0);
}

void Objective_Changer::objective_10() {
    show(Cams, "Cams", 0);
    show(Vehicles, "Vehicles", 7);
    show(Canvas, "Canvas", 2);
    show(Objective, "Objective", 8);
}

void Objective_Changer::objective_11() {
    show(Canvas, "Canvas", 10);
    show(Cams, "Cams", 0);
    show(Vehicles, "Vehicles", 3);
    show(Canvas, "Canvas", 0);
    show(Objective, "Objective", 10);
}

void Objective_Changer::level_complete() {
    show(Cams, "Cams", 1);
    show(Canvas, "Canvas", 7);
}
