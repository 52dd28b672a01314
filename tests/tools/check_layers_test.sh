#!/usr/bin/env bash
# tools/check-layers on small trees: a clean one passes; each kind of bad include fails and names
# the file and line.
set -euo pipefail
check="$1/tools/check-layers"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

tree() {  # tree NAME FILE=INCLUDE...: a tree whose files each include one header
  local t="$tmp/$1"
  shift
  mkdir -p "$t"
  for entry in "$@"; do
    local f="${entry%%=*}" inc="${entry#*=}"
    mkdir -p "$t/$(dirname "$f")"
    printf '#pragma once\n#include "%s"\n' "$inc" >>"$t/$f"
  done
  echo "$t"
}

expect() {  # expect STATUS PATTERN TREE
  local want="$1" pattern="$2" t="$3" out status=0
  out=$("$check" "$t" 2>&1) || status=$?
  if [[ $status != "$want" ]] || ! grep -q -- "$pattern" <<<"$out"; then
    echo "FAIL on $t: wanted status $want and '$pattern', got status $status:"
    echo "$out"
    exit 1
  fi
}

base=(engine/core/object.h=engine/math/math.h engine/render/camera.h=engine/core/object.h
      game/stage/plate.h=engine/render/camera.h engine/physics2d/body.h=engine/physics2d/detail/world.h
      tests/engine/physics2d/world_test.cpp=engine/physics2d/detail/world.h
      engine/math/math.h=cmath.h engine/core/core.h=engine/core/object.h
      engine/render/render.h=engine/render/camera.h engine/physics2d/physics2d.h=engine/physics2d/body.h)
expect 0 'no cycle' "$(tree clean "${base[@]}")"
expect 1 'engine/render/camera.h:4: the engine includes the game' \
  "$(tree upward "${base[@]}" engine/render/camera.h=game/stage/plate.h)"
expect 1 'module cycle: engine/core -> engine/render (engine/core/object.h:4)' \
  "$(tree cycle "${base[@]}" engine/core/object.h=engine/render/camera.h)"
expect 1 'module cycle: game/motion -> game/stage .*; game/stage -> game/motion' \
  "$(tree gamecycle "${base[@]}" game/motion/a.h=game/stage/plate.h game/stage/b.h=game/motion/a.h)"
expect 1 'game/stage/plate.h:4: "engine/physics2d/detail/world.h" is internal to engine/physics2d' \
  "$(tree internal "${base[@]}" game/stage/plate.h=engine/physics2d/detail/world.h)"
expect 1 'engine/audio: no public header engine/audio/audio.h' \
  "$(tree nopublic "${base[@]}" engine/audio/clip.h=engine/core/core.h)"
expect 1 'engine/ui/canvas.h:2: engine/ui includes engine/render ("engine/render/camera.h")' \
  "$(tree apart "${base[@]}" engine/ui/ui.h=engine/ui/canvas.h engine/ui/canvas.h=engine/render/camera.h)"
expect 1 'engine/render/camera.h:4: engine/render includes engine/ui' \
  "$(tree apartback "${base[@]}" engine/ui/ui.h=engine/core/core.h engine/render/camera.h=engine/ui/ui.h)"
# And the real tree.
expect 0 'no cycle' "$1"
echo "check-layers: all cases behave"
