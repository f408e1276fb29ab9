#!/usr/bin/env bash
# Makes docs/screenshot.png, the program under a virtual display after a few
# moves against GNU Go (the end-to-end test's own picture), and
# docs/screenshot-tilted.png, a sample game in the 3D mode from a player's seat.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh build
SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x1024x24" \
  ./build/tests/app/program_tests --gtest_filter=Program.PlaysAgainstGnuGoAndQuitsWithEscape
mkdir -p docs
cp build/tests/app/program-first-moves.png docs/screenshot.png
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x1024x24" ./build/tests/view/view_shots "$shots" 19 0
cp "$shots/tilted_19.png" docs/screenshot-tilted.png
echo "docs/screenshot.png docs/screenshot-tilted.png"
