// Process-wide game state. Members take their initial values once per run
// of the app, survive every scene load and are never saved. Components of
// different subsystems meet here: a producer writes a member, the consumer
// polls it and, for requests, writes it back to its resting value.
#pragma once

#include <cstdint>
#include <string>

// Every member once, in declared order: X(type, name, initial value). The
// record, its reset and the by-name table of the sim and the dump are all
// made from this list, so a new member is added here and nowhere else.
#define RK_SHARED_DATA_MEMBERS(X)                                                       \
    /* Career level the current play scene has set itself up for. */                   \
    X(int32_t, Level_Selected_Param, 1)                                                 \
    /* 1 while a new objective briefing waits to be shown by the play screen. */       \
    X(int32_t, Objective_Selected_Param, 1)                                             \
    /* The two lines of the current objective text. */                                 \
    X(std::string, textupper, "")                                                       \
    X(std::string, textlower, "")                                                       \
    /* Remaining hit points; one heart per point. */                                   \
    X(int32_t, health, 3)                                                               \
    /* 1 once the player left a level for the main menu passing 1; never reset. */     \
    X(int32_t, addblock, 0)                                                             \
    /* Pending stage request: 0 none, 2..11 a stage, -1 level complete. */             \
    X(int32_t, objective_changer, 0)                                                    \
    /* 1 while an on-screen drag control is held. */                                   \
    X(int32_t, drag_check, 0)                                                           \
    /* Score of this run of the app. */                                                \
    X(int32_t, score, 0)                                                                \
    /* Set to 1 when the level-end component starts in a play scene. */                \
    X(int32_t, drop_count, 1)                                                           \
    /* Level from which the level-end screen advances. */                              \
    X(int32_t, next_level, 1)

namespace Shared_Data_info {

struct Shared_Data {
    Shared_Data() = delete;

#define RK_SHARED_DATA_DECLARE(type, name, initial) static inline type name = initial;
    RK_SHARED_DATA_MEMBERS(RK_SHARED_DATA_DECLARE)
#undef RK_SHARED_DATA_DECLARE

    // Back to the initial values, as at a new start of the app.
    static void reset();
};

}  // namespace Shared_Data_info
