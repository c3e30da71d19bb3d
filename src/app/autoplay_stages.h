// Tells which objective stage the level shows, as a player tells it from the
// screen: the stage machine of the level switches one row of camera rig,
// machine, control panel and objective panel on, so the set of its listed
// objects that are shown names the stage. Requests seen waiting in
// Shared_Data's mailbox settle the rows that look alike (7 and 8).
#pragma once

#include <optional>
#include <set>
#include <vector>

#include "platform/core/engine.h"

class Objective_Changer;

namespace rk::app::autoplay {

// Stage -1 is the level-complete panel.
constexpr int kLevelComplete = -1;

class StageWatcher {
public:
    // Looks at the scene after every frame. Returns the stage when the
    // shown set has just become a stage's row (once per change).
    std::optional<int> poll(Engine& engine);
    // The last stage reached, 0 before the first.
    int stage() const { return stage_; }
    // The level-complete panel of the level's stage machine is shown.
    bool levelCompleteShown() const;
    // Forget everything (a new scene).
    void reset();

private:
    struct Row {
        int stage;
        std::set<const GameObject*> objects;
    };
    Objective_Changer* machine(Engine& engine);
    void buildRows();
    std::set<const GameObject*> shownNow() const;

    const Scene* scene_ = nullptr;
    Objective_Changer* machine_ = nullptr;
    std::vector<Row> rows_;
    std::set<const GameObject*> listed_;
    std::set<const GameObject*> lastShown_;
    bool haveLast_ = false;
    int pending_ = 0;
    int stage_ = 0;
};

}  // namespace rk::app::autoplay
