"""The ten career levels, one module each (level_01 ... level_10). Each
module's build() returns a Level whose object tree becomes the prefab
prefabs/levels/level_NN.json, placed at /Levels/L<n> in the play scene;
BRIEFING is the briefing card's two lines. docs/levels.md describes them."""

from levels import (level_01, level_02, level_03, level_04, level_05, level_06, level_07, level_08, level_09,
                    level_10)

MODULES = [level_01, level_02, level_03, level_04, level_05, level_06, level_07, level_08, level_09, level_10]
ALL = [m.build for m in MODULES]
BRIEFINGS = {n: m.BRIEFING for n, m in enumerate(MODULES, start=1)}
