#!/usr/bin/env bash
# scripts/check-folders passes on this tree and fails, naming the file and line, on a copy with
# one wrong arrow planted in it; a folder the table does not know fails too.
set -uo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
check="$repo/scripts/check-folders"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

out="$("$check" 2>&1)" || fail "the tree itself: $out"

# Each case: the file to plant in, the line to add (at line 3), what the message must say.
cases=(
  "src/platform/engine.h|#include \"state/keys.h\"|src/platform/engine.h:3: platform/ may not include state/"
  "src/engine/frame.cpp|#include \"render/renderer.h\"|src/engine/frame.cpp:3: engine/ may not include render/"
  "src/sdl/input.cpp|#include \"adsdk/core.h\"|src/sdl/input.cpp:3: sdl/ may not include adsdk/"
  "src/driving/gameplay.h|#include \"levels/level_data.h\"|src/driving/gameplay.h:3: driving/ may not include levels/"
  "src/scenes/operations.h|#include \"cli.h\"|src/scenes/operations.h:3: scenes/ may not include top-level/"
  "src/art/prefabs.h|#include \"app/runner.h\"|src/art/prefabs.h:3: art/ may not include app/"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line want <<<"$c"
  rm -rf "$work/t" && mkdir -p "$work/t" && cp -r "$repo/src" "$repo/docs" "$work/t/"
  [[ -f "$work/t/$file" ]] || { fail "no $file to plant in"; continue; }
  sed -i "3i $line" "$work/t/$file"
  out="$("$check" --root "$work/t" 2>&1)"
  status=$?
  [[ $status -eq 1 ]] || fail "$file: exit $status, not 1"
  grep -qF "$want" <<<"$out" || fail "$file: no '$want' in: $out"
done

# A folder with no row, and the allowed arrow's own folder still passing beside it.
rm -rf "$work/t" && mkdir -p "$work/t" && cp -r "$repo/src" "$repo/docs" "$work/t/"
mkdir "$work/t/src/ui" && echo '#include "platform/engine.h"' >"$work/t/src/ui/a.h"
out="$("$check" --root "$work/t" 2>&1)"
[[ $? -eq 1 ]] || fail "an unknown folder passed"
grep -qF 'src/ui/: no row' <<<"$out" || fail "no 'src/ui/: no row' in: $out"

# The layers table must name the folders there are.
rm -rf "$work/t" && mkdir -p "$work/t" && cp -r "$repo/src" "$repo/docs" "$work/t/"
sed -i 's/^| The game | `state\/`, `menu\/`, `driving\/`,/| The game | `state\/`, `menu\/`, `drive\/`,/' \
  "$work/t/docs/ARCHITECTURE.md"
out="$("$check" --root "$work/t" 2>&1)"
[[ $? -eq 1 ]] || fail "a layers table naming drive/ passed"
grep -qF 'src/driving/: in no layer' <<<"$out" || fail "no 'src/driving/: in no layer' in: $out"
grep -qF 'names drive/' <<<"$out" || fail "no 'names drive/' in: $out"

# --arrows counts an arrow once per include.
out="$("$check" --arrows 2>&1)"
grep -qE '^sdl -> render +[0-9]+$' <<<"$out" || fail "no 'sdl -> render N' in --arrows: $out"
grep -q 'platform ->' <<<"$out" && fail "--arrows shows an arrow out of platform/"

[[ $failed -eq 0 ]] && echo "check-folders: all cases as expected"
exit $failed
