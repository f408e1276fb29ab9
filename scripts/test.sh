#!/usr/bin/env bash
# Installs what is needed, builds and runs the whole test suite: the normal
# build under a virtual display, then the game and engine tests once more with
# AddressSanitizer + UndefinedBehaviorSanitizer, and the threaded tests with
# ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
export SDL_VIDEODRIVER=x11

bash scripts/build.sh build
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

bash scripts/build.sh build-asan -DTAVLO_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900 -L 'game|gtp'

bash scripts/build.sh build-tsan -DTAVLO_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 900 -L threads
