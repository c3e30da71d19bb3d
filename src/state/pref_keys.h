// Every key of the preference store, with its exact text.
#pragma once

namespace PrefKeys {

// The career level the play scene sets itself up for (1..10).
inline constexpr const char* levelseleted = "levelseleted";
// The highest level open to play (1 and up).
inline constexpr const char* level_completed = "level_completed";
// The level shown or chosen on a template level-selection screen.
inline constexpr const char* LevelNo = "LevelNo";
// Levels open on the template screens; never raised above 1.
inline constexpr const char* UnLockedLevels = "UnLockedLevels";
// Money shown on the play screen; nothing writes it.
inline constexpr const char* money = "money";
// The first-time help has been shown once.
inline constexpr const char* fcheck = "fcheck";
// The app has started at least once.
inline constexpr const char* FirstTime = "FirstTime";

// All of the above, for tools that check a key's spelling.
inline constexpr const char* all[] = {levelseleted, level_completed, LevelNo, UnLockedLevels, money, fcheck, FirstTime};

}  // namespace PrefKeys
