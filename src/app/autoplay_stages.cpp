/*
 * Works out the current stage by comparing the shown objects with rows built from a fixed table.
 * poll() first lets machine() settle which Objective_Changer to watch; a new one makes buildRows()
 * turn table indexes into object sets. It then compares the shown set and the mailbox with what
 * the previous poll saw, so it has to run frame after frame to catch a request being taken.
 * levelCompleteShown() relies on the machine the last poll chose.
 */
#include "app/autoplay_stages.h"

#include <algorithm>

#include "play/objective_changer.h"
#include "state/shared_data.h"

namespace rk::app::autoplay {

namespace {

using Shared = Shared_Data_info::Shared_Data;

enum List { Cams, Vehicles, Canvas, Objective };

struct Entry {
    List list;
    int index;
};

struct StageRow {
    int stage;
    std::vector<Entry> entries;
};

// The switch the stage machine performs for each stage number.
const std::vector<StageRow>& stageTable() {
    // Stages 7 and 8 have identical entries, and stage 9 is the same without an objective panel.
    // Stage 11 needs two Canvas entries shown together. Stage 1 has no row, so it is not reported.
    static const std::vector<StageRow> table = {
        {2, {{Cams, 1}, {Vehicles, 0}, {Canvas, 3}, {Objective, 1}}},
        {3, {{Cams, 0}, {Vehicles, 7}, {Canvas, 2}, {Objective, 2}}},
        {4, {{Cams, 1}, {Vehicles, 8}, {Canvas, 9}, {Objective, 3}}},
        {5, {{Cams, 0}, {Vehicles, 7}, {Canvas, 2}, {Objective, 4}}},
        {6, {{Cams, 1}, {Vehicles, 8}, {Canvas, 9}, {Objective, 5}}},
        {7, {{Cams, 0}, {Vehicles, 3}, {Canvas, 0}, {Objective, 6}}},
        {8, {{Cams, 0}, {Vehicles, 3}, {Canvas, 0}, {Objective, 6}}},
        {9, {{Cams, 0}, {Vehicles, 3}, {Canvas, 0}}},
        {10, {{Cams, 0}, {Vehicles, 7}, {Canvas, 2}, {Objective, 8}}},
        {11, {{Canvas, 10}, {Cams, 0}, {Vehicles, 3}, {Canvas, 0}, {Objective, 10}}},
        {kLevelComplete, {{Cams, 1}, {Canvas, 7}}},
    };
    return table;
}

const std::vector<GameObject*>& listOf(const Objective_Changer& m, List l) {
    switch (l) {
        case Cams: return m.Cams;
        case Vehicles: return m.Vehicles;
        case Canvas: return m.Canvas;
        case Objective: return m.Objective;
    }
    // Reached only for a value outside the enum.
    return m.Cams;
}

// Null means either an index past the end, such as Canvas 10 in a list of ten, or an empty slot in
// the list.
GameObject* entryOf(const Objective_Changer& m, Entry e) {
    const auto& list = listOf(m, e.list);
    return e.index < int(list.size()) ? list[size_t(e.index)] : nullptr;
}

}  // namespace

void StageWatcher::reset() {
    scene_ = nullptr;
    machine_ = nullptr;
    rows_.clear();
    listed_.clear();
    lastShown_.clear();
    haveLast_ = false;
    pending_ = 0;
    stage_ = 0;
}

Objective_Changer* StageWatcher::machine(Engine& engine) {
    Scene* s = engine.scene();
    // This comparison must come before machine_ is used, since the pointer belongs to the scene it
    // was found in.
    if (s != scene_) {
        reset();
        scene_ = s;
    }
    if (!s) return nullptr;
    if (machine_ && machine_->gameObject()->activeInScene()) return machine_;
    // The level's stage machine is the one its loader switched on.
    for (Objective_Changer* m : s->findAll<Objective_Changer>(true)) {
        // Reached when the known machine is absent or inactive. Only a different one triggers a
        // rebuild; with no other found, the old one stays in use.
        if (m == machine_) continue;
        machine_ = m;
        buildRows();
        return machine_;
    }
    return machine_;
}

void StageWatcher::buildRows() {
    rows_.clear();
    listed_.clear();
    // Objects that no row mentions are collected too. If one of them is shown, the shown set
    // equals no row and no stage is recognised.
    for (List l : {Cams, Vehicles, Canvas, Objective})
        for (GameObject* o : listOf(*machine_, l))
            if (o) listed_.insert(o);
    for (const StageRow& r : stageTable()) {
        Row row{r.stage, {}};
        bool complete = true;
        for (Entry e : r.entries) {
            GameObject* o = entryOf(*machine_, e);
            if (!o) complete = false;
            else row.objects.insert(o);
        }
        // A list too short for the row: the machine cannot show it either.
        if (complete) rows_.push_back(std::move(row));
    }
    // Makes the next poll count as a change even if the same objects are shown.
    haveLast_ = false;
}

std::set<const GameObject*> StageWatcher::shownNow() const {
    std::set<const GameObject*> out;
    for (const GameObject* o : listed_)
        if (o->activeInScene()) out.insert(o);
    return out;
}

std::optional<int> StageWatcher::poll(Engine& engine) {
    if (!machine(engine)) return std::nullopt;
    const int mailbox = Shared::objective_changer;
    // A request was waiting at the last poll and the mailbox is now empty, so the machine has
    // taken it.
    const bool consumed = pending_ != 0 && mailbox == 0;
    auto shown = shownNow();
    const bool changed = !haveLast_ || shown != lastShown_;
    lastShown_ = shown;
    haveLast_ = true;

    std::optional<int> reached;
    // Going from stage 7 to 8 changes no shown object, so a consumed request must also trigger the
    // comparison.
    if (changed || consumed) {
        std::vector<int> candidates;
        for (const Row& r : rows_)
            if (r.objects == shown) candidates.push_back(r.stage);
        if (!candidates.empty()) {
            int s = candidates.front();
            // With 8 just consumed, the candidates are 7 and 8; the front would give 7, but the
            // pending request selects 8.
            if (consumed && std::find(candidates.begin(), candidates.end(), pending_) != candidates.end()) s = pending_;
            if (s != stage_) {
                stage_ = s;
                reached = s;
            }
        }
    }
    // Stored last, because the test for a consumed request needs the previous poll's value.
    pending_ = mailbox;
    return reached;
}

// Looks at the panel alone, whereas the kLevelComplete row also needs its camera entry shown.
// False until a poll has found a machine.
bool StageWatcher::levelCompleteShown() const {
    if (!machine_) return false;
    const GameObject* panel = entryOf(*machine_, {Canvas, 7});
    return panel && panel->activeInScene();
}

}  // namespace rk::app::autoplay
