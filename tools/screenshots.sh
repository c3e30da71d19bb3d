#!/usr/bin/env bash
# Draws docs/screenshots/ from the scenes that exist, offscreen (no display
# needed): ./tools/screenshots.sh [path/to/rockyard]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/rockyard}
out=docs/screenshots
mkdir -p "$out"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
run() {  # run NAME [--scenes DIR] <<< script
    local name=$1; shift
    local script
    script=$(mktemp --suffix=.sim)
    cat > "$script"
    "$bin" sim "$script" "$@" >/dev/null || { echo "$name: sim failed" >&2; rm -f "$script"; exit 1; }
    rm -f "$script"
    echo "$out/$name"
}

run test_track.png <<SIM
load-file scenes/TestTrack.json
steps 25
call /Controls TruckControls.CarAccelForward 1
wait 2.5
screenshot $out/test_track.png
screen 2400 1080
frames 1
screenshot $out/test_track_2400x1080.png
SIM

run window_menu.png --scenes tests/fixtures/window <<SIM
load-file tests/fixtures/window/scenes/menu.json
frames 2
screenshot $out/window_menu.png
SIM

run window_drive.png --scenes tests/fixtures/window <<SIM
screen 1920 1080
load-file tests/fixtures/window/scenes/drive.json
steps 25
down /Canvas/Accelerator
wait 3
screenshot $out/window_drive_1920x1080.png
SIM
