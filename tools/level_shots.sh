#!/bin/bash
# Screenshots of the levels under the autopilot (offscreen GL, no window) and a contact sheet.
#   tools/level_shots.sh BUILD_DIR OUT_DIR
# Writes OUT_DIR/<shot>.png for every level's start and a few moments of play, and
# OUT_DIR/contact_sheet.jpg (ImageMagick's montage).
set -euo pipefail
build=${1:?build dir}
out=${2:?output dir}
game="$build/busgame"
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen

shoot() {  # mode level "file@time ..." stop_at
  local mode=$1 n=$2 shots=$3 stop=$4 data args=()
  data=$(mktemp -d)
  for s in $shots; do args+=(--screenshot "$out/$s"); done
  "$game" --headless --autoplay "$mode:$n" --data-dir "$data" --seconds "$stop" "${args[@]}" \
    > /dev/null 2>&1 || true
  rm -rf "$data"
}

# The moments of play (times from the autopilot's run of that level).
shoot pickup 1 "stop_boarding.png@41 toll_panel.png@103 crossing_train.png@136" 137 &
shoot parking 2 "parking_bay.png@60" 61 &
shoot parking 8 "parking_kerbside.png@50" 51 &
wait
# Every level's start: the engine runs, the belt is fastened, the bus sets off.
for n in $(seq 1 10); do shoot pickup "$n" "pickup_$n.png@14" 14.2 & done
wait
for n in $(seq 1 10); do shoot parking "$n" "parking_$n.png@14" 14.2 & done
wait

cd "$out"
labels=()
for n in $(seq 1 10); do labels+=(-label "pick-up $n" "pickup_$n.png"); done
for n in $(seq 1 10); do labels+=(-label "parking $n" "parking_$n.png"); done
labels+=(-label "stop: boarding" stop_boarding.png -label "toll panel" toll_panel.png
         -label "crossing: the train" crossing_train.png -label "parking bay" parking_bay.png)
montage "${labels[@]}" -tile 6x4 -geometry 320x180+4+4 -pointsize 14 -background '#1b2230' \
  -fill white -quality 82 contact_sheet.jpg
echo "wrote $out/contact_sheet.jpg"
