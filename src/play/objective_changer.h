// The objective stage machine of the play scene. Checkpoints, counters and
// cargo triggers write the next stage into Shared_Data::objective_changer;
// at its next physics step this component switches every listed camera rig,
// machine, control panel and objective panel off, the stage's set on, and
// writes 0 back.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/core/component.h"

namespace rk {
class GameObject;
}

class Objective_Changer : public rk::Component {
public:
    std::vector<rk::GameObject*> Cams;       // camera rigs
    std::vector<rk::GameObject*> Vehicles;   // drivable machines
    std::vector<rk::GameObject*> Canvas;     // control panels and full-screen panels
    std::vector<rk::GameObject*> Objective;  // objective panels

    // Entries the stage table addresses, per list.
    static constexpr int kCamsNeeded = 2;
    static constexpr int kVehiclesNeeded = 9;
    static constexpr int kCanvasNeeded = 11;
    static constexpr int kObjectiveNeeded = 11;

    void onStart() override;
    void onPhysicsStep() override;
    void disable_all();

private:
    void level_complete();
    void objective_2();
    void objective_3();
    void objective_4();
    void objective_5();
    void objective_6();
    void objective_7();
    void objective_8();
    void objective_9();
    void objective_10();
    void objective_11();

    // Switches entry `index` of a list on; a list shorter than the stage
    // table needs is the scene's mistake: skipped with one log line.
    void show(std::vector<rk::GameObject*>& list, const char* listName, int index);

    enum ListId { kCams, kVehicles, kCanvas, kObjective };
    struct Entry {
        ListId list;
        int index;
    };
    // Switches on one row of the stage table, in its order.
    void showRow(std::initializer_list<Entry> row);
};
