#!/usr/bin/env bash
# The browser build against the desktop window, in one run, both on software
# rendering (SwiftShader in headless Chromium, Mesa llvmpipe under Xvfb):
# frames a second of the level-1 drive at 1280x720 (GAS held), the page's
# size (raw and gzipped) and the time from page start to the first menu
# frame. Run after ./run web-test has built the page (build/web) and with a
# release build (build/release/rockyard).
#   tools/web/bench.sh [DISPLAY_NUMBER]
set -euo pipefail
cd "$(dirname "$0")/../.."
display=${1:-57}
out=build/web-bench
rm -rf "$out"
mkdir -p "$out"

echo "== page size"
for f in build/web/rockyard.wasm build/web/rockyard.data build/web/rockyard.js build/web/index.html; do
  printf '%-28s %9d bytes, gzipped %9d\n' "$(basename "$f")" "$(stat -c %s "$f")" "$(gzip -9c "$f" | wc -c)"
done

echo "== browser"
python3 tools/web/serve.py build/web 0 >"$out/serve.log" 2>&1 &
server=$!
cleanup() {
  kill "$server" 2>/dev/null || true
  [ -n "${game:-}" ] && kill "$game" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do grep -q '^serving ' "$out/serve.log" && break; sleep 0.1; done
url=$(sed -n 's/^serving //p' "$out/serve.log")
node --experimental-websocket tools/web/web_test.mjs "$url" "$out/browser" --bench | tee "$out/browser.log" | grep 'bench: [^t]'

echo "== desktop window (the same touches, as mouse presses)"
at() { sed -n "s/^web-test: bench: ui \"$1\" //p" "$out/browser.log" | head -1; }
Xvfb ":$display" -screen 0 1280x720x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=":$display"
build/release/rockyard play --fps --prefs "$out/native.db" --dump-on-exit "$out/native-dump.json" 2>"$out/native.log" &
game=$!
for _ in $(seq 100); do grep -q 'first frame' "$out/native.log" && break; sleep 0.1; done
grep 'first frame' "$out/native.log"
press() {  # X Y
  xdotool mousemove "$1" "$2" mousedown 1
  sleep 0.12
  xdotool mouseup 1
  sleep 0.4
}
# The page's taps at this size, in order (the UI lays out the same), then
# the cards' wait and GAS held.
while read -r x y _; do
  press "$x" "$y"
  sleep 0.6
done < <(sed -n 's/^web-test: bench: tap //p' "$out/browser.log")
read -r gx gy < <(sed -n 's/^web-test: bench: gas //p' "$out/browser.log")
xdotool mousemove "$gx" "$gy" mousedown 1
sleep 11
xdotool mouseup 1
kill "$game"
wait "$game" 2>/dev/null || true
# The drive really happened: the scene and where the truck is at the end.
python3 - "$out/native-dump.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
def walk(o, path):
    path += "/" + o["name"]
    if o.get("active") and any(c["type"] == "VehicleControl" and c.get("enabled") for c in o.get("components", [])):
        print(f"desktop: scene {d['scene']}, {path} at", " ".join(f"{v:.1f}" for v in o["position"]))
    for c in o.get("children", []):
        walk(c, path)
for o in d["objects"]:
    walk(o, "")
PY
echo "desktop: frame rates while GAS was held (every 2 s):"
grep 'frames a second' "$out/native.log" | tail -n 5
