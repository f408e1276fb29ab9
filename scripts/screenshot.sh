#!/usr/bin/env bash
# Makes docs/screenshot.png, the program under a virtual display after a few
# moves against GNU Go (the end-to-end test's own picture), and
# docs/screenshot-tilted.png: the program's own window in the middle of a
# game against GNU Go, played with the mouse and turned to a player's seat.
set -euo pipefail
cd "$(dirname "$0")/.."

# The tilted picture, run inside the virtual display: tilted_shot FILE.
tilted_shot() {
  local out=$1 work
  work=$(mktemp -d)
  mkfifo "$work/sink"
  pv -q -L 352800 "$work/sink" > /dev/null &
  local drain=$!
  ALSA_CONFIG_PATH="$PWD/config/alsa-silent.conf" TAVLO_SILENT_SINK="$work/sink" \
    ./build/app/tavlo -v debug > /dev/null 2> "$work/log.txt" &
  local tavlo=$!
  trap 'kill "$tavlo" "$drain" 2>/dev/null || true; rm -rf "$work"' RETURN
  wait_log() { # PATTERN [SECONDS]
    local i
    for ((i = 0; i < ${2:-60} * 10; ++i)); do
      grep -Eq "$1" "$work/log.txt" && return 0
      sleep 0.1
    done
    echo "screenshot: no \"$1\" in the program's log" >&2
    return 1
  }
  local win
  win=$(xdotool search --sync --onlyvisible --name '^Tavlo$' | head -n 1)
  wait_log 'The engines are ready' # clicks before it are dropped
  sleep 1 # past the start animation
  # A vertex's pixel under the starting camera of a 19 x 19 board in the
  # 1024 x 768 window: the grid runs from (211, 83) to (812, 684).
  pixel() {
    awk -v v="$1" 'BEGIN {
      c = index("ABCDEFGHJKLMNOPQRST", substr(v, 1, 1)) - 1; r = substr(v, 2) - 1; s = (812 - 211) / 18
      printf "%d %d\n", 211 + c * s + 0.5, 684 - r * s + 0.5 }'
  }
  local played=0 vertex
  for vertex in Q16 D4 Q4 D16 R10 C10 K16 K4 F3 O17 P6 E14 M3 H17; do
    ((played < 10)) || break
    grep -q "MOVE to W $vertex," "$work/log.txt" && continue
    read -r x y < <(pixel "$vertex")
    xdotool mousemove --window "$win" "$x" "$y" sleep 0.1 click 1 sleep 0.3 click 1
    wait_log "MOVE to B $vertex, valid = true" 20
    played=$((played + 1))
    while (($(grep -Ec 'MOVE to W [A-HJ-T][0-9]+, valid = true' "$work/log.txt") < played)); do sleep 0.2; done
  done
  # A player's seat: the right button tilts the board back (a press above the
  # centre), then turns it a little (a press right of the centre).
  drag() { # X0 Y0 X1 Y1
    local i
    xdotool mousemove --window "$win" "$1" "$2" mousedown 3
    for i in 1 2 3 4 5 6 7 8; do
      xdotool mousemove --window "$win" $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8)) sleep 0.05
    done
    xdotool mouseup 3
  }
  drag 512 300 512 110
  drag 900 400 950 400
  xdotool mousemove --window "$win" 1000 740
  sleep 1.5 # the last drag's frame on screen
  ./build/tests/app/window_shot "$win" "$out"
  xdotool key --window "$win" Escape
}

if [ "${1:-}" = "--tilted" ]; then
  tilted_shot "$2"
  exit 0
fi

bash scripts/build.sh build
SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x1024x24" \
  ./build/tests/app/program_tests --gtest_filter=Program.PlaysAgainstGnuGoAndQuitsWithEscape
mkdir -p docs
cp build/tests/app/program-first-moves.png docs/screenshot.png
SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --tilted docs/screenshot-tilted.png
echo "docs/screenshot.png docs/screenshot-tilted.png"
