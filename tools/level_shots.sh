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

# The showroom: the one bus in each of its four liveries.
menu_shots() {
  local data
  data=$(mktemp -d)
  "$game" --headless --data-dir "$data" --seconds 12.5 --press maintobus@5 \
    --screenshot "$out/showroom_1.png@6.5" --press righttbtn@7 --screenshot "$out/showroom_2.png@8.5" \
    --press righttbtn@9 --screenshot "$out/showroom_3.png@10.5" --press righttbtn@11 \
    --screenshot "$out/showroom_4.png@12.4" > /dev/null 2>&1 || true
  rm -rf "$data"
}
menu_shots &
# The moments of play (times from the autopilot's run of that level).
shoot pickup 1 "day_route.png@25 stop_arrival.png@33 stop_boarding.png@41 toll_panel.png@103 crossing_train.png@136" 137 &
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
labels+=(-label "day route" day_route.png -label "stop: arrival" stop_arrival.png
         -label "stop: boarding" stop_boarding.png -label "toll panel" toll_panel.png
         -label "crossing: the train" crossing_train.png -label "parking bay" parking_bay.png)
for n in 1 2 3 4; do labels+=(-label "showroom: bus $n" "showroom_$n.png"); done
montage "${labels[@]}" -tile 6x5 -geometry 320x180+4+4 -pointsize 14 -background '#1b2230' \
  -fill white -quality 82 contact_sheet.jpg
echo "wrote $out/contact_sheet.jpg"
