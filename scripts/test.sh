#!/usr/bin/env bash
# Installs what is needed, builds and runs the whole test suite: the normal
# build under a virtual display, then the game, engine, view, overlay, program
# and shell tests once more with AddressSanitizer + UndefinedBehaviorSanitizer
# (with the GUI library's tests), and the threaded tests with ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
export SDL_VIDEODRIVER=x11

bash scripts/build.sh build
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

# The tests run with the variables of test_env, under the display (the view,
# overlay, app and shell tests need it); the build does not.
sanitized() { # dir sanitizers labels targets...
  local dir=$1 sanitizers=$2 labels=$3
  shift 3
  cmake -S . -B "$dir" -G Ninja -DTAVLO_SANITIZE="$sanitizers" -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$dir" -j "$jobs" --target "$@"
  env "${test_env[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900 -L "$labels"
}
engine_tests=(game_tests gtp_tests fake_gtp_engine)
# AddressSanitizer + UndefinedBehaviorSanitizer, leaks included, over the game,
# engine, view, overlay, program and shell tests. Mesa's GL driver is preloaded
# so that it stays mapped until the leak check (unloaded, what it still holds
# would be reported with no library to name); what D-Bus and the driver keep
# for the life of the process is suppressed by library name.
display_tests=(view_tests view_thread_tests overlay_tests overlay_scene_tests app_tests controller_tests
  program_tests tavlo fonts shell_unit_tests shell_window_tests shell_fullscreen_tests shell_probe_tests shell_probe)
test_env=(ASAN_OPTIONS="detect_leaks=1:verify_asan_link_order=0"
  LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
  LD_PRELOAD=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so)
sanitized build-asan address,undefined 'game|gtp|view|overlay|app|shell' \
  "${engine_tests[@]}" "${display_tests[@]}" rocket_tests
# The GUI library reads documents and style sheets from outside: its own tests
# (no display needed) under the same sanitizers.
./build-asan/tests/rocket/rocket_tests
# ThreadSanitizer: the game thread against the engines, the sound callback,
# the view's locks between the game thread and the UI thread's draw, and the
# app tests: the controller and the whole program (UI thread, worker, loop).
# Mesa's driver is preloaded, as for the leak check, so that its reports are
# suppressed by library name.
test_env=(TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/sanitizer/tsan.supp"
  LD_PRELOAD=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so)
sanitized build-tsan thread 'game|gtp|threads|app' "${engine_tests[@]}" sound_device_tests \
  view_thread_tests app_tests controller_tests controller_wait_tests program_tests tavlo fonts
