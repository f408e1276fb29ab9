#!/usr/bin/env bash
# Makes docs/screenshot.png: the program under a virtual display after a few
# moves against GNU Go (the end-to-end test's own picture).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh build
SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x1024x24" \
  ./build/tests/app/program_tests --gtest_filter=Program.PlaysAgainstGnuGoAndQuitsWithEscape
mkdir -p docs
cp build/tests/app/program-first-moves.png docs/screenshot.png
echo "docs/screenshot.png"
