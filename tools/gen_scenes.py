#!/usr/bin/env python3
"""Writes the game's content: every file under scenes/ (the build list, the
scenes, the play scene's heightfield) and prefabs/ (machines, the ten level
prefabs, the test track's truck), and the level sim scripts
(tests/fixtures/levels/level_NN.sim), and the level tiles' maps
(assets/sprites/level_map_NN.png). Nothing under scenes/ or prefabs/ is
written by hand: change the generator (tools/scenegen/) and run it again.

    python3 tools/gen_scenes.py          writes the files into the repository
    python3 tools/gen_scenes.py --check  writes them into a temporary folder
                                         and compares: exit 1 listing every
                                         differing, missing or stray file

The output is committed together with the generator; the game never runs
it. docs/levels.md describes the levels it builds.
"""

import argparse
import filecmp
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "scenegen"))

import core  # noqa: E402
import level_maps  # noqa: E402
import machines  # noqa: E402
import model_parts  # noqa: E402
import scenes  # noqa: E402
import sims  # noqa: E402
import terrain  # noqa: E402
import test_track  # noqa: E402
from core import ROOT, write_bytes, write_json, write_text  # noqa: E402

# Folders whose every file the generator owns: a file there it does not
# write is stray.
OWNED = ["scenes", "prefabs"]

BUILD_LIST = [
    ("MainMenu", "MainMenu.json"),
    ("ModeSelection", "ModeSelection.json"),
    ("LevelSelection", "LevelSelection.json"),
    ("GamePlay", "GamePlay.json"),
    # The same scene under the name the level-end screens load it by.
    ("Game Play", "GamePlay.json"),
]


def generate():
    for rel, build in machines.ALL.items():
        write_json(os.path.join("prefabs", rel), model_parts.dress(rel, build()))
    write_json("prefabs/dump_truck.json", test_track.dump_truck())
    write_json("scenes/build.json", {"scenes": [{"name": n, "file": f} for n, f in BUILD_LIST]})
    write_json("scenes/MainMenu.json", model_parts.dress("MainMenu.json", scenes.main_menu()))
    write_json("scenes/ModeSelection.json", scenes.mode_selection())
    write_json("scenes/LevelSelection.json", scenes.level_selection())
    play, level_prefabs = scenes.gameplay()
    write_json("scenes/GamePlay.json", model_parts.dress("GamePlay.json", play))
    for rel, tree in level_prefabs.items():
        write_json(os.path.join("prefabs", rel), model_parts.dress(rel, tree))
        n = int(os.path.basename(rel)[len("level_"):-len(".json")])
        write_bytes(level_maps.path(n), level_maps.png(level_maps.draw(tree)))
    write_text(os.path.join("scenes", terrain.HEIGHTS_FILE), terrain.heights_text())
    write_json("scenes/TestTrack.json", test_track.test_track())
    for n in range(1, 11):
        write_text(os.path.join("tests", "fixtures", "levels", "level_%02d.sim" % n), sims.script(n))


def files_under(base, folder):
    out = set()
    for dirpath, _, names in os.walk(os.path.join(base, folder)):
        for name in names:
            out.add(os.path.normpath(os.path.relpath(os.path.join(dirpath, name), base)))
    return out


def differences(fresh, repo, written):
    """(differing, missing, stray) relative paths between a fresh generation
    in `fresh` and the committed files in `repo`."""
    differing, missing = [], []
    for rel in sorted(set(written)):
        committed = os.path.join(repo, rel)
        if not os.path.isfile(committed):
            missing.append(rel)
        elif not filecmp.cmp(os.path.join(fresh, rel), committed, shallow=False):
            differing.append(rel)
    stray = sorted(set().union(*(files_under(repo, d) for d in OWNED)) - set(written))
    return differing, missing, stray


def check():
    fresh = tempfile.mkdtemp(prefix="gen_scenes_check_")
    try:
        core.OUT = fresh
        generate()
        differing, missing, stray = differences(fresh, ROOT, core.WRITTEN)
    finally:
        shutil.rmtree(fresh, ignore_errors=True)
    for kind, rels in (("differs", differing), ("missing", missing), ("stray (not generated)", stray)):
        for rel in rels:
            print("%s: %s" % (rel, kind))
    if differing or missing or stray:
        print("the committed content is not what tools/gen_scenes.py writes: run it and commit its output",
              file=sys.stderr)
        return 1
    print("content matches the generator (%d files)" % len(set(core.WRITTEN)))
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--check", action="store_true",
                    help="compare the committed files with a fresh generation; exit 1 when they differ")
    args = ap.parse_args()
    if args.check:
        return check()
    generate()
    print("scenes, prefabs and level sim scripts written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
