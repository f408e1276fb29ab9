#!/usr/bin/env bash
# Installs what is needed, builds the program and runs it from the source tree,
# where it finds data/ and config/. Arguments go to the program (e.g. -v debug).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build

# The program needs a sound output. Without a sound card the samples go to a
# FIFO drained at the output's real-time rate (44100 frames of two 32-bit
# samples a second), so the sound thread is paced and idles as on a card.
if ! grep -qs '^ *[0-9]' /proc/asound/cards && [ -z "${ALSA_CONFIG_PATH:-}" ]; then
  echo "No sound card found: playing without sound." >&2
  sink_dir=$(mktemp -d)
  trap 'kill "${drain:-}" 2>/dev/null; rm -rf "$sink_dir"' EXIT
  mkfifo "$sink_dir/sink"
  pv -q -L 352800 "$sink_dir/sink" > /dev/null &
  drain=$!
  export ALSA_CONFIG_PATH="$PWD/config/alsa-silent.conf" TAVLO_SILENT_SINK="$sink_dir/sink"
fi
./build/app/tavlo "$@"
