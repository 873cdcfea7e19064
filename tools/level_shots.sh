#!/bin/bash
# The README's contact sheet: screenshots of the game (offscreen GL, no window), one PNG each.
#   tools/level_shots.sh BUILD_DIR OUT_DIR [SIZE]      (SIZE default 640x360)
# The moments of play come from the autopilot's runs; the result panels from tools/human-drive,
# whose game this script keeps running a few seconds after the panel shows (the driver leaves
# at once), and the failed panel from the same driver with the wheel taken from it on the way.
# Needs python3 (as tools/human-drive does); no image tools.
set -euo pipefail
build=${1:?build dir}
out=${2:?output dir}
size=${3:-640x360}
here=$(cd "$(dirname "$0")" && pwd)
game=$(cd "$build" && pwd)/busgame
mkdir -p "$out"
out=$(cd "$out" && pwd)
export SDL_VIDEODRIVER=offscreen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# busgame with the sheet's size and a throwaway data folder.
run() {
  local data
  data=$(mktemp -d -p "$work")
  "$game" --headless --size "$size" --data-dir "$data" "$@" > /dev/null 2>&1 || true
}

# shoot MODE:N STOP "file@time ..." [extra flags]: moments of the autopilot's run of a level.
shoot() {
  local level=$1 stop=$2 shots=$3 args=()
  shift 3
  for s in $shots; do args+=(--screenshot "$out/$s"); done
  run --autoplay "$level" --seconds "$stop" "${args[@]}" "$@"
}

# Between tools/human-drive and the game: adds RELAY_ARGS (one flag a line), takes the wheel from
# RELAY_FORCE="T:Key,Key" on (held until a result panel shows), and answers the game's frames
# for RELAY_AFTER seconds after the driver has gone.
cat > "$work/relay" << 'EOF'
#!/usr/bin/env python3
import json, os, subprocess, sys
args = [a for a in os.environ.get("RELAY_ARGS", "").split("\n") if a]
after = float(os.environ.get("RELAY_AFTER", "0"))
force_at, force = None, {}
if os.environ.get("RELAY_FORCE"):
    t, keys = os.environ["RELAY_FORCE"].split(":")
    force_at, force = float(t), {"down": keys.split(",")}
panels = ("pk_cmpltpanel", "pr_cmpltpanel", "pr_failpanel")
game = subprocess.Popen([os.environ["RELAY_GAME"]] + sys.argv[1:] + args, stdin=subprocess.PIPE,
                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
driver, end, shown = True, None, False
for line in game.stdout:
    msg = json.loads(line)
    if driver:
        try:
            sys.stdout.write(line)
            sys.stdout.flush()
        except BrokenPipeError:
            driver = False
    if msg.get("type") == "route":
        continue
    t = msg.get("t", 0.0)
    shown = shown or msg.get("panel") in panels
    reply = "{}"
    if driver:
        answer = sys.stdin.readline()
        driver = bool(answer)
        reply = answer.strip() or "{}"
    if force_at is not None and t >= force_at and not shown:
        reply = json.dumps(force)
    if not driver:
        end = t + after if end is None else end
        if t >= end:
            break
    game.stdin.write(reply + "\n")
    game.stdin.flush()
game.stdin.close()
game.wait()
EOF
chmod +x "$work/relay"

# panel MODE:N FILE [SECONDS_AFTER [FORCE]]: the result panel of a human-driven run, photographed
# SECONDS_AFTER (default 3) seconds after it shows (the count-up done). A first run finds when.
panel() {
  local level=$1 file=$2 wait=${3:-3} force=${4:-} line t
  line=$(RELAY_GAME="$game" RELAY_FORCE="$force" "$here/human-drive" "$work/relay" "$level" || true)
  t=$(sed -n 's/.* after \([0-9.]*\) s$/\1/p' <<< "$line")
  if [ -z "$t" ]; then
    echo "level_shots: no result panel for $level ($line)" >&2
    return
  fi
  t=$(python3 -c "print(round($t + $wait, 2))")
  RELAY_GAME="$game" RELAY_FORCE="$force" RELAY_AFTER=$((${wait%.*} + 1)) \
    RELAY_ARGS=$(printf '%s\n' --size "$size" --screenshot "$out/$file@$t") \
    "$here/human-drive" "$work/relay" "$level" > /dev/null || true
}

# driven MODE:N "file@time ..." [extra flags]: moments of a human-driven run of a level.
driven() {
  local level=$1 shots=$2 args=()
  shift 2
  for s in $shots; do args+=(--screenshot "$out/$s"); done
  RELAY_GAME="$game" RELAY_ARGS=$(printf '%s\n' --size "$size" "${args[@]}" "$@") \
    "$here/human-drive" "$work/relay" "$level" > /dev/null || true
}

# The showroom: the one bus in each of its four liveries.
run --seconds 12.5 --press maintobus@5 --screenshot "$out/showroom_1.png@6.5" \
  --press righttbtn@7 --screenshot "$out/showroom_2.png@8.5" --press righttbtn@9 \
  --screenshot "$out/showroom_3.png@10.5" --press righttbtn@11 \
  --screenshot "$out/showroom_4.png@12.4" &
# Day: a town street in the sun's shadows; a stop with passengers boarding (door camera), the
# toll gate's panel, the train at the crossing.
shoot pickup:3 101 "day_route.png@100" &
shoot pickup:1 137 "stop_boarding.png@33 toll.png@104 crossing.png@136" &
# Night, headlights on: the forest road's lamps; and two cars waiting at a town junction with
# their lamps lit as the bus comes (the driver slows there; the autopilot does not).
shoot pickup:8 21 "night_route.png@20" --press headlights@15 &
shoot pickup:8 29 "night_cab.png@28" --press headlights@15 --press switchcamera@17 &
driven pickup:2 "night_traffic.png@71" --press headlights@16 &
# A bus backing into its bay.
shoot parking:2 61 "parking_bay.png@60" &
# The result panels: won (pick-up, parking) and failed (from 20 s the wheel hard left into the
# cones beside the lane).
panel pickup:1 won_pickup.png &
panel parking:2 won_parking.png &
panel parking:2 failed.png 3 "20:Up,Left" &
wait
ls "$out"/*.png
