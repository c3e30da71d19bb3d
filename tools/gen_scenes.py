#!/usr/bin/env python3
"""Writes the game's scene files (scenes/), machine prefabs (prefabs/machines/)
and the level sim scripts (tests/fixtures/levels/).

Run from anywhere: python3 tools/gen_scenes.py. The output is committed
together with this script; the game never runs it. docs/levels.md describes
the levels it builds.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "scenegen"))

import machines  # noqa: E402
import scenes  # noqa: E402
import sims  # noqa: E402
from core import ROOT, write_json  # noqa: E402


def main():
    for rel, build in machines.ALL.items():
        write_json(os.path.join("prefabs", rel), build())
    write_json("scenes/MainMenu.json", scenes.main_menu())
    write_json("scenes/ModeSelection.json", scenes.mode_selection())
    write_json("scenes/LevelSelection.json", scenes.level_selection())
    write_json("scenes/GamePlay.json", scenes.gameplay())
    for n in range(1, 11):
        path = os.path.join(ROOT, "tests", "fixtures", "levels", "level_%02d.sim" % n)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(sims.script(n))
    print("scenes, prefabs and level sim scripts written")


if __name__ == "__main__":
    main()
