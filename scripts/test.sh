#!/usr/bin/env bash
# Installs what is needed, builds and runs the whole test suite: the normal
# build under a virtual display, then the game and engine tests once more with
# AddressSanitizer + UndefinedBehaviorSanitizer (with the GUI library's tests),
# and once more with ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
export SDL_VIDEODRIVER=x11

bash scripts/build.sh build
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

sanitized() { # dir sanitizers labels targets...
  local dir=$1 sanitizers=$2 labels=$3
  shift 3
  cmake -S . -B "$dir" -G Ninja -DTAVLO_SANITIZE="$sanitizers" -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$dir" -j "$jobs" --target "$@"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900 -L "$labels"
}
engine_tests=(game_tests gtp_tests fake_gtp_engine)
sanitized build-asan address,undefined 'game|gtp' "${engine_tests[@]}" rocket_tests
# The GUI library reads documents and style sheets from outside: its own tests
# (no display needed) under the same sanitizers.
./build-asan/tests/rocket/rocket_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  sanitized build-tsan thread 'game|gtp|threads' "${engine_tests[@]}" sound_device_tests
