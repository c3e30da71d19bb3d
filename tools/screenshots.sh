#!/usr/bin/env bash
# Draws docs/screenshots/ from the game's scenes, offscreen (no display
# needed): ./tools/screenshots.sh [path/to/rockyard]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/rockyard}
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
run() {  # run [ARGS] <<< script
    local script
    script=$(mktemp --suffix=.sim)
    cat > "$script"
    "$bin" sim "$script" "$@" >/dev/null || { cat "$script" >&2; echo "sim failed" >&2; rm -f "$script"; exit 1; }
    rm -f "$script"
}

run <<SIM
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

run <<SIM
pref set levelseleted 1
load GamePlay
frames 3
press /UI/FirstHelp/Dim/Card/OK
frames 2
press /UI/Briefing/Card/OK
frames 2
down /Levels/L1/Panels/TruckPanel/Gas
wait 3
screenshot $out/level_01_driving.png
SIM

# The cabin view with its side mirrors, and the excavator at work.
run <<SIM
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

run <<SIM
$(level_start 2)
axis joy H2 0.6
axis joy V2 0.8
wait 1.5
axis joy V3 -0.7
wait 1
screenshot $out/level_02_excavator.png
SIM

# Level 9's HUD with its mountain view.
run <<SIM
$(level_start 9)
down /Levels/L9/Machines/TruckSet/TruckPanel/Gas
wait 12
screenshot $out/level_09_hud.png
SIM

# The level-complete panel, as stage -1 shows it.
run <<SIM
$(level_start 1)
activate /UI/LevelComplete true
frames 3
screenshot $out/level_complete.png
SIM

for n in 3 5 6 7; do
run <<SIM
$(level_start $n)
wait 2
screenshot $out/level_$(printf %02d $n)_start.png
SIM
done

# Each machine's second view, chosen with its panel's View button, at work:
# the count under the banner and the compass over the Right button show too.
run <<SIM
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
run <<SIM
$(level_start 3)
press /Levels/L3/Panels/CranePanel/Camera
axis joy H3 1
steps 900
axis joy H3 0
axis joy V3 -1
steps 130
axis joy V3 0
steps 5
axis joy V3 1
steps 100
axis joy V3 0
axis joy H3 1
steps 300
axis joy H3 0
frames 2
screenshot $out/camera_jib_view.png
SIM
run <<SIM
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
run <<SIM
$(level_start 6)
press /Levels/L6/Panels/RollerPanel/Camera
down /Levels/L6/Panels/RollerPanel/Gas
wait 4
screenshot $out/camera_roller_follow_view.png
SIM
run <<SIM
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
