#!/usr/bin/env bash
# Rebuilds every model from its script and compares it with the committed
# file under assets/models/. Exit 1 on any difference (or a script that
# fails); --write copies the fresh files over the committed ones instead.
# Installs the modelling tool (Debian's blender, pinned in docs/models.md)
# when it is missing.
set -euo pipefail
cd "$(dirname "$0")/../.."

PINNED="Blender 3.4.1"
write=0
[ "${1:-}" = "--write" ] && write=1

if ! command -v blender >/dev/null 2>&1 || ! python3 -c "import numpy" 2>/dev/null; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends blender python3-numpy
fi
version=$(blender --version 2>/dev/null | head -n 1)
if [ "$version" != "$PINNED" ]; then
  echo "tools/models/build.sh: found \"$version\", the models are pinned to \"$PINNED\"; files may differ" >&2
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
for script in tools/models/*.py; do
  name=$(basename "$script" .py)
  [ "$name" = rkmodel ] && continue
  if ! blender -b --factory-startup -P "$script" -- "$out/$name.glb" >"$out/$name.log" 2>&1 || [ ! -s "$out/$name.glb" ]; then
    echo "FAILED: $script (log follows)" >&2
    tail -n 30 "$out/$name.log" >&2
    status=1
    continue
  fi
  committed=assets/models/$name.glb
  if [ "$write" -eq 1 ]; then
    mkdir -p assets/models
    cp "$out/$name.glb" "$committed"
    echo "wrote $committed ($(stat -c %s "$committed") bytes)"
  elif ! cmp -s "$out/$name.glb" "$committed"; then
    echo "DIFFERS: $committed is not what $script builds" >&2
    status=1
  else
    echo "same: $committed"
  fi
done
for committed in assets/models/*.glb; do
  [ -e "$committed" ] || continue
  [ -f "tools/models/$(basename "$committed" .glb).py" ] || { echo "STRAY: $committed has no script" >&2; status=1; }
done
exit $status
