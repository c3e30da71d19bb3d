#!/usr/bin/env bash
# Draws docs/screenshots/ from the game's scenes, offscreen (no display
# needed): ./tools/screenshots.sh [path/to/rockyard [NAME...]]
# With NAMEs (e.g. level_03_crane) only the scripts drawing those pictures run,
# so a redraw rewrites (and the repository stores again) only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/rockyard}
shift || true
wanted=" $* "
out=docs/screenshots
mkdir -p "$out"
# Pictures written from here on are compressed at the end.
started=$(mktemp)
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The lines that open level N with its briefing closed and no first-time help.
level_start() {
  printf '%s\n' "pref set level_completed 10" "pref set levelseleted $1" "pref set fcheck 1" \
    "load GamePlay" "frames 3" "press /UI/Briefing/Card/OK" "frames 2"
}
run() {  # run "PICTURE..." <<< script: runs when one of its pictures is wanted
    local script name hit=
    [ "$wanted" = "  " ] && hit=1
    for name in $1; do [[ "$wanted" == *" $name "* ]] && hit=1; done
    [ -n "$hit" ] || { cat >/dev/null; return 0; }
    script=$(mktemp --suffix=.sim)
    cat > "$script"
    "$bin" sim "$script" >/dev/null || { cat "$script" >&2; echo "sim failed" >&2; rm -f "$script"; exit 1; }
    rm -f "$script"
}

run "main_menu main_menu_levels level_selection" <<SIM
pref set level_completed 4
load MainMenu
frames 3
screenshot $out/main_menu.png
press /Canvas/MainPanel/Levels
frames 2
screenshot $out/main_menu_levels.png
load LevelSelection
frames 3
press /Canvas/Grid/Level6
frames 2
screenshot $out/level_selection.png
SIM

# Each level's machine at work, from its chase camera.
run level_01_driving <<SIM
pref set levelseleted 1
load GamePlay
frames 3
press /UI/FirstHelp/Dim/Card/OK
frames 2
press /UI/Briefing/Card/OK
frames 2
down /Levels/L1/Panels/TruckPanel/Gas
wait 4.5
screenshot $out/level_01_driving.png
SIM

# The cabin view with its side mirrors.
run "level_01_cabin level_01_cabin_mirrors" <<SIM
$(level_start 1)
down /Levels/L1/Panels/TruckPanel/Gas
wait 2
press /Levels/L1/Panels/TruckPanel/Camera
frames 2
screenshot $out/level_01_cabin.png
press /Levels/L1/Panels/TruckPanel/Mirrors
frames 2
screenshot $out/level_01_cabin_mirrors.png
SIM

run level_02_excavator <<SIM
$(level_start 2)
axis joy H2 0.6
axis joy V2 0.8
wait 1.5
axis joy V3 -0.7
wait 1
screenshot $out/level_02_excavator.png
SIM
# The crate on the magnet, slewing towards the delivery pad.
crane_lift='axis joy H3 1
steps 900
axis joy H3 0
axis joy V3 -1
steps 130
axis joy V3 0
steps 5
axis joy V3 1
steps 100
axis joy V3 0
axis joy H3 1'
run level_03_crane <<SIM
$(level_start 3)
$crane_lift
steps 300
axis joy H3 0
frames 2
screenshot $out/level_03_crane.png
SIM
run level_04_drill <<SIM
$(level_start 4)
down /Levels/L4/Panels/DrillPanel/Gas
wait 3
up /Levels/L4/Panels/DrillPanel/Gas
wait 3
press /Levels/L4/Panels/DrillPanel/DrillOn
axis joy V2 -1
frames 100
axis joy V2 0
frames 2
screenshot $out/level_04_drill.png
SIM
# Gas until the first bars, coast onto the pit, tip the bed.
run level_05_gravel <<SIM
$(level_start 5)
down /Levels/L5/Panels/TruckPanel/Gas
wait 7.2
up /Levels/L5/Panels/TruckPanel/Gas
wait 8
axis joy V2 1
wait 3
screenshot $out/level_05_gravel.png
SIM
run level_06_roller <<SIM
$(level_start 6)
down /Levels/L6/Panels/RollerPanel/Gas
wait 6
screenshot $out/level_06_roller.png
SIM
run level_07_helicopter <<SIM
$(level_start 7)
axis joy V1 1
wait 1.5
axis joy V1 0
axis joy Vertical 1
wait 3
screenshot $out/level_07_helicopter.png
SIM
run level_08_race <<SIM
$(level_start 8)
down /Levels/L8/Panels/TimedTruckPanel/Gas
wait 4
screenshot $out/level_08_race.png
SIM
# Through the mountain gate onto the mountain truck, climbing.
run level_09_mountain <<SIM
$(level_start 9)
down /Levels/L9/Machines/TruckSet/TruckPanel/Gas
wait 14
down /Levels/L9/Panels/MountainPanel/Gas
wait 5
screenshot $out/level_09_mountain.png
SIM
# Level 10's crane stage (its clock running), the crate on the magnet.
run level_10_crane <<SIM
$(level_start 10)
shared set objective_changer 4
frames 5
$crane_lift
steps 200
axis joy H3 0
frames 2
screenshot $out/level_10_crane.png
SIM

# The level-complete panel, as stage -1 shows it.
run level_complete <<SIM
$(level_start 1)
activate /UI/LevelComplete true
frames 3
screenshot $out/level_complete.png
SIM

# Each machine's second view, chosen with its panel's View button, at work:
# the count under the banner and the compass over the Right button show too.
run camera_boom_view <<SIM
$(level_start 2)
press /Levels/L2/Panels/ExcavatorPanel/Camera
axis joy V2 -1
frames 40
axis joy V2 1
frames 40
axis joy V2 0
axis joy H2 1
frames 90
axis joy H2 0
frames 2
screenshot $out/camera_boom_view.png
SIM
run camera_jib_view <<SIM
$(level_start 3)
press /Levels/L3/Panels/CranePanel/Camera
$crane_lift
steps 300
axis joy H3 0
frames 2
screenshot $out/camera_jib_view.png
SIM
run camera_drill_view <<SIM
$(level_start 4)
press /Levels/L4/Panels/DrillPanel/Camera
down /Levels/L4/Panels/DrillPanel/Gas
wait 3
up /Levels/L4/Panels/DrillPanel/Gas
wait 3
press /Levels/L4/Panels/DrillPanel/DrillOn
axis joy V2 -1
frames 100
axis joy V2 0
frames 2
screenshot $out/camera_drill_view.png
SIM
run camera_roller_follow_view <<SIM
$(level_start 6)
press /Levels/L6/Panels/RollerPanel/Camera
down /Levels/L6/Panels/RollerPanel/Gas
wait 4
screenshot $out/camera_roller_follow_view.png
SIM
run camera_heli_orbit_view <<SIM
$(level_start 7)
press /Levels/L7/Panels/HeliPanel/Camera
axis joy V1 1
wait 1.5
axis joy V1 0
axis joy Vertical 1
wait 3
screenshot $out/camera_heli_orbit_view.png
SIM

find "$out" -name '*.png' -newer "$started" -print0 | xargs -0 -r -P4 -n1 ./tools/compress_png.sh
rm -f "$started"
ls "$out"
